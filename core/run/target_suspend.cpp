// Stopping a background run for a memory access and running it on. Both do
// nothing unless the target runs in the background (state 1) or was
// suspended (state 4), so callers make the same calls whether it runs or
// not.
#include "core/run/target_suspend.h"
#include "core/target/target_memory.h"
#include "core/runtime/core_status.h"
#include "core/run/run_control.h"
#include "core/target/emulator_interface.h"

void SuspendTarget() {
  if (TargetRunState != RunRunning) return;
  SuspendingForAccess = 1;
  const bool sent = StopTarget() != 0;
  if (sent) StopPending = 1;
  while (!PollRunningTarget()) {
  }
  SuspendingForAccess = 0;
  if (!sent) {
    // The program had stopped on its own (a break point, its end): that
    // stop stays to be reported instead of being run over, and ends the
    // trace as any stop does.
    EmuTrace(0);
    if (TraceSamplingState == 1) TraceSamplingState = 2;
    return;
  }
  TargetRunState = RunSuspended;
  CoreStatusWord = 0;
  RunStatusWord = 1;
}

void ResumeTarget() {
  if (TargetRunState != RunSuspended) return;
  TargetRunState = RunResuming;
  BackgroundRunRequest = 2;
  RunTarget(0x100);
  BackgroundRunRequest = 0;
  TargetRunState = RunRunning;
}

namespace {
// Target memory suspends a background run through these.
[[maybe_unused]] const bool kTargetSuspendSet = (TargetSuspend = {SuspendTarget, ResumeTarget}, true);
}  // namespace
