// The "?" and "VAL" commands: a C expression's type and value.
#include "core/watch/cmd_evaluate.h"
#include <cstring>

#include "core/runtime/parse.h"
#include "core/console/console_output.h"
#include "core/runtime/core_messages.h"
#include "core/runtime/front_end_protocol.h"
#include "core/runtime/message_numbers.h"
#include "debuginfo/evaluator/evaluate.h"
#include "debuginfo/evaluator/scope_operand.h"
#include "debuginfo/types/type_name.h"
#include "debuginfo/values/value_print.h"
#include "core/watch/scope_group_caption.h"
#include "core/watch/variable_listing.h"

namespace {
// Reports the refusal's message; false for an error that has none.
bool ReportRefusal(i16 error) {
  const int message = EvalRefusalMessage(error);
  if (message < 0) return false;
  // the map error's text is also the status bar's: its line feed comes here
  if (message == kMsgMapError) ConPutChar('\n');
  ReportError(message);
  return true;
}
}  // namespace

void CmdEvaluate() {
  LocalsListingMode = 0;
  const bool assigning = (CommandLine[0] | 0x20) == 'v';
  char text[CommandLineSize];
  std::strncpy(text, SkipBlanks(), sizeof text - 1);
  text[sizeof text - 1] = 0;
  u32 scope = 0;
  if (!SplitScopeOperand(text, &scope)) {
    ReportError(kMsgBadAddress);
    return;
  }
  ExpressionScopeRange = {0, 0};
  ValueRecord value{};
  const i16 error = EvaluateExpression(&value, scope, text, assigning ? 1 : 0);
  if (error != 0 && ReportRefusal(error)) return;
  if (error != 0) {
    // Not an expression: the text is a pattern of variable names.
    ErrorWord = 0;
    if (ListMatchingVariables(text, scope) == 0) ReportError(kMsgNoCVariable);
    return;
  }
  if (value.type == UntypedNumber) value.type = IntType;
  const u32 enclosingOwner = EvalEnclosingOwner;
  ConPutChar('\n');
  PrintValueType(&value);
  ConPutChar(' ');
  PrintValue(&value);
  if (enclosingOwner != 0) {
    // a variable from around the inlined body: whose it is
    char caption[320];
    ScopeGroupCaption(enclosingOwner, scope, caption, sizeof caption);
    ConPutString("  ");
    ConPutString(caption);
  }
  RaiseGuiRequest(RequestRefreshAll);
}
