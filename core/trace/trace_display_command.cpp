// TD: the trace page by page in the command area, in the data view or the
// instruction view, with jumps and ranges by the frames' shown numbers.
#include "core/trace/trace_display_command.h"
#include "core/runtime/parse.h"
#include "core/console/console_output.h"
#include "core/console/format_text.h"
#include "core/console/user_break.h"
#include "core/runtime/input_calls.h"
#include "core/runtime/core_messages.h"
#include "core/runtime/coroutine.h"
#include "core/runtime/front_end_protocol.h"
#include "core/runtime/message_numbers.h"
#include "core/runtime/string_helpers.h"
#include "core/run/run_control.h"
#include "core/trace/trace_frames.h"
#include "core/trace/trace_view.h"

int SetupTraceRange() {
  InvalidateTraceCache();
  u32 first = 0, last = 0;
  const bool stored = GetTraceRange(&first, &last);
  TraceView.firstIndex = 0;
  TraceView.currentIndex = TraceView.nextInstruction = 0;
  TraceView.lastNumber = -1;
  if (!stored) {
    TraceView.endIndex = 0;
    if (InsideInterpreter) ConPutString("\n Not sampled");
    return 0;
  }
  // A trace of one frame has its last frame at 0 too: it is stored.
  TraceView.endIndex = static_cast<i32>(last - first + 1);
  if (InsideInterpreter && ConsoleOutputOn && !TraceTextCaptured())
    ConsolePrintf("\n Sampled Frame  = %d to %d", 0, TraceView.endIndex - 1);
  return 1;
}

namespace {
// The command area's height less the header and the prompt.
i32 PageLines() {
  const i32 lines = CommandAreaRows - 3;
  return lines > 1 ? lines : 1;
}

void ShowTracePage() {
  ShowTraceHeader(false);
  i32 printed = 0;
  while (printed < PageLines()) {
    if (ShowTraceFrame(TraceView.view)) break;
    printed += 1 + TraceView.addedLines;
    if (CheckUserBreak()) break;
  }
}

// A number as shown at ParsePointer (decimal), converted to its index.
bool ParseShownNumber(i32* index) {
  SkipBlanks();
  if (!IsDecDigit(*ParsePointer)) return false;
  ErrorWord = 0;
  const u32 number = ParseDecimal();
  if (ErrorWord || number > 0x7FFFFFFF) return false;
  *index = ConvertTraceFrameNumber(static_cast<i32>(number));
  return true;
}

// Nothing: the position stays; n: a page from the frame shown as n;
// [n],m: the frames from n (or the current one) to m.
void RunRangeOperand() {
  SkipBlanks();
  if (*ParsePointer == 0) return;
  i32 start = TraceView.currentIndex;
  if (*ParsePointer != ',' && !ParseShownNumber(&start)) {
    ReportError(kMsgBadAddress);
    return;
  }
  const bool ranged = *SkipBlanks() == ',';
  i32 end = 0;
  if (ranged) {
    ++ParsePointer;
    if (!ParseShownNumber(&end) || *SkipBlanks() != 0) {
      ReportError(kMsgBadAddress);
      return;
    }
  } else if (*ParsePointer != 0) {
    ReportError(kMsgBadAddress);
    return;
  }
  if (start < TraceView.firstIndex || start >= TraceView.endIndex ||
      (ranged && (end < start || end >= TraceView.endIndex))) {
    ReportError(kMsgBadAddress);
    return;
  }
  TraceView.currentIndex = TraceView.nextInstruction = start;
  TraceView.continuation = 0;
  if (!ranged) {
    ShowTracePage();
    return;
  }
  ShowTraceHeader(false);
  while (TraceView.currentIndex <= end) {
    if (ShowTraceFrame(TraceView.view)) break;
    if (CheckUserBreak()) break;
  }
}

// Takes the view letter's word and its range operand.
void SwitchView(u16 view) {
  while (*ParsePointer && *ParsePointer != ' ' && *ParsePointer != ',' && !IsDecDigit(*ParsePointer)) ++ParsePointer;
  if (view == 1 && TraceView.view == 0) TraceView.nextInstruction = TraceView.currentIndex;
  if (view == 0 && TraceView.continuation) {
    // The data view shows the frame that still owed its access line whole.
    TraceView.continuation = 0;
  }
  TraceView.view = view;
  RunRangeOperand();
}
}  // namespace

void CmdTraceDisplay() {
  TraceOff();
  TraceView.view = 0;
  TraceView.viewBits = 0;
  u16 view = 0;
  const char letter = UpperAscii(*SkipBlanks());
  if (letter == 'L' || letter == 'U' || letter == 'W') {
    view = letter == 'W' ? 0 : 1;
    while (*ParsePointer && *ParsePointer != ',' && *ParsePointer != ' ') ++ParsePointer;
  }
  if (*SkipBlanks() == ',') {
    ++ParsePointer;
    ErrorWord = 0;
    const u32 offset = ParseExpression();
    if (ErrorWord) {
      ReportError(kMsgBadAddress);
      return;
    }
    TraceOffset = offset;
  }
  if (!SetupTraceRange()) return;
  TraceView.view = view;
  TraceView.continuation = 0;
  for (;;) {
    ErrorWord = 0;
    ConPutString("\n*");
    TraceMoreFlag = 1;
    CommandInput.readCommandLine();
    const char c = UpperAscii(*SkipBlanks());
    if (c) ++ParsePointer;
    switch (c) {
      case 0: ShowTracePage(); break;
      case 'B':
        TraceView.currentIndex = TraceView.nextInstruction = TraceView.firstIndex;
        TraceView.continuation = 0;
        ShowTracePage();
        break;
      case 'D': SwitchView(0); break;
      case 'L':
      case 'U': SwitchView(1); break;
      case '.':
      case 'Q': TraceMoreFlag = 0; return;
      default: ReportError(kMsgCommandError); break;
    }
  }
}

void SetTraceDisplayStart(u32 frame) { TraceOffset = frame; }
