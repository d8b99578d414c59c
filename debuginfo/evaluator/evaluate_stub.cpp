// A minimal command-language evaluator until the C expression evaluator
// exists: numbers in DisplayRadix ("0X" hex; '$' hex, '@' binary, '\' octal,
// '_' and a digit decimal), character constants, unary - ~ !, * / % + -,
// comparisons, & ^ | && || (macro conditions) and parentheses. A name of the
// symbol store gives its address; other names are read as numbers in the
// current radix.
#include <cstddef>

#include "core/commands/parse.h"
#include "debuginfo/evaluator/evaluate.h"
#include "debuginfo/store/global_symbols.h"

namespace {
// Evaluates an operand by recursive descent: each binary precedence level is a function that gets
// its operands from the next tighter one, from ParseLogicalOr down to ParsePrimary, which goes
// back to the top for a parenthesis. They share Cursor, which EvaluateAtCursor loads from the
// caller's text and stores back. Values are 32-bit words that wrap. Errors travel in ErrorWord,
// not in the return value, and the first one set stays.
const char* Cursor;

void Fail() {
  if (!ErrorWord) ErrorWord = 1;
}

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  // 99 lies above the radixes used here (2, 8, 10 and 16), so ParseNumber stops at such a
  // character without a separate test.
  return 99;
}

u32 ParseNumber(int radix) {
  u32 value = 0;
  int digits = 0;
  for (;;) {
    char c = *Cursor;
    // A '_' between digits only groups them: $12_34 is 0x1234. One that no digit of the radix
    // follows ends the number.
    if (c == '_' && (radix == 16 || radix == 2) && digits > 0 && DigitValue(Cursor[1]) < radix) {
      ++Cursor;
      continue;
    }
    int d = DigitValue(c);
    if (d >= radix) break;
    value = value * static_cast<u32>(radix) + static_cast<u32>(d);
    ++digits;
    ++Cursor;
  }
  if (digits == 0) Fail();
  if (*Cursor == 'L' || *Cursor == 'l') ++Cursor;
  return value;
}

// Packs the characters into one word, the first highest: 'AB' gives 0x41 * 256 + 0x42 = 0x4142,
// and a fifth character pushes the first out. A backslash only takes the next character as it is,
// so '\n' is the letter n. The end of the text closes the constant too.
u32 ParseCharConstant() {
  ++Cursor;  // opening quote
  u32 value = 0;
  int count = 0;
  while (static_cast<u8>(*Cursor) >= ' ' && *Cursor != '\'') {
    char c = *Cursor++;
    if (c == '\\' && *Cursor) c = *Cursor++;
    value = (value << 8) + static_cast<u8>(c);
    ++count;
  }
  if (*Cursor == '\'') ++Cursor;
  if (count == 0) Fail();
  return value;
}

u32 ParseLogicalOr();

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// A name of the symbol store at the cursor: its address, the cursor behind it.
bool ParseSymbolName(u32* value) {
  char c = *Cursor;
  bool starts = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c == '_' && !IsDecDigit(Cursor[1]));
  if (!starts) return false;
  char name[64];
  size_t length = 0;
  while (IsNameChar(Cursor[length])) {
    // One byte is kept for the terminator, so a name of 64 or more characters is no symbol; the
    // cursor has not moved yet.
    if (length + 1 >= sizeof name) return false;
    name[length] = Cursor[length];
    ++length;
  }
  name[length] = 0;
  if (!LookupSymbolAddress(name, value)) return false;
  Cursor += length;
  return true;
}

u32 ParsePrimary() {
  while (*Cursor == ' ' || *Cursor == '\t') ++Cursor;
  char c = *Cursor;
  switch (c) {
    case '(': {
      ++Cursor;
      u32 v = ParseLogicalOr();
      if (*Cursor != ')') {
        Fail();
        return 0;
      }
      ++Cursor;
      return v;
    }
    case '-':
      ++Cursor;
      return 0u - ParsePrimary();
    case '+':
      ++Cursor;
      return ParsePrimary();
    case '~':
      ++Cursor;
      return ~ParsePrimary();
    case '!':
      ++Cursor;
      return ParsePrimary() == 0 ? 1 : 0;
    case '\'':
      return ParseCharConstant();
    case '$':
      ++Cursor;
      return ParseNumber(16);
    case '@':
      ++Cursor;
      return ParseNumber(2);
    case '\\':
      ++Cursor;
      return ParseNumber(8);
    case '_':
      if (IsDecDigit(Cursor[1])) {
        ++Cursor;
        return ParseNumber(10);
      }
      break;
    default:
      break;
  }
  // Symbols come before bare numbers: an ABC in the store gives its address, otherwise the letters
  // read as 0xABC in radix 16. The prefix $ forces the number.
  if (u32 symbol = 0; ParseSymbolName(&symbol)) return symbol;
  if (c == '0' && (Cursor[1] == 'x' || Cursor[1] == 'X')) {
    Cursor += 2;
    return ParseNumber(16);
  }
  return ParseNumber(DisplayRadix == 10 ? 10 : 16);
}

u32 ParseProduct() {
  u32 v = ParsePrimary();
  for (;;) {
    // Blanks are skipped only in front of an operand, so one behind an operand ends this level and
    // those around it.
    char op = *Cursor;
    if (op != '*' && op != '/' && op != '%') return v;
    ++Cursor;
    u32 r = ParsePrimary();
    if (op == '*') {
      v *= r;
    } else if (r == 0) {
      Fail();
      return 0;
    } else {
      // Both are unsigned: -4/2 is 0xFFFFFFFC / 2 = 0x7FFFFFFE.
      v = op == '/' ? v / r : v % r;
    }
  }
}

u32 ParseSum() {
  u32 v = ParseProduct();
  for (;;) {
    char op = *Cursor;
    if (op != '+' && op != '-') return v;
    ++Cursor;
    u32 r = ParseProduct();
    v = op == '+' ? v + r : v - r;
  }
}
u32 ParseComparison() {
  u32 v = ParseSum();
  for (;;) {
    char op = *Cursor;
    if (ErrorWord || (op != '<' && op != '>')) return v;
    bool orEqual = Cursor[1] == '=';
    Cursor += orEqual ? 2 : 1;
    u32 r = ParseSum();
    // The order is signed although division is not: 0xFFFFFFFF counts as -1 and is less than 0.
    i32 a = static_cast<i32>(v), b = static_cast<i32>(r);
    v = op == '<' ? (orEqual ? a <= b : a < b) : (orEqual ? a >= b : a > b);
  }
}

u32 ParseEquality() {
  u32 v = ParseComparison();
  while (!ErrorWord && (Cursor[0] == '=' || Cursor[0] == '!') && Cursor[1] == '=') {
    bool equal = Cursor[0] == '=';
    Cursor += 2;
    u32 r = ParseComparison();
    v = equal ? v == r : v != r;
  }
  return v;
}

u32 ParseBitAnd() {
  u32 v = ParseEquality();
  while (!ErrorWord && Cursor[0] == '&' && Cursor[1] != '&') {
    ++Cursor;
    v &= ParseEquality();
  }
  return v;
}

u32 ParseBitXor() {
  u32 v = ParseBitAnd();
  while (!ErrorWord && *Cursor == '^') {
    ++Cursor;
    v ^= ParseBitAnd();
  }
  return v;
}

u32 ParseBitOr() {
  u32 v = ParseBitXor();
  while (!ErrorWord && Cursor[0] == '|' && Cursor[1] != '|') {
    ++Cursor;
    v |= ParseBitXor();
  }
  return v;
}

u32 ParseLogicalAnd() {
  u32 v = ParseBitOr();
  while (!ErrorWord && Cursor[0] == '&' && Cursor[1] == '&') {
    Cursor += 2;
    // The right side is parsed whatever the left one gave, since the cursor must pass it; 0&&1/0
    // therefore still sets the error.
    u32 r = ParseBitOr();
    v = v && r;
  }
  return v;
}

u32 ParseLogicalOr() {
  u32 v = ParseLogicalAnd();
  while (!ErrorWord && Cursor[0] == '|' && Cursor[1] == '|') {
    Cursor += 2;
    u32 r = ParseLogicalAnd();
    v = v || r;
  }
  return v;
}
}  // namespace

u32 EvaluateAtCursor(const char** text) {
  Cursor = *text;
  // Text behind the expression is no error here: the caller gets the position where parsing
  // stopped, after a failure too.
  u32 value = ParseLogicalOr();
  *text = Cursor;
  return value;
}
