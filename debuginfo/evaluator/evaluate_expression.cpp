// The evaluator's entries: EvaluateExpression (and EvaluateExpressionType)
// for typed C expressions and EvaluateAtCursor for the command language's
// operands.
#include "core/runtime/parse.h"
#include "core/target/register_file.h"
#include "debuginfo/evaluator/define_expansion.h"
#include "debuginfo/evaluator/expression_parser.h"

namespace {
// Puts the mode, cursor and scope back however the evaluation ends (an
// abort included), so that a nested or abandoned evaluation leaves the
// evaluator as it found it.
struct EvaluatorStateGuard {
  i16 mode = EvaluatorMode;
  const char* cursor = EvalCursor;
  u32 scope = EvalScopeAddress;
  bool unused = EvalValueUnused;
  bool held = EvalWritesHeld;
  ~EvaluatorStateGuard() {
    EvaluatorMode = mode;
    EvalCursor = cursor;
    EvalScopeAddress = scope;
    EvalValueUnused = unused;
    EvalWritesHeld = held;
  }
};

i16 EvaluateTyped(ValueRecord* value, u32 scopeAddress, const char* text, int mode, bool valueUnused) {
  EvaluatorStateGuard guard;
  EvaluatorMode = static_cast<i16>(mode + ModeTyped);
  EvalScopeAddress = scopeAddress;
  EvalValueUnused = valueUnused;
  EvalWritesHeld = false;
  EvalEnclosingOwner = 0;
  EvalCursor = ExpandDefines(text);
  *value = ValueRecord{};
  ParseExpressionLevel(value, LevelWhole);
  SkipEvalBlanks();
  // Text left over (an unmatched ')' or ']') is an error, not ignored.
  if (!ErrorWord && *EvalCursor != 0) SyntaxError();
  guard.mode = ModeCommand;
  return ErrorWord;
}
}  // namespace

i16 EvaluateExpression(ValueRecord* value, u32 scopeAddress, const char* text, int mode) {
  return EvaluateTyped(value, scopeAddress, text, mode, false);
}

i16 EvaluateExpressionType(ValueRecord* value, u32 scopeAddress, const char* text) {
  return EvaluateTyped(value, scopeAddress, text, 0, true);
}

u32 EvaluateAtCursor(const char** text) {
  EvaluatorStateGuard guard;
  EvaluatorMode = ModeCommand;
  EvalScopeAddress = ProgramCounter;
  EvalValueUnused = false;
  EvalWritesHeld = false;
  EvalCursor = *text;
  ValueRecord value{};
  ParseExpressionLevel(&value, LevelWhole);
  *text = EvalCursor;
  return value.value;
}

namespace {
// The command language's operand readers evaluate through this entry.
[[maybe_unused]] const bool kOperandEvaluatorSet = (EvaluateOperandText = EvaluateAtCursor, true);
}  // namespace
