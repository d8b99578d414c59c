// The trace-text sink and the trace-stopped test of the History window.
#include "core/console/trace_text.h"

#include "core/console/console_output.h"

namespace {
struct TraceTextState {
  char* buffer = nullptr;
  u32 size = 0;
  u32 write = 0;
  u32 lines = 0;
  u32 column = 0;
  void (*savedHook)(u8) = nullptr;
} T;

bool Store(char c) {
  // one byte stays free for the closing NUL
  if (!T.buffer || T.write + 1 >= T.size) return false;
  T.buffer[T.write++] = c;
  return true;
}
}  // namespace

void BeginTraceText(char* buffer, u32 size) {
  T.buffer = buffer;
  T.size = size;
  T.write = T.lines = T.column = 0;
  if (buffer && size) buffer[0] = 0;
  T.savedHook = CaptureHook;
  CaptureHook = TraceTextSink;
}

u32 EndTraceText() {
  if (T.buffer && T.size) T.buffer[T.write < T.size ? T.write : T.size - 1] = 0;
  CaptureHook = T.savedHook;
  T.savedHook = nullptr;
  const u32 lines = T.lines;
  T.buffer = nullptr;
  T.size = 0;
  return lines;
}

void TraceTextSink(u8 c) {
  if (c == 0xFE || c == 0xFF) return;  // the console's highlight marks are no text
  if (c == '\t') {
    do {
      Store(' ');
      ++T.column;
    } while (T.column % 8 != 0);
    return;
  }
  if (c == '\n' || c == '\r') {
    if (T.column == 0) return;
    if (Store(0)) ++T.lines;
    T.column = 0;
    return;
  }
  Store(static_cast<char>(c));
  ++T.column;
}

u32 TraceTextLines() { return T.lines; }
u32 TraceTextColumn() { return T.column; }

