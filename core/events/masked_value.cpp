// Parsing and formatting of data operands with don't-care digits.
#include "core/events/masked_value.h"

#include "core/runtime/parse.h"
#include "core/runtime/string_helpers.h"

namespace {
// Converts data operands with don't-care digits to a value and mask, and back to text. ScanOperand
// makes one pass that builds the mask and a copy of the text with 0 for each X. The parsers then
// convert plain digits directly, and ParseMaskedValue hands other hexadecimal operands to the
// expression parser. Failures are reported through ErrorWord, which is set but not cleared here,
// so callers clear it beforehand.
constexpr u32 kOperandLimit = 64;

bool EndsOperand(char c) { return c == 0 || c == ',' || c == '\t' || c == ' ' || c == '/' || c == '-'; }
bool IsX(char c) { return c == 'X' || c == 'x'; }

int DigitValue(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  return v >= 0 && v < base ? v : -1;
}

// The operand's characters with X made 0 (the leading '@' dropped), the
// mask built from them and whether every character is a digit of the base.
struct MaskedOperand {
  char text[kOperandLimit + 1];
  u32 length = 0;
  // Starting with all ones keeps the bits above a short operand significant.
  u32 mask = 0xFFFFFFFFu;
  bool plainDigits = true;
  bool tooLong = false;
};

MaskedOperand ScanOperand(const char* p, int base, bool (*ends)(char)) {
  MaskedOperand op;
  const int bits = base == 2 ? 1 : 4;
  const u32 ones = base == 2 ? 1u : 0xFu;
  for (; !ends(*p); ++p) {
    // Exactly 64 characters still fit; the 65th marks the operand as too long.
    if (op.length == kOperandLimit) {
      op.tooLong = true;
      break;
    }
    char c = *p;
    // For "12X4" the mask ends as 0xFFFFFF0F and the text as "1204".
    op.mask <<= bits;
    if (IsX(c)) {
      c = '0';
    } else {
      op.mask |= ones;
      if (DigitValue(c, base) < 0) op.plainDigits = false;
    }
    op.text[op.length++] = c;
  }
  op.text[op.length] = 0;
  return op;
}

// The digits' value; false on overflow past 32 bits.
bool DigitsValue(const char* text, int base, u32* out) {
  u64 value = 0;
  for (const char* p = text; *p; ++p) {
    value = value * static_cast<u32>(base) + static_cast<u32>(DigitValue(*p, base));
    // Testing after each digit keeps value within 32 bits before the next multiplication, so the
    // 64-bit product cannot wrap.
    if (value > 0xFFFFFFFFull) return false;
  }
  *out = static_cast<u32>(value);
  return true;
}

// Evaluates an operand text that is more than digits with the expression
// parser; ParsePointer moves behind the operand in the command line.
u32 EvaluateText(const char* text) {
  const char* saved = ParsePointer;
  ParsePointer = text;
  u32 value = ParseExpression();
  if (!ErrorWord && *SkipBlanks() != 0) ErrorWord = 1;
  // The text is a local buffer of the caller, so ParsePointer must not stay in it.
  ParsePointer = saved;
  return value;
}
}  // namespace

u32 ParseMaskedValue(u32* mask) {
  const char* p = SkipBlanks();
  const bool binary = *p == '@';
  if (binary) ++p;
  MaskedOperand op = ScanOperand(p, binary ? 2 : 16, EndsOperand);
  *mask = op.mask;
  if (op.length == 0 || op.tooLong) {
    ErrorWord = 1;
    return 0;
  }
  // Moved before the evaluation, since EvaluateText saves this position and restores it.
  ParsePointer = p + op.length;
  u32 value = 0;
  if (op.plainDigits) {
    if (!DigitsValue(op.text, binary ? 2 : 16, &value)) ErrorWord = 1;
    return value;
  }
  // A wrong digit such as in "@102" is an error here, not an expression.
  if (binary) {
    ErrorWord = 1;
    return 0;
  }
  return EvaluateText(op.text);
}

u32 ParseBitPattern(u16* mask) {
  const char* p = SkipBlanks();
  *mask = 0xFFFF;
  if (*p != '@') return ParseExpression();
  // Only a comma or the end stops this scan, so a blank or '/' within the pattern counts as a
  // wrong digit.
  MaskedOperand op = ScanOperand(p + 1, 2, [](char c) { return c == 0 || c == ','; });
  *mask = static_cast<u16>(op.mask);
  u32 value = 0;
  if (op.length == 0 || op.tooLong || !op.plainDigits || !DigitsValue(op.text, 2, &value)) {
    ErrorWord = 1;
    return 0;
  }
  ParsePointer = p + 1 + op.length;
  return value & 0xFFFF;
}

void FormatMaskedValue(char* buffer, u32 size, u32 value, u32 mask, int digits) {
  if (size == 0) return;
  if (digits < 1) digits = 1;
  if (digits > 8) digits = 8;
  bool whole = true;
  for (int i = 0; i < digits; ++i) {
    // One nibble that is only partly masked switches the whole output to binary.
    u32 n = (mask >> (4 * i)) & 0xF;
    if (n != 0 && n != 0xF) whole = false;
  }
  static const char kHex[] = "0123456789abcdef";
  u32 at = 0;
  auto put = [&](char c) {
    // Keeps room for the terminating zero; text that does not fit is cut off.
    if (at + 1 < size) buffer[at++] = c;
  };
  if (whole) {
    for (int i = digits - 1; i >= 0; --i) put(((mask >> (4 * i)) & 0xF) ? kHex[(value >> (4 * i)) & 0xF] : 'X');
  } else {
    put('@');
    // With one digit, value 9 and mask 0xD give "@10X1".
    for (int bit = 4 * digits - 1; bit >= 0; --bit) put(((mask >> bit) & 1) ? (((value >> bit) & 1) ? '1' : '0') : 'X');
  }
  buffer[at] = 0;
}
