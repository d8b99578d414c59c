// "H": one or two values in every radix, as characters and as IEEE floats.
#include "core/memory/calculator.h"
#include "core/memory/char_column.h"
#include "core/console/console_output.h"
#include "core/runtime/core_messages.h"
#include "core/target/float_text.h"
#include "core/console/format_text.h"
#include "core/runtime/parse.h"
#include "core/runtime/message_numbers.h"

namespace {
// Evaluates one or two expressions and prints them in octal, decimal, hexadecimal, characters and
// floating point. CmdCalculate parses and checks the whole line before printing, then calls
// PrintValueLine for a single value, or for the sum and the difference of two.
void PrintValueLine(const char* label, u32 value) {
  u8 bytes[4] = {static_cast<u8>(value >> 24), static_cast<u8>(value >> 16), static_cast<u8>(value >> 8),
                 static_cast<u8>(value)};
  char chars[16];
  FormatCharColumn(chars, bytes, 4);
  char single[FloatTextSize];
  FormatDouble(FloatToDouble(value), single, 6);
  ConsolePrintf("\n%04s  %011lo  %11ld  %08lx  '%4s'  %s", label, value, value, value, chars, single);
}
}  // namespace

void CmdCalculate() {
  u32 values[2] = {};
  int count = 0;
  bool bad = false;
  for (;;) {
    if (count == 2) {
      bad = true;  // a third value
      break;
    }
    values[count++] = ParseExpression();
    if (ErrorWord) {
      bad = true;
      break;
    }
    const char* p = SkipBlanks();
    if (*p == 0) break;
    if (*p != ',') {
      bad = true;
      break;
    }
    ++ParsePointer;
  }
  if (bad) {
    // The parser's error is cleared so that every bad line ends in the same single message.
    ErrorWord = 0;
    ReportError(kMsgBadData);
    return;
  }
  ConPutString("\n          oct           dec       hex      asc      float");
  if (count == 1) {
    PrintValueLine("    ", values[0]);
    return;
  }
  // Sum and difference wrap at 32 bits: 0 - 1 prints as ffffffff and -1.
  PrintValueLine(" + :", values[0] + values[1]);
  PrintValueLine(" - :", values[0] - values[1]);
  char text[FloatTextSize];
  // The first operand is the high word, so 3FF00000,0 prints the double 1.
  FormatDouble(WordsToDouble(values[1], values[0]), text, 15);
  ConsolePrintf("\ndouble: %s", text);
}
