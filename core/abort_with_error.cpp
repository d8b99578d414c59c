#include "core/abort_with_error.h"

#include "core/abort_point.h"
#include "core/console_output.h"
#include "core/core_messages.h"
#include "core/executor_hooks.h"
#include "core/parse.h"

void AbortWithError(int n) {
  DropPendingInput();
  if (CaptureActive()) EndCaptureBuffer();
  ConsoleOutputOn = 1;
  ReportError(n);
  if (n == 34) ErrorWord = 0;
  AbortToCommandLoop();
}
