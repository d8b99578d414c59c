// Run control: starting the target, watching it until it stops, stopping it
// on request and telling why it stopped. Foreground runs wait in a poll
// loop; a background go returns at once and is polled from the key wait and
// the macro runner.
#pragma once
#include "core/runtime/core_types.h"
#include "core/target/run_state.h"
#include "core/target/target_run_state.h"

// 2: the next go runs in the background; the go command's copy.
extern u16 BackgroundRunRequest;
extern u16 SavedBackgroundRequest;
// 1 while a stop request is outstanding.
extern u16 StopRequested;
// 1 once a break was sent to a background run.
extern u8 StopPending;
extern u16 BackgroundPollCount;
extern u16 FailedStopPolls;
// A background stop was seen: break evaluation done; the code area's focus
// at that moment.
extern u16 StopHandled;
extern u16 StopViewFocus;
// 1 the run's status text was shown by a foreground run or the run was
// suspended; 2 shown by a background poll.
extern u16 RunStatusWord;
// Source-line stepping: 1 first, 2 further instruction; 0x10 a stop cause
// ended the instruction.
extern u16 LineStepMode;
// 1 after a stop whose cause text stands in EmulatorErrorText.
extern u16 StopCausePending;
// Runs started since the go command last cleared it.
extern u16 RunCount;
// 0: the next run start clears ClockTotal; 1: it adds the last ClockCount.
extern u8 ClockAccumulate;
// 1 while the trace samples for the History window, 2 once complete.
extern u16 TraceSamplingState;
// Set when a run starts with trace sampling; the History window clears it.
extern u32 HistoryRefreshPending;
// Set at the end of every run; the front end refreshes its status bar.
extern u16 StatusRefreshPending;
// The program loader's index of "main" (1-based, 0 none); 0xFFFFFFFF while
// the first source step runs to it.
extern u32 MainSymbolIndex;
// The stop code of the last stop (0xA0 + the lowest status bit), 0 none.
extern u16 LastStopCode;
// What the emulator answered when the last run or step was started: 0 it
// went; otherwise its code (a step that answers one may not have moved).
extern u32 LastStartCode;
// 1 while a background run is stopped for a memory access: its trace
// keeps sampling across the pause and its sample is not complete.
extern u8 SuspendingForAccess;

// The run-state bit that asks a go to sample the trace (G without a stop
// address).
constexpr u16 RunPlainGoBit = 0x80;

// Runs the target: low byte of flags 1 = one instruction; 0x100 a resumed
// run. Returns the step flag ORed with the forced-stop flag; a background
// go returns 0 at once.
int RunTarget(u32 flags);
u32 StartExecution(int step);
// One look at the emulator: 0 running, 1 stopped (registers read, cause
// decoded).
int CheckEmulatorStop();
// One poll with the system-call service: 1 stopped.
int CheckTargetStop();
int PollTarget();
// Asks the running target to stop: 1 when a break had to be sent.
int StopTarget();
// The background poll (key wait, macro runner, G): 1 the target stopped.
int WaitTargetStop(int force);
int PollRunningTarget();
int EndRun(int step, int forced);
// 1 when ESC was pressed during a run.
int CheckRunAbortKey();
// The front end's power check: always 0.
int IsTargetPowerOff();
// Trace sampling on and off; 0x80 when the trace has stopped.
void TraceOn();
void TraceOff();
int CheckTraceStopped();
// Called from the key wait: polls a background run and, once it stopped
// while the line editor waits, abandons the wait so the command loop
// reports the stop.
void PollBackgroundRunInKeyWait();

// The run-control state at load (a restart of the core).
void ResetRunControl();
