// The History window's trace requests and the sink that turns the
// formatter's output into its lines.
#include "core/trace/trace_history_requests.h"

#include "core/commands/command_handlers.h"
#include "core/commands/executor_hooks.h"
#include "core/commands/parse.h"
#include "core/console/console_output.h"
#include "core/runtime/abort_point.h"
#include "core/runtime/front_end_protocol.h"
#include "core/run/run_control.h"
#include "core/target/run_state.h"
#include "core/trace/trace_view.h"

namespace {
// The text sink: TAB to the next multiple of 8 columns, LF or CR ends a
// non-empty line with a NUL, everything else stored; bounded by the buffer.
struct TraceTextSink {
  char* text = nullptr;
  u32 size = 0;
  u32 used = 0;
  u32 lines = 0;
  u32 column = 0;
} Sink;

void StoreByte(char c) {
  if (Sink.used + 1 < Sink.size) Sink.text[Sink.used++] = c;
}

void TraceTextSinkChar(u8 c) {
  if (c == '\t') {
    do {
      StoreByte(' ');
      ++Sink.column;
    } while (Sink.column % 8);
    return;
  }
  if (c == 0xFE || c == 0xFF) return;  // the console's highlight marks
  if (c == '\n' || c == '\r') {
    if (Sink.column == 0) return;
    StoreByte(0);
    ++Sink.lines;
    Sink.column = 0;
    return;
  }
  StoreByte(static_cast<char>(c));
  ++Sink.column;
}
}  // namespace

int IsTargetOrTraceStopped() {
  if (!(TargetRunState & 1)) return 1;
  return CheckTraceStopped() == 0x80 ? 1 : 0;
}

i32 GetTraceFrameCount(TraceRequestHeader* header) {
  if (TargetRunState & 1) CmdTraceStop();
  int stored = 0;
  RunAbortBracket([&] { stored = SetupTraceRange(); });
  header->endIndex = TraceView.endIndex;
  header->firstIndex = TraceView.firstIndex;
  header->frameCount = TraceView.endIndex - TraceView.firstIndex;
  if (!stored) return 1;
  return TraceView.endIndex - TraceView.firstIndex + 1;
}

void GetTraceFrameText(TraceTextRequest* request) {
  TraceRequestHeader& h = request->header;
  Sink = TraceTextSink{request->text, TraceRequestTextSize, 0, 0, 0};
  request->text[0] = 0;
  h.linesAdded = 0;
  if (PendingMessageId) return;
  void (*savedHook)(u8) = CaptureHook;
  CaptureHook = TraceTextSinkChar;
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
      TraceView.currentIndex = TraceView.firstIndex + h.frameIndex;
      TraceView.nextInstruction = TraceView.firstIndex + h.nextInstruction;
      TraceView.continuation = static_cast<u16>(h.continuation & 0xFFFF);
      ShowTraceFrame(TraceView.view);
      h.frameIndex = TraceView.currentIndex - TraceView.firstIndex;
      h.nextInstruction = TraceView.nextInstruction - TraceView.firstIndex;
      h.continuation = TraceView.continuation;
    }
    TraceView.viewBits = savedBits;
    TraceView.view = savedView;
  });
  TraceTextSinkChar('\n');  // the last line ends too
  CaptureHook = savedHook;
  ErrorWord = savedError;
  if (Sink.used < Sink.size) Sink.text[Sink.used] = 0;
  request->text[TraceRequestTextSize - 1] = 0;
  h.linesAdded = static_cast<i32>(Sink.lines);
}
