// The common failure exit of a command.
#include "core/runtime/abort_with_error.h"

#include "core/runtime/abort_point.h"
#include "core/macros/command_file_input.h"
#include "core/console/console_output.h"
#include "core/runtime/core_messages.h"
#include "core/commands/executor_hooks.h"
#include "core/macros/macro_runner.h"
#include "core/console/output_log.h"
#include "core/commands/parse.h"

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
