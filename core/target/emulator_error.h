// The emulator library's result codes as the core sees them: the last error
// text, the flag the front end reads, the faulty state that shows question
// marks in place of values, and the reporters every wrapper uses.
#pragma once
#include "core/runtime/core_types.h"
#include "core/runtime/emulator_error_text.h"

// 1 after a call failed with 101 or 117: the emulator needs initialising
// again. Cleared by the next successful reporting call and by the command
// dispatcher after each command.
extern u16 EmulatorFaulty;

// Result codes the core treats specially.
enum : u32 {
  EmuCodeStepStopped = 22,
  EmuCodeTraceBeyond = 46,
  EmuCodeTraceBusy = 95,
  EmuCodeNoResponse = 101,
  EmuCodeWarning = 116,
  EmuCodeHardware = 117,
  EmuCodeTraceNoData = 229,
};

// Fetches the library's text for a result or stop-cause code into
// EmulatorErrorText (always terminated).
void FetchEmulatorErrorText(u32 code);
// Non-zero code: text, pending flag, faulty state, ErrorWord (116 clears it)
// and status 0x1000. Returns the code.
u32 ReportEmulatorError(u32 code);
// The same for memory calls: MemoryFault := -1 instead of ErrorWord.
u32 ReportEmulatorMemoryError(u32 code);
// The question marks shown for a value of the given number of hex digits
// while the emulator is faulty ("???" for 3, "????" for 4, "????????" for 8).
const char* FaultyValueMarks(int digits);

// The emulator layer's fault flag.
void ClearEmulatorFault();
