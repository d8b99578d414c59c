// Every operand value of the line assembler passes through the command
// language's expression evaluator, as a command operand would: numbers in the
// display radix, the radix prefixes, and (once the evaluator knows them)
// symbols and registers in the scope of the PC. A text that the evaluator
// does not take whole is no value; its failure is forgotten, so that the
// assembler can try the next operand pattern.
#include "core/v850/asm_operand_value.h"

#include <cstring>

#include "core/runtime/parse.h"
#include "debuginfo/evaluator/evaluate.h"

namespace {
constexpr size_t kOperandTextSize = 256;
}

bool EvaluateAsmOperand(const char* text, size_t length, u32* value) {
  if (text == nullptr || value == nullptr || length == 0 || length >= kOperandTextSize) return false;
  char copy[kOperandTextSize];
  std::memcpy(copy, text, length);
  copy[length] = '\0';
  const i16 savedError = ErrorWord;
  ErrorWord = 0;
  const char* cursor = copy;
  const u32 result = EvaluateAtCursor(&cursor);
  const bool ok = ErrorWord == 0 && cursor == copy + length;
  ErrorWord = savedError;
  if (ok) *value = result;
  return ok;
}
