// Conversions between code page 932 and Qt strings through iconv.
#include "frontend/host/qt_text.h"

#include <iconv.h>

#include <cerrno>

#include "resources/string_table.h"

namespace {
// Converts through iconv, replacing what cannot be converted.
std::string Convert(std::string_view text, const char* to, const char* from, std::string_view replacement) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(text);
  std::string in(text);
  std::string out;
  char* inp = in.data();
  size_t inLeft = in.size();
  char buffer[512];
  while (inLeft > 0) {
    char* outp = buffer;
    size_t outLeft = sizeof buffer;
    size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
    out.append(buffer, static_cast<size_t>(outp - buffer));
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      out += replacement;
      // skip one input character (a whole UTF-8 sequence when converting from it)
      size_t skip = 1;
      if (from[0] == 'U') {
        unsigned char c = static_cast<unsigned char>(*inp);
        skip = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (skip > inLeft) skip = inLeft;
      }
      inp += skip;
      inLeft -= skip;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}
}  // namespace

QString FromCp932(std::string_view cp932) { return QString::fromStdString(Convert(cp932, "UTF-8", "CP932", "\xEF\xBF\xBD")); }

std::string ToCp932(const QString& text) { return Convert(text.toStdString(), "CP932", "UTF-8", "?"); }

QString ResText(int id) { return QString::fromUtf8(ResStringUtf8(id)); }
