// "INS": inspects a C expression (optionally in the scope of an address
// after ',') in an Inspect window.
#include "core/commands/command_handlers.h"
#include "core/commands/parse.h"
#include "core/runtime/core_messages.h"
#include "core/runtime/front_end_protocol.h"
#include "core/runtime/message_numbers.h"
#include "core/runtime/string_helpers.h"
#include "core/target/register_file.h"
#include "debuginfo/evaluator/evaluate.h"
#include "debuginfo/watch/inspect_expression.h"

namespace {
// The ',' before the scope address: outside quotes and brackets.
char* FindScopeComma(char* p) {
  int depth = 0;
  char quote = 0;
  for (; *p; ++p) {
    if (quote) {
      if (*p == '\\' && p[1])
        ++p;
      else if (*p == quote)
        quote = 0;
      continue;
    }
    if (*p == '\'' || *p == '"') quote = *p;
    if (*p == '(' || *p == '[') ++depth;
    if ((*p == ')' || *p == ']') && depth > 0) --depth;
    if (*p == ',' && depth == 0) return p;
  }
  return nullptr;
}
}  // namespace

void CmdInspect() {
  char text[SharedTextBufferSize];
  StrCopyBounded(text, sizeof text, SkipBlanks());
  u32 scope = ProgramCounter;
  if (char* comma = FindScopeComma(text)) {
    *comma = 0;
    ParsePointer = comma + 1;
    ErrorWord = 0;
    const char* before = ParsePointer;
    scope = ParseExpression();
    if (ErrorWord || before == ParsePointer) {
      ErrorWord = 0;
      ReportError(kMsgBadAddress);
      return;
    }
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
