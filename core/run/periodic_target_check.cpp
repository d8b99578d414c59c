// The periodic check that catches a target that stops answering while run control polls it.
#include "core/run/periodic_target_check.h"

#include "core/runtime/abort_point.h"
#include "core/runtime/coroutine.h"
#include "core/run/run_control.h"
#include "core/target/emulator_interface.h"
#include "core/runtime/front_end_protocol.h"
#include "core/host/host_interface.h"
#include "core/target/target_run_state.h"
#include "core/console/user_break.h"


namespace {
u32 LastArming = 0;  // 0: not armed
u32 Period = 1000;
constexpr u32 kLateMargin = 2000;

// One poll of run control: the target still runs when it saw no stop.
bool TargetStillRuns() { return PollTarget() == 0; }

void Arm(u32 now) { LastArming = now ? now : 1; }
}  // namespace

void SetPeriodicCheckPeriod(unsigned ms) { Period = ms; }
u32 PeriodicCheckPeriod() { return Period; }
void DisarmPeriodicCheck() { LastArming = 0; }

int RunPeriodicTargetCheck() {
  u32 now = TickCount();
  if (LastArming == 0) {
    Arm(now);
    return 0;
  }
  u32 elapsed = now - LastArming;
  if (elapsed < Period) return 0;
  if (elapsed > Period + kLateMargin) {
    Arm(now);
    return 0;
  }
  LastArming = 0;
  if (!InsideInterpreter) {
    PendingMessageId = 800;  // message 799: the target CPU hung
    AbortToCommandLoop();
  }
  StopTarget();
  PendingMessageId = TargetStillRuns() ? 809 : 808;  // messages 808 / 807
  TargetFailureLatched = 1;
  PollKey();  // lets the front end show the message
  // Still running: reset. The message stays for the front end to show.
  if (TargetFailureLatched == 1 && TargetStillRuns()) ResetEmulator();
  // Fired: the caller abandons its run whether or not the front end has
  // taken the message meanwhile.
  TargetFailureLatched = 0;
  return 1;
}
