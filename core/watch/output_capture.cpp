// Capture of the console output into window lines.
#include "core/watch/output_capture.h"

#include "core/console/console_output.h"
#include "core/runtime/parse.h"
#include "core/console/text_screen.h"
#include "core/target/memory_map.h"
#include "debuginfo/values/inspect_source.h"

// Sends console output into a caller's buffer while a window line is built. WindowLineScope must
// exist before BeginOutputCapture, which clears the ErrorWord that the scope has saved.
i16 WindowLineOutput = 0;

void BeginOutputCapture(char* buffer, u32 size) {
  BeginCaptureBuffer(buffer, size);
  ErrorWord = 0;
  ResetInspectSource();
}

u32 EndOutputCapture() { return EndCaptureBuffer(); }

WindowLineScope::WindowLineScope()
    : outputOn_(ConsoleOutputOn),
      area_(ScreenArea),
      log_(OutputLogHandle),
      error_(ErrorWord),
      fault_(MemoryFault),
      windowLine_(WindowLineOutput) {
  ConsoleOutputOn = 0;
  ScreenArea = AreaCommand;
  OutputLogHandle = 0;
  WindowLineOutput = 1;
}

WindowLineScope::~WindowLineScope() {
  // Still active when the scope is left before EndOutputCapture; closed here so that later output
  // does not go on into the buffer.
  if (CaptureActive()) EndCaptureBuffer();
  ConsoleOutputOn = outputOn_;
  ScreenArea = area_;
  OutputLogHandle = log_;
  ErrorWord = error_;
  MemoryFault = fault_;
  WindowLineOutput = windowLine_;
}
