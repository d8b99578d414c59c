// The emulator environment commands: ENV, ALLOC, MAP, RTC, and the clock
// count display.
#pragma once
#include "core/runtime/core_types.h"

// Whether the clock count is shown at each stop (RTC ON/OFF).
extern u16 RtcDisplayOn;
// The CPU clock for the time display, in MHz.
extern long double CpuClockMhz;

// The names of the CPU settings record's fields (ROM size index, RAM
// code, CPU mode, of chip 9 when secondModes, and wait time); "" outside
// their tables.
const char* RomSizeName(int index);
const char* RamSizeName(int code);
const char* CpuModeName(int index, bool secondModes);
const char* WaitTimeName(int index);

void CmdEnvironment();
void EditCpuSettings();
void CmdAlloc();
void CmdMap();
void CmdRealtimeCount();
// force 1: shown whatever RtcDisplayOn says.
void ShowClockCount(int force);
// "0,000,001,234 " for 1234 (ten digits, commas, a trailing blank).
void FormatClockDigits(char* text, u32 size, u32 count);
