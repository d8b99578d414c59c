// The common failure exit of a command.
#include "core/runtime/abort_with_error.h"

#include "core/runtime/abort_point.h"
#include "core/runtime/core_messages.h"
#include "core/runtime/pending_input.h"
#include "core/runtime/parse.h"

void (*CloseFileReaderHandles)() = nullptr;
AbortCleanupCalls AbortCleanup = {nullptr, nullptr, nullptr, nullptr};

void AbortWithError(int n) {
  DropPendingInput();
  // Capture and echo are undone before the report, so that the message goes out with console
  // output back on.
  if (AbortCleanup.endConsoleCapture) AbortCleanup.endConsoleCapture();
  if (AbortCleanup.echoMacros) AbortCleanup.echoMacros();
  ReportError(n);
  // Has to follow ReportError, which sets ErrorWord to 1.
  if (n == 34) ErrorWord = 0;
  if (CloseFileReaderHandles) CloseFileReaderHandles();
  if (AbortCleanup.closeCommandFile) AbortCleanup.closeCommandFile();
  if (AbortCleanup.closeOutputLog) AbortCleanup.closeOutputLog();
  // Comes last because it throws: cleanup placed after it would not run.
  AbortToCommandLoop();
}
