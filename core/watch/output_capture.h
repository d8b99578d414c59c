// Capture of the core's console output into a window line: the value
// printers run with their output going only into a caller's buffer.
#pragma once
#include "core/runtime/abort_point.h"
#include "core/runtime/core_types.h"

// Set while a window line is built: the output goes to a line buffer, not
// to the command area (the listings print window lines then).
extern i16 WindowLineOutput;

// Starts capturing into buffer (size bytes; at most ScreenColumns - 1
// characters are kept): clears the error word and forgets the first value
// printed (InspectSource, ValueLocation).
void BeginOutputCapture(char* buffer, u32 size);
// Terminates the captured text; its length.
u32 EndOutputCapture();

// The state a window line is built in: console output to the buffer only
// (not the screen, the output history or the log), the error word and the
// memory-fault word kept for the caller.
class WindowLineScope {
 public:
  WindowLineScope();
  ~WindowLineScope();
  WindowLineScope(const WindowLineScope&) = delete;
  WindowLineScope& operator=(const WindowLineScope&) = delete;

 private:
  u8 outputOn_;
  u16 area_;
  u16 log_;
  i16 error_;
  i16 fault_;
  i16 windowLine_;
};

// Builds one line: f prints it, captured into out inside an abort bracket
// (an error ends the line with the text captured so far). The length.
template <class F> u32 CaptureWindowLine(char* out, u32 size, F&& f) {
  if (!out || size == 0) return 0;
  WindowLineScope scope;
  BeginOutputCapture(out, size);
  RunAbortBracket(f);
  return EndOutputCapture();
}
