// Stopping a background run for a memory access and running it on. Both do
// nothing unless the target runs in the background (state 1) or was
// suspended (state 4), so callers make the same calls whether it runs or
// not. This is the plain form: break, wait for the stop, and run again; run
// control adds its stop bookkeeping and status around it.
#include "core/core_status.h"
#include "core/emulator_interface.h"
#include "core/register_file.h"
#include "core/executor_hooks.h"
#include "core/run_state.h"


void SuspendTarget() {
  if (TargetRunState != RunRunning) return;
  BreakIfRunning();  // the library's break waits for the stop
  ReadAllRegisters();
  TargetRunState = RunSuspended;
}

void ResumeTarget() {
  if (TargetRunState != RunSuspended) return;
  TargetRunState = RunResuming;
  WriteRegistersAndRun(0);
  TargetRunState = RunRunning;
}
