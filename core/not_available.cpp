/*
 * Refuses an unavailable request: an active service gets an error status and an abort, anything
 * else goes to CommandError.
 */
#include "core/not_available.h"

#include "core/abort_point.h"
#include "core/core_status.h"
#include "core/exec_gui_request.h"
#include "core/execute_line.h"
#include "core/parse.h"

void ServiceNotAvailable() {
  SetCoreStatus(19, StatusString);  // string 740
  ErrorWord = 1;
  AbortToCommandLoop();
}

void CommandNotBuilt() {
  if (ServiceActive) ServiceNotAvailable();
  CommandError();
}
