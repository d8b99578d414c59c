// Our own formatter for the definition files' put formats: a file never
// reaches printf with a format of its own.
#include "iowindow/db/io_put_format.h"

#include <cstring>

namespace {
constexpr u32 kWidthLimit = 32;

class Out {
 public:
  Out(char* out, u32 size) : out_(out), size_(size) {}
  // Keeps one byte free for the NUL that End writes and drops whatever does not fit, so callers
  // need not measure first.
  void Put(char c) {
    if (used_ + 1 < size_) out_[used_++] = c;
  }
  void Pad(char c, u32 n) {
    for (u32 i = 0; i < n; ++i) Put(c);
  }
  void End() {
    if (size_) out_[used_ < size_ ? used_ : size_ - 1] = 0;
  }

 private:
  char* out_;
  u32 size_;
  u32 used_ = 0;
};

// The digits of a value in a radix, lowest first.
u32 Digits(u32 value, u32 radix, bool upper, char* digits) {
  const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  u32 n = 0;
  // The loop runs at least once, so 0 still gives one digit.
  do {
    digits[n++] = set[value % radix];
    value /= radix;
  } while (value);
  return n;
}

struct Conversion {
  bool left = false, plus = false, space = false, alternate = false, zero = false;
  u32 width = 0;
  char letter = 0;
  u32 length = 0;  // characters of the sequence from the '%'
};

// Reads a conversion at format (which points at a '%'); false when it is none.
bool ReadConversion(const char* format, Conversion* c) {
  const char* p = format + 1;
  for (;; ++p) {
    if (*p == '-') c->left = true;
    else if (*p == '+') c->plus = true;
    else if (*p == ' ') c->space = true;
    else if (*p == '#') c->alternate = true;
    else if (*p == '0') c->zero = true;
    else break;
  }
  for (u32 n = 0; *p >= '0' && *p <= '9'; ++p, ++n) {
    // Two digits are read at most, then the limit applies: %32d converts, while %33d and %100d are
    // left as text.
    if (n >= 2) return false;
    c->width = c->width * 10 + static_cast<u32>(*p - '0');
  }
  if (c->width > kWidthLimit) return false;
  // The length letters are passed over without being recorded; Convert works on the full 32 bits.
  if (*p == 'l') ++p;
  else if (*p == 'h') p += p[1] == 'h' ? 2 : 1;
  // strchr would also match the list's own NUL, so the end of the format is ruled out first.
  if (!*p || !std::strchr("diuoxX", *p)) return false;
  c->letter = *p;
  c->length = static_cast<u32>(p - format + 1);
  return true;
}

// Writes blanks, sign, prefix, zeros and digits in that order, or the blanks last with '-', which
// overrides '0'. %#06x with 255 has a body of 4 ("0xff"), so two zeros go in after the prefix:
// 0x00ff.
void Convert(const Conversion& c, u32 value, Out& out) {
  char digits[40];
  char sign = 0;
  u32 n;
  const char* prefix = "";
  if (c.letter == 'd' || c.letter == 'i') {
    const i32 v = static_cast<i32>(value);
    // Negated as unsigned, so the lowest value, 0x80000000, gives 2147483648 without signed
    // overflow.
    const u32 magnitude = v < 0 ? 0u - value : value;
    n = Digits(magnitude, 10, false, digits);
    sign = v < 0 ? '-' : c.plus ? '+' : c.space ? ' ' : 0;
  } else if (c.letter == 'u') {
    n = Digits(value, 10, false, digits);
  } else if (c.letter == 'o') {
    n = Digits(value, 8, false, digits);
    if (c.alternate && value) prefix = "0";
  } else {
    n = Digits(value, 16, c.letter == 'X', digits);
    if (c.alternate && value) prefix = c.letter == 'X' ? "0X" : "0x";
  }
  const u32 body = n + (sign ? 1 : 0) + static_cast<u32>(std::strlen(prefix));
  const u32 pad = c.width > body ? c.width - body : 0;
  if (!c.left && !c.zero) out.Pad(' ', pad);
  if (sign) out.Put(sign);
  for (const char* q = prefix; *q; ++q) out.Put(*q);
  if (!c.left && c.zero) out.Pad('0', pad);
  while (n) out.Put(digits[--n]);
  if (c.left) out.Pad(' ', pad);
}
}  // namespace

void IoFormatPutValue(const char* format, u32 value, char* out, u32 size) {
  Out sink(out, size);
  bool converted = false;
  for (const char* p = format ? format : ""; *p;) {
    // Tested ahead of a conversion, so %%5d comes out as %5d and the value is still free for a
    // later conversion.
    if (*p == '%' && p[1] == '%') {
      sink.Put('%');
      p += 2;
      continue;
    }
    Conversion c;
    // One conversion takes the value: "%d of %d" with 5 gives "5 of %d". c is made anew each round
    // because a failed read can leave it partly filled.
    if (*p == '%' && !converted && ReadConversion(p, &c)) {
      Convert(c, value, sink);
      converted = true;
      p += c.length;
      continue;
    }
    sink.Put(*p++);
  }
  sink.End();
}
