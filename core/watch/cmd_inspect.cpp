// "INS": inspects a C expression (optionally in the scope of an address
// after ',') in an Inspect window.
#include "core/watch/cmd_inspect.h"
#include "core/runtime/parse.h"
#include "core/runtime/core_messages.h"
#include "core/runtime/front_end_protocol.h"
#include "core/runtime/message_numbers.h"
#include "core/runtime/string_helpers.h"
#include "debuginfo/evaluator/evaluate.h"
#include "debuginfo/evaluator/scope_operand.h"
#include "core/watch/inspect_expression.h"

void CmdInspect() {
  char text[SharedTextBufferSize];
  StrCopyBounded(text, sizeof text, SkipBlanks());
  u32 scope = 0;
  if (!SplitScopeOperand(text, &scope)) {
    ReportError(kMsgBadAddress);
    return;
  }
  u32 n = StrLength(text);
  while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\t')) text[--n] = 0;
  ExpressionScopeRange = {0, 0};
  ValueRecord value{};
  const i16 error = EvaluateExpression(&value, scope, text, 0);
  // A function name goes on to show its definition.
  if (error != EvalFunctionName && (error != 0 || ExpressionScopeRange.high == 0)) {
    ErrorWord = 0;
    ReportError(kMsgBadData);
    return;
  }
  ErrorWord = 0;
  StrCopyBounded(SharedTextBuffer, SharedTextBufferSize, text);
  InspectExpression(0, scope);
}
