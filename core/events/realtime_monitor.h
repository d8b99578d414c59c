// The real-time RAM window's base and the interval at which the front end
// refreshes its windows while the target runs.
#pragma once
#include "core/runtime/core_types.h"

// 0 off; counted in the front end's timer ticks (shown as ticks x 50 ms).
extern i16 RealtimeRefreshTicks;
// The RTM command's work: 0 done, 1 refused (reported).
int RealtimeMonitorCommand();
// "%08lx" of the base and "OFF" or the interval in ms, for the dialog.
void FormatRealtimeRamSettings(char* baseText, u32 baseSize, char* intervalText, u32 intervalSize);

void CmdRealtimeMonitor();
