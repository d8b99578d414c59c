// Inspecting an expression from the core.
#include "core/watch/inspect_expression.h"

#include <cstring>

#include "core/codeview/code_area.h"
#include "core/codeview/code_view_frame.h"
#include "core/runtime/code_view_state.h"
#include "core/codeview/source_view.h"
#include "core/runtime/parse.h"
#include "core/console/console_output.h"
#include "core/console/console_request_seam.h"
#include "core/console/text_screen.h"
#include "core/run/cursor_commands.h"
#include "core/runtime/core_status.h"
#include "core/runtime/front_end_protocol.h"
#include "core/console/prompt.h"
#include "core/stack/frame_walker.h"
#include "core/target/register_file.h"
#include "debuginfo/evaluator/evaluate.h"
#include "debuginfo/evaluator/source_location.h"
#include "debuginfo/source/source_reader.h"
#include "debuginfo/store/scope_records.h"
#include "debuginfo/types/type_name.h"
#include "debuginfo/values/value_print.h"
#include "core/codeview/code_view_selection.h"
#include "core/watch/output_capture.h"
#include "core/watch/scoped_text.h"
#include "core/watch/watch_list.h"

u32 WatchScope = 0;
char InspectLineText[InspectLineSize] = "";

namespace {
// How far above a function's line its definition is looked for.
constexpr u32 kDefinitionSearchLines = 20;
// Set while the front end's own inspect command (0x8100) runs: the cursor
// cell of the request is left as the front end set it.
bool FromFrontEndCommand = false;

int CannotInspect() {
  SetCoreStatus(2, StatusString);  // "ｲﾝｽﾍﾟｸﾄできません"
  return 0;
}

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Whether the line holds the name as a word followed (after blanks) by '('.
bool DefinesFunction(const char* line, const char* name) {
  const u32 n = static_cast<u32>(std::strlen(name));
  if (n == 0) return false;
  for (const char* p = std::strstr(line, name); p; p = std::strstr(p + 1, name)) {
    if (p > line && IsNameChar(p[-1])) continue;
    const char* q = p + n;
    if (IsNameChar(*q)) continue;
    while (*q == ' ' || *q == '\t') ++q;
    if (*q == '(') return true;
  }
  return false;
}

// A function name: its definition shown in the code area.
int ShowFunctionSource(const char* name) {
  const char* cursor = name;
  u32 line = 0;
  const i16 savedError = ErrorWord;
  if (ParseSourceLocation(&cursor, &line) != 0) {
    ErrorWord = savedError;
    return CannotInspect();
  }
  char file[ListFileNameSize];
  std::strncpy(file, ListFileName, sizeof file - 1);
  file[sizeof file - 1] = 0;
  const i16 savedMode = SourceEchoMode;
  SourceEchoMode = SourceEchoCopy;
  u32 found = 0;
  for (u32 n = 0; n < kDefinitionSearchLines && line > n; ++n) {
    if (!ShowSourceLine(file, line - n)) continue;
    if (DefinesFunction(SourceLineText, name)) {
      found = line - n;
      break;
    }
  }
  SourceEchoMode = savedMode;
  if (found == 0) return CannotInspect();
  CodeViewCursorRow = 1;
  CodeViewCursorColumn = 5;
  CloseSourceFiles();
  if (!ShowSourceFileAt(file, found)) return CannotInspect();
  return 2;
}

// The inspected line on the command row, followed by a new prompt.
void PrintOnCommandRow() {
  const int row = ConsoleScreenState.cursorRow;
  ClearRowTail(0, row);
  ConsoleGotoXY(0, row);
  ConPutString(InspectLineText[0] == ' ' ? InspectLineText + 1 : InspectLineText);
  ConPutChar('\n');
  PrintPrompt();
}
}  // namespace

int InspectExpression(int mode, u32 scopeAddress) {
  WatchScope = scopeAddress;
  ErrorWord = 0;
  ExpressionScopeRange = {0, 0};
  ValueRecord value{};
  const i16 error = EvaluateExpression(&value, scopeAddress, SharedTextBuffer, 0);
  if (error != 0 || ErrorWord || ExpressionScopeRange.high == 0) {
    ErrorWord = 0;
    return ShowFunctionSource(SharedTextBuffer);
  }
  CaptureWindowLine(InspectLineText, sizeof InspectLineText, [&] {
    ConPutChar(' ');
    PrintValueType(&value);
    ConPutString(SharedTextBuffer);
    ConPutString(" = ");
    PrintValue(&value);
  });
  if (mode != 0) PrintOnCommandRow();
  if (mode == 0 || mode == 2) {
    InspectRequest& r = CoreRequestBlock.params.inspect;
    if (!FromFrontEndCommand) {
      r.column = static_cast<u32>(CodeViewCursorColumn);
      r.row = static_cast<u32>(CodeViewCursorRow);
    }
    r.typeAndName = InspectLineText;
    r.expression = SharedTextBuffer;
    RaiseGuiRequest(RequestInspect);
  }
  return 1;
}

int InspectAtCursor(u16 flags) {
  // The function around the cursor row's address (in the source view its
  // line's), so that a caller's line shown from the back trace inspects the
  // caller's variables: the frame chosen there where its function holds
  // the line (an outer call of a recursive function), else the function's
  // innermost frame; without an address the PC's.
  u32 address = 0;
  const bool onLine = GetCodeCursorAddress(&address, false, false);
  if (!onLine) address = ProgramCounter;
  u32 frameBase = 0;
  const u32 scope = CodeViewScope(address, &frameBase);
  if (!(flags & 0x8000) && !SelectExpressionInCodeView(SharedTextBuffer, SharedTextBufferSize, 0))
    return CannotInspect();
  const i16 radix = DisplayRadix;
  // A name is the one the cursor's line names: on a line outside the
  // inlined bodies around the frame's PC (the caller's line that calls
  // them, which the back trace shows), not a namesake inside them.
  LookupLineAddress = onLine ? address : 0;
  ScopeFrameBase = frameBase;
  const int result = InspectExpression(flags & 0xFF, scope);
  LookupLineAddress = 0;
  ScopeFrameBase = 0;
  if (DisplayRadix != radix) {
    DisplayRadix = radix;
    RaiseGuiRequest(RequestRefreshAll);
  }
  return result;
}

// The console requests' inspect (0x8100) and add-watch (0x8101) services.
void InspectSharedText() {
  // "expression,address" keeps to the frame the address names, as "INS"
  // does (a watch made from a caller's frame has such a text).
  u32 scope = ProgramCounter;
  if (!SplitScopedText(SharedTextBuffer, &scope)) {
    SetCoreStatus(2, StatusString);  // "ｲﾝｽﾍﾟｸﾄできません"
    return;
  }
  FromFrontEndCommand = true;
  InspectExpression(0, scope);
  FromFrontEndCommand = false;
}

int AddWatchFromSharedText() { return AddWatch(WatchFromText, SharedTextBuffer); }
