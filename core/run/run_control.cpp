// Foreground runs and steps, the stop check, stop requests and trace
// sampling around runs.
#include "core/run/run_control.h"
#include "debuginfo/store/source_modules.h"
#include "core/runtime/key_state.h"

#include "core/runtime/abort_point.h"
#include "core/runtime/core_status.h"
#include "core/target/emulator_error.h"
#include "core/target/emulator_interface.h"
#include "core/events/event_programming.h"
#include "core/events/trace_mode.h"
#include "core/runtime/line_state.h"
#include "core/runtime/front_end_protocol.h"
#include "core/runtime/input_calls.h"
#include "core/runtime/parse.h"
#include "core/target/memory_map.h"
#include "core/run/periodic_target_check.h"
#include "core/target/plugin_notices.h"
#include "core/target/register_file.h"
#include "core/syscall/system_call_service.h"
#include "core/console/text_screen.h"
#include "core/console/user_break.h"

u16 BackgroundRunRequest = 0;
u16 SavedBackgroundRequest = 0;
u16 StopRequested = 0;
u8 StopPending = 0;
u16 BackgroundPollCount = 0;
u16 FailedStopPolls = 0;
u16 StopHandled = 0;
u16 StopViewFocus = 0;
u16 RunStatusWord = 0;
u16 LineStepMode = 0;
u16 StopCausePending = 0;
u16 RunCount = 0;
u8 ClockAccumulate = 0;
u16 TraceSamplingState = 0;
u32 HistoryRefreshPending = 0;
u16 StatusRefreshPending = 0;
u32 MainSymbolIndex = 0;
u16 LastStopCode = 0;
u32 LastStartCode = 0;
u8 SuspendingForAccess = 0;

namespace {
// Set by TraceOff, cleared by TraceOn; also set once the emulator reports
// that a trace event ended the sampling.
bool TraceStoppedLatch = false;

constexpr u32 kStatusRunningMessage = 89;  // "   ターゲット実行中   "
// The running status shows once the run has lasted about this many
// milliseconds' worth of polls (a sleep on the emulator counts by its
// length).
constexpr u32 kPollsBeforeStatus = 400;
// The longest the run loop sleeps on the emulator between two looks at the
// keys and the watchdog: a clock that only moves when it is read (a test's)
// still sees time pass.
constexpr u32 kRunWaitMaxMs = 20;

// Sleeps until the target stops or the front end's next poll is due;
// returns the longest time slept.
u32 AwaitTargetStop() {
  u32 wait = TimeToNextGuiPoll();
  wait = wait == 0 ? 1 : (wait < kRunWaitMaxMs ? wait : kRunWaitMaxMs);
  EmuWaitStop(wait);
  return wait;
}

bool AtSystemCallEntry() { return SystemCallEntry != 0 && ProgramCounter == SystemCallEntry; }

// The stop code of a break status: 0xA0 + the lowest set bit of 0 to 15.
u16 StopCodeOf(u32 status) {
  for (u16 n = 0; n < 16; ++n)
    if (status & (1u << n)) return static_cast<u16>(0xA0 + n);
  return 0xA0;
}

bool IsSilentStop(u16 code) { return code == 0xAC || code == 0xAE || code == 0xAF; }
}  // namespace

u32 StartExecution(int step) { return WriteRegistersAndRun(step); }

int RunTarget(u32 flags) {
  bool watchdog = MainSymbolIndex == 0xFFFFFFFFu || flags != 0;
  if (watchdog) DisarmPeriodicCheck();  // the first check of this run arms it
  MainSymbolIndex = 0;
  if (MemoryFault) return 0;
  const int step = static_cast<int>(flags & 0xFF);
  if (ClockAccumulate)
    ClockTotal += ClockCount;
  else
    ClockTotal = 0;
  if (step == 0) {
    ProgramTraceEvents(0);
    ProgramBreakEvents(0);
    EmuSetTraceMode();
    if (TargetRunState & RunPlainGoBit) {
      TraceOn();
      TraceSamplingState = 2;
      HistoryRefreshPending = 1;
    }
  }
  ClockAccumulate = 1;
  ++RunCount;
  ClearPcCallLine();  // the stop's line is the row's again
  if (step == 0 && BackgroundRunRequest == 2) {
    StartExecution(0);
    TargetRunState = RunRunning;
    return 0;
  }
  TargetRunState = RunRunning;
  if (HistoryRefreshPending) RaiseGuiRequest(RequestRefreshHistory);
  ExecutionMode = step ? 2 : 1;
  LastStartCode = StartExecution(step);
  if (LastStartCode && !TargetExecuting) {
    // The emulator refused to start: nothing runs, nothing to wait for.
    ExecutionMode = 0;
    TargetRunState = RunStopped;
    return EndRun(step, 0);
  }
  int forced = 0;
  u32 polls = 0;
  while (!PollTarget()) {
    if (CheckRunAbortKey() || CommandBreakCode == 0xFF) {
      ExecutionMode = 4;
      CommandBreakCode = 0xFC;
      if (!watchdog) {
        DisarmPeriodicCheck();
        watchdog = true;
      }
      if (StopTarget()) forced = 1;
    }
    if (watchdog) {
      if (RunPeriodicTargetCheck()) {
        // The failure is posted. A target that did stop is finished here so
        // that nothing waits for it; one that still runs is left to the
        // background poll, which resets it.
        if (PollTarget()) {
          TargetRunState = RunStopped;
          EndRun(step, 1);
        } else {
          StopPending = 1;
        }
        SetPeriodicCheckPeriod(1000);
        AbortToCommandLoop();
      }
    } else if (polls >= kPollsBeforeStatus && ExecutionMode == 1 && RunStatusWord == 0) {
      SetCoreStatus(kStatusRunningMessage, StatusMessage);
      RunStatusWord = 1;
    }
    polls += AwaitTargetStop();
  }
  SetPeriodicCheckPeriod(1000);
  TargetRunState = RunStopped;
  return EndRun(step, forced);
}

int EndRun(int step, int forced) {
  if (RunStatusWord & 1) MarkDirtyRows(0, ScreenRows - 1);
  RunStatusWord = 0;
  StatusRefreshPending = 1;
  if (TraceSamplingState == 1 && !SuspendingForAccess) TraceSamplingState = 2;
  return step | forced;
}

int CheckEmulatorStop() {
  if (!TargetExecuting) return 1;
  if (EmuIsRunning()) return 0;
  u32 status = 0;
  EmuGetBreakStatus(&status);
  if (LineStepMode) {
    ReadPC();
    if (AtSystemCallEntry()) ReadAllRegisters();
  } else {
    ReadAllRegisters();
    EmuGetTimer(&ClockCount);
  }
  if (!(AtSystemCallEntry() && CommandBreakCode != 0xFC)) {
    if (!SuspendingForAccess) EmuTrace(0);
    ProgramBreakEvents(1);
    ProgramTraceEvents(2);
    NotifyPluginState(PluginNoticeStopped);
  }
  TargetExecuting = 0;
  EmuGetBreakStatus(&status);
  LastStopCode = 0;
  StopCausePending = 0;
  if (status) {
    u16 code = StopCodeOf(status);
    LastStopCode = code;
    if (!IsSilentStop(code)) {
      FetchEmulatorErrorText(code);
      StopCausePending = 1;
      if (LineStepMode) LineStepMode = 0x10;
    }
  } else if (!CoreStatusWord) {
    EmulatorErrorText[0] = 0;
  }
  return 1;
}

int CheckTargetStop() {
  if (!CheckEmulatorStop()) return 0;
  if (ExecutionMode == 0 || ExecutionMode == 4) {
    StopRequested = 0;
    return 1;
  }
  if (SystemCallService() && !StopRequested) {
    ExecutionMode = 3;
    StartExecution(0);
    return 0;
  }
  ExecutionMode = 0;
  StopRequested = 0;
  return 1;
}

int PollTarget() {
  if (CheckTargetStop()) return 1;
  if (TraceSamplingState == 1 && CheckTraceStopped() == 0x80) TraceSamplingState = 2;
  return 0;
}

int StopTarget() {
  if (ExecutionMode == 3 || ExecutionMode == 4) EmuBreak();
  StopRequested = 1;
  if (PollTarget()) return 0;
  return BreakIfRunning();
}

int CheckRunAbortKey() {
  u8 c = CommandInput.takePolledKey();
  if (c == 27) EscLatch = 1;
  if (!EscLatch) return 0;
  EscLatch = 0;
  // Drain what else was typed meanwhile; a further ESC is a forced break.
  for (int i = 0; i < 16; ++i) {
    c = CommandInput.takePolledKey();
    if (!c) break;
    if (c == 27) {
      CommandBreakCode = 0xFC;
      break;
    }
  }
  return 1;
}

int IsTargetPowerOff() { return 0; }

void TraceOn() {
  EmuTrace(1);
  TraceStoppedLatch = false;
}

void TraceOff() {
  EmuTrace(0);
  TraceStoppedLatch = true;
}

int CheckTraceStopped() {
  if (TraceStoppedLatch) return 0x80;
  u32 status = 0;
  EmuGetBreakStatus(&status);
  if (status & 0x7F000000u) {
    TraceStoppedLatch = true;
    return 0x80;
  }
  return 0;
}

void ResetRunControl() {
  ExecutionMode = 0;
  BackgroundRunRequest = SavedBackgroundRequest = 0;
  StopRequested = 0;
  StopPending = 0;
  BackgroundPollCount = FailedStopPolls = 0;
  StopHandled = StopViewFocus = 0;
  RunStatusWord = 0;
  LineStepMode = 0;
  StopCausePending = 0;
  RunCount = 0;
  ClockAccumulate = 0;
  TraceSamplingState = 0;
  HistoryRefreshPending = 0;
  StatusRefreshPending = 0;
  MainSymbolIndex = 0;
  LastStopCode = 0;
  LastStartCode = 0;
  SuspendingForAccess = 0;
  TraceStoppedLatch = false;
}
