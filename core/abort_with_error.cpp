/*
 * Ends a failing command: pending input is dropped and console output switched on before the
 * message is reported, then the open files are closed and control leaves through
 * AbortToCommandLoop.
 */
#include "core/abort_with_error.h"

#include "core/abort_point.h"
#include "core/command_file_input.h"
#include "core/console_output.h"
#include "core/core_messages.h"
#include "core/executor_hooks.h"
#include "core/macro_runner.h"
#include "core/output_log.h"
#include "core/parse.h"

// Optional hook; while it is null the step is skipped.
void (*CloseFileReaderHandles)() = nullptr;

void AbortWithError(int n) {
  DropPendingInput();
  if (CaptureActive()) EndCaptureBuffer();
  ConsoleOutputOn = 1;
  MacroEcho = 1;
  ReportError(n);
  if (n == 34) ErrorWord = 0;
  if (CloseFileReaderHandles) CloseFileReaderHandles();
  CloseCommandFile();
  CloseOutputLog();
  AbortToCommandLoop();
}
