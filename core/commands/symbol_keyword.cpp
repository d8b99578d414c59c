// "." name "=" expr defines a debugger symbol, "." name "=CAN" deletes it,
// "." name alone reads the value from the next keyboard line. An assignment
// that names no register comes here too.
#include "core/runtime/abort_with_error.h"
#include "core/console/console_output.h"
#include "core/runtime/core_messages.h"
#include "core/commands/execute_line.h"
#include "core/keys/line_editor.h"
#include "core/macros/macro_keywords.h"
#include "core/macros/macro_runner.h"
#include "core/runtime/parse.h"
#include "core/runtime/string_helpers.h"
#include "debuginfo/store/global_symbols.h"

namespace {
// Turns a symbol line into a delete or a define in the debug information store. The name is split
// off first, then the text after it picks the branch, and a value is evaluated before the store is
// touched. A malformed line sets ErrorWord and returns, whereas a bad value aborts.
bool IsNameChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
         static_cast<u8>(c) >= 0x80;
}

u32 EvaluateValue(const char* text) {
  char copy[LineBufferSize];
  StrCopyBounded(copy, sizeof copy, text);
  ParsePointer = copy;
  u32 value = ParseExpression();
  if (!ErrorWord && *SkipBlanks()) ErrorWord = 1;
  if (ErrorWord) AbortWithError(1);  // "データ指定が誤りです"
  return value;
}
}  // namespace

void DefineSymbolFromLine() {
  const char* p = SkipBlanksIn(Arguments[0]);
  char name[64];
  u32 n = 0;
  while (IsNameChar(p[n]) && n + 1 < sizeof name) {
    name[n] = p[n];
    ++n;
  }
  name[n] = 0;
  // A name of 64 characters stops the copy at 63 with a name character left, so it is refused, not
  // cut.
  if (n == 0 || IsNameChar(p[n])) {
    ErrorWord = 1;
    return;
  }
  const char* rest = SkipBlanksIn(p + n);
  u32 value = 0;
  if (*rest == '=') {
    const char* expression = SkipBlanksIn(rest + 1);
    // Only blanks may follow CAN, so "=CAN+1" is evaluated as an expression.
    if (MatchPrefixLength("CAN", expression) && !*SkipBlanksIn(expression + 3)) {
      if (DeleteSymbol(name)) AbortWithError(1);
      return;
    }
    value = EvaluateValue(expression);
  } else if (!*rest) {
    char line[EditLineSize];
    ReadKeyboardLine(line);
    value = EvaluateValue(line);
  } else {
    ErrorWord = 1;
    return;
  }
  // Drops an old definition so that the new value replaces it; the result is ignored, unlike for
  // "=CAN".
  DeleteSymbol(name);
  if (AddSymbolSorted(name, value, 0)) AbortWithError(45);  // "デバッグ情報領域がいっぱいです..."
  if (MacroNestingDepth() == 0) ReportInfo(18);  // "シンボルを登録しました"
}
