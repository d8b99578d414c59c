/*
 * Watches a running target by elapsed time. The first call of RunPeriodicTargetCheck only arms the
 * timer; a later one that finds the period over disarms it, stops the target, leaves a message and
 * resets the emulator if the target still runs. Outside the interpreter it aborts to the command
 * loop instead.
 */
#include "core/periodic_target_check.h"

#include "core/abort_point.h"
#include "core/coroutine.h"
#include "core/executor_hooks.h"
#include "core/front_end_protocol.h"
#include "core/host_interface.h"
#include "core/startup_hooks.h"
#include "core/target_run_state.h"
#include "core/user_break.h"

u16 TargetFailureLatched = 0;

namespace {
u32 LastArming = 0;  // 0: not armed
u32 Period = 1000;
constexpr u32 kLateMargin = 2000;

bool TargetStillRuns() {
  PollTarget();
  return (TargetRunState & 1) != 0;
}

// 0 means not armed, so a tick count of 0 is stored as 1.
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
  // Unsigned subtraction stays right when the tick count wraps.
  u32 elapsed = now - LastArming;
  if (elapsed < Period) return 0;
  // With the default period, a gap above 3000 means the polling itself paused, so the wait starts
  // afresh.
  if (elapsed > Period + kLateMargin) {
    Arm(now);
    return 0;
  }
  LastArming = 0;
  if (!InsideInterpreter) {
    // The stored id is the message number plus one, leaving 0 for no message.
    PendingMessageId = 800;  // message 799: the target CPU hung
    AbortToCommandLoop();
  }
  StopTarget();
  PendingMessageId = TargetStillRuns() ? 809 : 808;  // messages 808 / 807
  TargetFailureLatched = 1;
  PollKey();  // lets the front end show the message
  if (TargetFailureLatched == 1 && TargetStillRuns()) {
    ResetEmulator();
    PendingMessageId = 0;
  }
  int latched = TargetFailureLatched;
  TargetFailureLatched = 0;
  return latched;
}
