#include "resources/cp932.h"

#include <iconv.h>

#include <bitset>
#include <cerrno>

namespace {

bool ConvertWithIconv(const char* to, const char* from, std::string_view in, std::string& out) {
  out.clear();
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  char* src = const_cast<char*>(in.data());  // iconv does not write through it
  size_t src_left = in.size();
  char buf[256];
  bool ok = true;
  while (src_left > 0) {
    char* dst = buf;
    size_t dst_left = sizeof buf;
    size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
    out.append(buf, static_cast<size_t>(dst - buf));
    if (r == static_cast<size_t>(-1)) {
      if (errno == E2BIG) continue;
      ok = false;  // EILSEQ: no mapping or a bad sequence; EINVAL: truncated input
      break;
    }
    if (r != 0) {  // an irreversible (approximate) conversion: not the same text
      ok = false;
      break;
    }
  }
  if (ok) {
    char* dst = buf;
    size_t dst_left = sizeof buf;
    if (iconv(cd, nullptr, nullptr, &dst, &dst_left) == static_cast<size_t>(-1)) ok = false;
    out.append(buf, static_cast<size_t>(dst - buf));
  }
  iconv_close(cd);
  return ok;
}

}  // namespace

bool Utf8ToCp932(std::string_view utf8, std::string& out) { return ConvertWithIconv("CP932", "UTF-8", utf8, out); }

bool Cp932ToUtf8(std::string_view cp932, std::string& out) { return ConvertWithIconv("UTF-8", "CP932", cp932, out); }

namespace {
// Every pair the conversion takes, found once by converting each.
std::bitset<65536> DefinedPairs() {
  std::bitset<65536> defined;
  iconv_t cd = iconv_open("UTF-8", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) return defined;
  for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
    for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
      char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      char out[8];
      char* src = in;
      char* dst = out;
      size_t srcLeft = 2, dstLeft = sizeof out;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == 0 && srcLeft == 0) defined.set(lead << 8 | trail);
    }
  }
  iconv_close(cd);
  return defined;
}
}  // namespace

bool IsCp932Character(unsigned char lead, unsigned char trail) {
  static const std::bitset<65536> defined = DefinedPairs();
  if (lead >= 0xF0 && lead <= 0xF9) return false;  // the user-defined rows
  return defined.test(static_cast<unsigned>(lead) << 8 | trail);
}

bool IsAsciiText(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}
