// A go that runs in the background: polled from the key wait, the macro
// runner and the go command, and finished once its stop was seen.
#include "core/runtime/abort_point.h"
#include "core/runtime/key_state.h"
#include "core/runtime/coroutine.h"
#include "core/runtime/core_status.h"
#include "core/target/emulator_interface.h"
#include "core/runtime/line_state.h"
#include "core/runtime/front_end_protocol.h"
#include "core/run/go_step.h"
#include "core/host/host_interface.h"
#include "core/runtime/input_calls.h"
#include "core/run/run_control.h"
#include "core/run/background_run.h"
#include "core/console/text_screen.h"

namespace {
constexpr u32 kStatusRunningMessage = 89;  // "   ターゲット実行中   "
constexpr u32 kContinuePollMs = 100;
constexpr u16 kFailedPollsBeforeReset = 10;
}  // namespace

int PollRunningTarget() {
  if (CheckRunAbortKey()) {
    if (StopTarget()) StopPending = 1;
  } else if (RunStatusWord == 0 && BackgroundPollCount > 10 && ExecutionMode != 2 && ExecutionMode != 3) {
    SetCoreStatus(kStatusRunningMessage, StatusMessage);
    RunStatusWord = 2;
  }
  if (PollTarget()) {
    EndRun(0, StopPending);
    FailedStopPolls = 0;
    BackgroundPollCount = 0;
    StopPending = 0;
    TargetRunState = RunStopSeen;
    MarkDirtyRows(0, ScreenRows - 1);
    return 1;
  }
  if (StopPending && ++FailedStopPolls >= kFailedPollsBeforeReset) ResetEmulator();
  return 0;
}

int WaitTargetStop(int force) {
  bool continuing = false;
  u32 continuedAt = 0;
  // Each pass either polls or returns; a continued run is polled for up to
  // 100 ms (and at most a bounded number of times when no time passes).
  for (int passes = 0; TargetRunState == RunRunning; ++passes) {
    ++BackgroundPollCount;
    const bool lineMode = KeyMode == 1 || CommandInput.macroNestingDepth() > 0;
    const bool poll = force || continuing || StopPending || (lineMode && BackgroundPollCount % 4 == 0);
    if (poll && PollRunningTarget()) {
      if (EvaluateBreakHit()) {  // a pass count not yet reached: run on
        TargetRunState = RunStopped;
        BackgroundRunRequest = SavedBackgroundRequest;
        ContinueBackgroundGo();
        continuedAt = TickCount();
        continuing = true;
        continue;
      }
      CommandBreakCode = 0;
      StopHandled = 1;
      StopViewFocus = CodeViewFocus;
      return 1;
    }
    if (!continuing || TickCount() - continuedAt >= kContinuePollMs || passes > 100000) return 0;
  }
  return TargetRunState == RunStopSeen ? 1 : 0;
}

void FinishTargetStop() {
  if (TargetRunState != RunStopSeen) return;
  // Stopped first: an abort in the display below must not bring this
  // stop back at every return to the command loop.
  TargetRunState = RunStopped;
  if (!StopHandled) EvaluateBreakHit();
  StopHandled = 0;
  if (CommandBreakCode == static_cast<i16>(0xFE) || CommandBreakCode == static_cast<i16>(0xFC)) CommandBreakCode = 0;
  const u16 focus = StopViewFocus;
  StopViewFocus = 0;
  const int flags = BackgroundGoFlags;
  BackgroundGoFlags = 0;
  ShowStopPosition(flags);
  PrintStopMessage(flags & 0x80);
  if (focus == 1) CodeViewFocus = 1;
}

void PollBackgroundRunInKeyWait() {
  if (!InsideInterpreter) return;
  if (TargetRunState == RunRunning) WaitTargetStop(0);
  // A stop ends the wait for a command line: the command loop reports it.
  if (TargetRunState == RunStopSeen && KeyMode == 1 && KeyReaderDepth == 1) AbortToCommandLoop();
}
