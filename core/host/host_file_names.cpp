// File names between code page 932 and the host's UTF-8.
#include "core/host/host_file_names.h"

#include <iconv.h>

namespace {
bool HasHighBytes(const std::string& text) {
  for (unsigned char c : text)
    if (c >= 0x80) return true;
  return false;
}

// Whether the bytes already read as UTF-8: such a name is the host's own.
bool IsUtf8(const std::string& text) {
  iconv_t cd = iconv_open("UTF-8", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string result(text.size() + 4, '\0');
  char* source = const_cast<char*>(text.data());
  size_t sourceLeft = text.size();
  char* target = result.data();
  size_t targetLeft = result.size();
  const bool ok = iconv(cd, &source, &sourceLeft, &target, &targetLeft) != static_cast<size_t>(-1) && sourceLeft == 0;
  iconv_close(cd);
  return ok;
}

bool Convert(const char* to, const char* from, const std::string& in, std::string* out) {
  if (!HasHighBytes(in)) return false;
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string result(in.size() * 4 + 4, '\0');
  char* source = const_cast<char*>(in.data());
  size_t sourceLeft = in.size();
  char* target = result.data();
  size_t targetLeft = result.size();
  const bool ok = iconv(cd, &source, &sourceLeft, &target, &targetLeft) != static_cast<size_t>(-1) && sourceLeft == 0;
  iconv_close(cd);
  if (!ok) return false;
  result.resize(result.size() - targetLeft);
  *out = result;
  return true;
}
}  // namespace

bool Cp932NameToHost(const std::string& name, std::string* out) {
  return HasHighBytes(name) && !IsUtf8(name) && Convert("UTF-8", "CP932", name, out);
}

bool HostNameToCp932(const std::string& name, std::string* out) { return Convert("CP932", "UTF-8", name, out); }
