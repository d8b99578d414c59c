// File names between code page 932 and the host's UTF-8.
#include "core/host/host_file_names.h"

#include "resources/cp932.h"

namespace {
// Whether the bytes form UTF-8 sequences: such a name is the host's own.
bool IsUtf8(const std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const size_t length = c < 0x80 ? 1 : (c >= 0xC2 && c < 0xE0) ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}
}  // namespace

bool Cp932NameToHost(const std::string& name, std::string* out) {
  std::string host;
  if (IsAsciiText(name) || IsUtf8(name) || !Cp932ToUtf8(name, host)) return false;
  *out = host;
  return true;
}

bool HostNameToCp932(const std::string& name, std::string* out) {
  std::string cp932;
  if (IsAsciiText(name) || !Utf8ToCp932(name, cp932)) return false;
  *out = cp932;
  return true;
}
