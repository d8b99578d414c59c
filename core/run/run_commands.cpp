// ESC, TG and TS: stop a background run, start and stop its trace. Each
// does nothing unless the target runs in the background.
#include "core/run/run_commands.h"
#include "core/run/run_control.h"

void CmdEscape() {
  if (TargetRunState != RunRunning) return;
  if (StopTarget()) StopPending = 1;
}

void CmdTraceGo() {
  if (TargetRunState != RunRunning) return;
  TraceOn();
  TraceSamplingState = 2;
}

void CmdTraceStop() {
  if (TargetRunState != RunRunning) return;
  TraceOff();
}
