// Whether the target runs: stopped, running, stop seen or suspended.
#include "core/target/target_run_state.h"

#include "core/runtime/core_status.h"

u16 TargetRunState = 0;

int RefuseWhileRunning() {
  if (!(TargetRunState & 1)) return 0;
  SetCoreStatus(5, StatusString);  // string 726
  return 1;
}

int CheckTargetStopped() {
  if (!(TargetRunState & 1)) return 1;
  SetCoreStatus(7, StatusString);  // string 728
  return 0;
}

u16 ExecutionMode = 0;
