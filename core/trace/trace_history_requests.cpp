// The History window's trace requests: the formatter's output captured
// into its lines by the console's trace-text sink.
#include "core/trace/trace_history_requests.h"

#include "core/run/run_commands.h"
#include "core/runtime/parse.h"
#include "core/console/console_output.h"
#include "core/console/trace_text.h"
#include "core/runtime/abort_point.h"
#include "core/runtime/front_end_protocol.h"
#include "core/run/run_control.h"
#include "core/target/run_state.h"
#include "core/trace/trace_view.h"

// A running target still counts as stopped here when CheckTraceStopped answers 0x80.
int IsTargetOrTraceStopped() {
  if (!(TargetRunState & 1)) return 1;
  return CheckTraceStopped() == 0x80 ? 1 : 0;
}

i32 GetTraceFrameCount(TraceRequestHeader* header) {
  // The trace is stopped before the range is read, so that the search for the last frame works on
  // a trace that stands still.
  if (TargetRunState & 1) CmdTraceStop();
  // Stays 0 when the bracket ends early, which then counts as nothing stored.
  int stored = 0;
  RunAbortBracket([&] { stored = SetupTraceRange(); });
  header->endIndex = TraceView.endIndex;
  header->firstIndex = TraceView.firstIndex;
  header->frameCount = TraceView.endIndex - TraceView.firstIndex;
  if (!stored) return 1;
  // One more than frameCount: 100 stored frames give frameCount 100 and the answer 101.
  return TraceView.endIndex - TraceView.firstIndex + 1;
}

void GetTraceFrameText(TraceTextRequest* request) {
  TraceRequestHeader& h = request->header;
  // Cleared before the test for a waiting message, so that a refused request returns empty text
  // and no lines.
  request->text[0] = 0;
  h.linesAdded = 0;
  if (PendingMessageId) return;
  BeginTraceText(request->text, TraceRequestTextSize);
  // The request runs with its own error state; the caller's ErrorWord is put back at the end.
  const i16 savedError = ErrorWord;
  ErrorWord = 0;
  RunAbortBracket([&] {
    const u16 savedBits = TraceView.viewBits;
    const u16 savedView = TraceView.view;
    TraceView.view = (h.viewBits & 1) ? 1 : 0;
    if (h.frameRequest == 0) {
      ShowTraceHeader(true);
    } else {
      TraceView.viewBits = h.viewBits;
      // The window counts from the first frame, the display in its own indexes, so firstIndex is
      // added here and taken off again below.
      TraceView.currentIndex = TraceView.firstIndex + h.frameIndex;
      TraceView.nextInstruction = TraceView.firstIndex + h.nextInstruction;
      TraceView.continuation = static_cast<u16>(h.continuation & 0xFFFF);
      ShowTraceFrame(TraceView.view);
      // The window hands these three back with its next request. A frame that owes its access line
      // returns the same frameIndex with continuation 2.
      h.frameIndex = TraceView.currentIndex - TraceView.firstIndex;
      h.nextInstruction = TraceView.nextInstruction - TraceView.firstIndex;
      h.continuation = TraceView.continuation;
    }
    TraceView.viewBits = savedBits;
    TraceView.view = savedView;
  });
  TraceTextSink('\n');  // the last line ends too
  ErrorWord = savedError;
  h.linesAdded = static_cast<i32>(EndTraceText());
}
