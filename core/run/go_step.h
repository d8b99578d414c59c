// The go, trace and step engine: "G", "T", "P" and the Go, Return, Trace
// and Step keys; break evaluation at a stop and the stop display.
#pragma once
#include "core/runtime/core_types.h"

// Call depth seen by instruction stepping; 0x1000 after a stop that was
// not a single step. Handed to the front end with the code-window request.
extern i16 StepCallDepth;
// The caller's return address for "G @" and the Return key (the stack
// walker's); null or false: no caller frame.
extern bool (*CallerReturnAddress)(u32* address);

// flags: 0 the command, 0x80 the Go key, 0x81 the Return key.
void RunUntilBreak(int flags);
// count steps; mode bit 0 over calls, 2 and above by source line.
void StepLoop(u32 count, int mode, int keyFlag);
// One instruction: 1 when the program must stop, also when it cannot be
// stepped (its PC outside the map or unreadable, or the emulator refused the
// step: StepLoop says why).
int StepInstruction(int over);
// A run or step refused after a failed memory access: beep and say why
// (the map error, or the emulator's text) as the status.
void ReportRunMemoryFault();
// One source line: 1 when the program must stop.
int SourceLineStep(int over);
// Runs until the address (a temporary emulator break unless an enabled
// row already holds it).
void RunToAddress(u32 address);
// Runs until a stop that counts.
void WaitForBreak();
// After a go stopped: 1 when the run is to go on (a pass count not yet
// reached), 0 when it stops (HitBreakNumber names the row, if any).
int EvaluateBreakHit();
// The flags of the go that runs in the background (0x80 a key's go): its
// stop is shown as that go would have shown it.
extern int BackgroundGoFlags;
// Runs the background go again after a pass-count stop.
void ContinueBackgroundGo();
// bit 0 single step, bit 7 key command.
void ShowStopPosition(int flags);
void PrintStopMessage(int clear);
