#include "resources/cp932.h"

#include <iconv.h>

#include <algorithm>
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

// The bytes of the UTF-8 character that starts with the lead byte (1 for a
// byte that starts none).
size_t Utf8CharLength(unsigned char lead) {
  if (lead >= 0xC2 && lead < 0xE0) return 2;
  if (lead >= 0xE0 && lead < 0xF0) return 3;
  if (lead >= 0xF0 && lead < 0xF5) return 4;
  return 1;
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

std::string Utf8ToCp932Shown(std::string_view utf8, std::string_view standIn) {
  // One converter for the thread's life: text shown line by line would
  // otherwise open one for every line.
  struct Converter {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    ~Converter() {
      if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    }
  };
  thread_local Converter converter;
  iconv_t cd = converter.cd;
  std::string out;
  if (cd == reinterpret_cast<iconv_t>(-1)) return out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* src = const_cast<char*>(utf8.data());  // iconv does not write through it
  size_t src_left = utf8.size();
  char buf[256];
  while (src_left > 0) {
    char* dst = buf;
    size_t dst_left = sizeof buf;
    const size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
    out.append(buf, static_cast<size_t>(dst - buf));
    if (r != static_cast<size_t>(-1) || errno == E2BIG) continue;
    if (errno == EINVAL) break;  // cut off at the end
    // EILSEQ: no form in code page 932, or no UTF-8 character here
    const size_t length = std::min(Utf8CharLength(static_cast<unsigned char>(*src)), src_left);
    size_t skip = 1;
    while (skip < length && (static_cast<unsigned char>(src[skip]) & 0xC0) == 0x80) ++skip;
    out.append(standIn);
    src += skip;
    src_left -= skip;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  return out;
}
