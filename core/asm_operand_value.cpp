// Every operand value of the line assembler passes through here. This is
// the seam to the command language's expression evaluator (symbols,
// registers, C expressions in the scope of the PC): once that evaluator is
// in the core, this function hands the text to it. Until then it reads
// numbers the way the command language does:
//   plain digits in the display radix (16), "0x" hexadecimal, '$'
//   hexadecimal, '@' binary, '\' octal, '_' and a digit decimal; one '_'
//   between hexadecimal or binary digits is skipped; a leading '-' negates
//   and a leading '+' is allowed; values wrap at 32 bits.
#include "core/asm_operand_value.h"

namespace {

constexpr unsigned kAssemblerRadix = 16;

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

bool ParseDigits(const char* p, const char* end, unsigned radix, u32* value) {
  if (p == end) return false;
  u32 result = 0;
  bool lastWasDigit = false;
  for (; p < end; ++p) {
    if (*p == '_' && lastWasDigit && (radix == 16 || radix == 2) && p + 1 < end &&
        DigitValue(p[1]) < static_cast<int>(radix)) {
      lastWasDigit = false;
      continue;
    }
    const int digit = DigitValue(*p);
    if (digit >= static_cast<int>(radix)) return false;
    result = result * radix + static_cast<u32>(digit);
    lastWasDigit = true;
  }
  *value = result;
  return true;
}

}  // namespace

bool EvaluateAsmOperand(const char* text, size_t length, u32* value) {
  if (text == nullptr || value == nullptr) return false;
  const char* p = text;
  const char* end = text + length;
  bool negative = false;
  if (p < end && (*p == '-' || *p == '+')) {
    negative = *p == '-';
    ++p;
  }
  if (p == end) return false;
  unsigned radix = kAssemblerRadix;
  if (end - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    radix = 16;
    p += 2;
  } else if (*p == '$') {
    radix = 16;
    ++p;
  } else if (*p == '@') {
    radix = 2;
    ++p;
  } else if (*p == '\\') {
    radix = 8;
    ++p;
  } else if (*p == '_' && p + 1 < end && p[1] >= '0' && p[1] <= '9') {
    radix = 10;
    ++p;
  }
  u32 result = 0;
  if (!ParseDigits(p, end, radix, &result)) return false;
  *value = negative ? 0u - result : result;
  return true;
}
