// Commands and services whose parts of the core are not built yet.
#include "core/commands/not_available.h"

#include "core/runtime/abort_point.h"
#include "core/runtime/core_status.h"
#include "core/runtime/front_end_protocol.h"
#include "core/commands/execute_line.h"
#include "core/runtime/parse.h"

void ServiceNotAvailable() {
  SetCoreStatus(19, StatusString);  // string 740
  ErrorWord = 1;
  AbortToCommandLoop();
}

void CommandNotBuilt() {
  if (ServiceActive) ServiceNotAvailable();
  CommandError();
}
