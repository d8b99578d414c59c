// Services the line executor and the synchronous bridge call in other parts
// of the core (run control, the emulator layer, target memory, registers,
// debug information, the code area, the line editor). executor_hooks_stub.cpp
// holds placeholders until those parts exist; each part removes its
// placeholder when it lands.
#pragma once
#include "core/runtime/core_types.h"

// Per-line state of the evaluator, the key reader and the source echo.
void ResetLineScopedState();
// Drops pasted input that was waiting for the line editor (pending_input.cpp).
void DropPendingInput();
// Run control: poll a running target once; suspend and resume it around an
// access that needs it stopped.
int PollTarget();
void SuspendTarget();
void ResumeTarget();
// Run control: tell a running target to stop; the emulator layer: reset the
// emulator after a target that does not answer.
int StopTarget();
void ResetEmulator();
// The emulator's monitor command ("&..." lines).
void PassEmulatorCommand(const char* text);
// The register command's assignment form at ParsePointer ("R3=5"); reports
// and sets ErrorWord when the name is not a register.
void AssignRegisterAtParsePointer();
// Finishes symbol work a command left pending in the debug-information store.
void FinishPendingSymbolWork();
// Target memory: the read cache is dropped at the start of every command.
void InvalidateTargetCache();
// The emulator layer's fault flag.
void ClearEmulatorFault();
// The code area: draw it as disassembly from CodeViewAddress; bring the PC
// into view; show a line of the source file shown.
void DrawCodeArea();
u32 CurrentProgramCounter();
void ShowPcLocation();
void ShowSourceLineInView(u32 line);
// The source view's scroll thumb in per mille (SourceScrollPermille on its
// first line, the file's line count and the area's height).
u32 SourceViewScrollPermille();
// Break points: apply the saved list again; save the list as text.
void ApplySavedBreakList();
void SaveBreakListText();
// The program loader's LOAD command body at ParsePointer.
void RunLoadCommandBody();
// Memory entry of the memory window: the size code of its view record and
// the entry parser writing the values at ParsePointer from address on;
// returns the address behind the last value.
int MemoryViewSizeCode(const void* view);
u32 EnterMemoryValues(u32 address);
// Trace: whether the target or its trace is stopped; the trace display's
// start frame.
int IsTargetOrTraceStopped();
void SetTraceDisplayStart(u32 frame);
// Progress display: 1 when the front end wants one.
void RequestProgressDisplay();
