// The preprocessor's expressions: 32-bit values by precedence climbing, with
// unsigned comparison, division, remainder and right shift.
#include <cstring>

#include "iowindow/db/io_preprocessor.h"

namespace {
constexpr const char* kNameDelimiters = "+-*/&|!^<>=:().[],% \t";

bool IsBlank(u8 c) { return (c >= 0x01 && c <= 0x20) || c >= 0x80; }
// strchr also finds the list's closing NUL, so c == 0 is ruled out first; a NUL byte in the text
// therefore counts as part of a name.
bool IsDelimiter(u8 c) { return c != 0 && std::strchr(kNameDelimiters, c) != nullptr; }

// Reads the text once from left to right. Expression takes an operand, folds in the infix
// operators after it and calls itself for each right side; Operand deals with prefixes, brackets,
// numbers, character constants and names. They share the cursor p_, which only moves forward.
// failed is never reset, so once it is set the calls unwind and hand up what was computed.
class Evaluator {
 public:
  Evaluator(const u8* text, u32 length) : p_(text), end_(text + length) {}
  bool failed = false;

  u32 Expression(int level) {
    u32 value = Operand();
    for (;;) {
      if (failed) return value;
      SkipBlanks();
      if (p_ >= end_ || *p_ == ')') return value;
      const int op = PeekOperator();
      if (op < 0) {
        failed = true;
        return value;
      }
      // Equal levels return too, which groups from the left: in 10 - 3 - 2 the right side 3 stops
      // at the second '-', giving 7 and then 5. In 1 + 2 * 3 the '*' (110) binds tighter than '+'
      // (100), so the right side comes back as 6.
      if (Levels[op] <= level) return value;
      p_ += Lengths[op];
      const u32 right = Expression(Levels[op]);
      value = Combine(op, value, right);
    }
  }

 private:
  enum Op { Mul, Div, Mod, Add, Sub, Shl, Shr, Lt, Le, Gt, Ge, Eq, Ne, And, Xor, Or, LAnd, LOr };
  // Levels and Lengths are indexed by Op, so an operator needs the same place in the enum and in
  // both arrays. Levels must stay above 10, where a bracketed expression starts.
  static constexpr int Levels[] = {110, 110, 110, 100, 100, 90, 90, 80, 80, 80, 80, 70, 70, 60, 50, 40, 30, 20};
  static constexpr int Lengths[] = {1, 1, 1, 1, 1, 2, 2, 1, 2, 1, 2, 2, 2, 1, 1, 1, 2, 2};

  void SkipBlanks() {
    while (p_ < end_ && IsBlank(*p_)) ++p_;
  }
  int Next() const { return p_ + 1 < end_ ? p_[1] : -1; }

  // The infix operator at the cursor, unread; -1 when none can stand here.
  int PeekOperator() const {
    switch (*p_) {
      case '*': return Mul;
      case '/': return Div;
      case '%': return Mod;
      case '+': return Add;
      case '-': return Sub;
      case '<': return Next() == '<' ? Shl : Next() == '=' ? Le : Lt;
      case '>': return Next() == '>' ? Shr : Next() == '=' ? Ge : Gt;
      case '=': return Next() == '=' ? Eq : -1;
      case '!': return Next() == '=' ? Ne : -1;
      case '&': return Next() == '&' ? LAnd : And;
      case '^': return Xor;
      case '|': return Next() == '|' ? LOr : Or;
      default: return -1;
    }
  }

  static u32 Combine(int op, u32 a, u32 b) {
    switch (op) {
      case Mul: return a * b;
      case Div: return b ? a / b : 0;  // division by zero gives 0
      case Mod: return b ? a % b : 0;
      case Add: return a + b;
      case Sub: return a - b;
      // The count is taken modulo 32, because a shift by 32 or more is undefined in C++: 1 << 33
      // gives 2.
      case Shl: return a << (b & 31);
      case Shr: return a >> (b & 31);
      case Lt: return a < b;
      case Le: return a <= b;
      case Gt: return a > b;
      case Ge: return a >= b;
      case Eq: return a == b;
      case Ne: return a != b;
      case And: return a & b;
      case Xor: return a ^ b;
      case Or: return a | b;
      case LAnd: return a != 0 && b != 0;
      default: return a != 0 || b != 0;
    }
  }

  u32 Operand() {
    SkipBlanks();
    // A missing operand is 0 and no failure: an empty text gives 0, and "1 +" gives 1.
    if (p_ >= end_) return 0;
    const u8 c = *p_;
    switch (c) {
      case '!': ++p_; return Operand() == 0;
      case '~': ++p_; return ~Operand();
      // The result wraps to 32 bits: -1 is 0xFFFFFFFF, and as comparison is unsigned, -1 < 0 gives
      // 0.
      case '-': ++p_; return 0u - Operand();
      case '+': ++p_; return Operand();
      case '(': {
        ++p_;
        const u32 value = Expression(10);
        if (failed) return value;
        if (p_ < end_ && *p_ == ')') {
          ++p_;
        } else {
          failed = true;  // the text ended inside the brackets
        }
        return value;
      }
      case '"': case '#': case '%': case '&': case ')': case '*': case ',':
        failed = true;
        return 0;
      case '\'': return CharacterConstant();
      default: break;
    }
    if (c >= '0' && c <= '9') return Number();
    return Name();
  }

  u32 Number() {
    u32 radix = 10;
    if (*p_ == '0') {
      ++p_;
      if (p_ < end_ && (*p_ == 'x' || *p_ == 'X')) {
        ++p_;
        radix = 16;
        if (p_ >= end_ || Digit(*p_, 16) < 0) {
          failed = true;  // "0x" with no digit
          return 0;
        }
      } else {
        // 017 is 15. A digit outside the radix ends the number: 08 reads as 0, then the 8 stands
        // where an operator is due and sets failed.
        radix = 8;
      }
    }
    u32 value = 0;
    while (p_ < end_ && Digit(*p_, radix) >= 0) value = value * radix + static_cast<u32>(Digit(*p_++, radix));
    return value;
  }

  static int Digit(u8 c, u32 radix) {
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 99;
    return static_cast<u32>(d) < radix ? d : -1;
  }

  u32 CharacterConstant() {
    ++p_;
    if (p_ >= end_) {
      failed = true;  // a quote that ends the text
      return 0;
    }
    u32 value = 0;
    while (p_ < end_ && *p_ != '\'' && *p_ >= 0x20) {
      u32 c = *p_++;
      if (c == '\\' && p_ < end_) {
        c = *p_++;
        static const char kLetters[] = "abtnvfr";
        // The letters stand in the order of their codes, so a is 7, n is 10 and r is 13. An
        // escaped character that no branch covers, such as a quote or a backslash, stands for
        // itself.
        if (const char* at = std::strchr(kLetters, static_cast<int>(c)); at && c) {
          c = static_cast<u32>(7 + (at - kLetters));
        } else if (c >= '0' && c <= '7') {
          u32 octal = c - '0';
          while (p_ < end_ && *p_ >= '0' && *p_ <= '7') octal = octal * 8 + (*p_++ - '0');
          c = octal;
        } else if ((c == 'x' || c == 'X')) {
          u32 hex = 0;
          while (p_ < end_ && Digit(*p_, 16) >= 0) hex = hex * 16 + static_cast<u32>(Digit(*p_++, 16));
          c = hex;
        }
      }
      // The first character ends up highest: 'AB' is 0x4142. Of five characters the last four
      // remain.
      value = value << 8 | (c & 0xFF);
    }
    if (p_ < end_ && *p_ == '\'') ++p_;
    return value;
  }

  u32 Name() {
    const u8* start = p_;
    while (p_ < end_ && !IsDelimiter(*p_)) ++p_;
    // The lookup's result is not tested, so 0 is the value of a name for which it writes nothing;
    // that does not set failed.
    u32 value = 0;
    IfdefLookup(reinterpret_cast<const char*>(start), static_cast<u32>(p_ - start), &value);
    return value;
  }

  const u8* p_;
  const u8* end_;
};
}  // namespace

u32 IfdefEvaluate(const char* text, u32 length, bool* undecided) {
  Evaluator evaluator(reinterpret_cast<const u8*>(text), length);
  const u32 value = evaluator.Expression(0);
  if (undecided) *undecided = evaluator.failed;
  return value;
}
