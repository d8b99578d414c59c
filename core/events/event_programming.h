// The hardware break and trace events as run control and the Break window
// use them: programmed before a go, disabled and removed at its stop.
#pragma once
#include "core/runtime/core_types.h"

// disable 0: program the enabled hardware break events (trigger ids 6 to
// 9 by table position); otherwise disable ids 6 to 9.
void ProgramBreakEvents(int disable);
// remove 0: program the enabled trace events (ids 1 to 5); otherwise
// remove ids 1 to 5.
void ProgramTraceEvents(int remove);
// Events in use (the Break window's rows after the break points).
u32 HardwareBreakEventCount();
u32 TriggerEventCount();
// Row text of hardware break event k or trigger event k (from 0), as the
// BH and TRG lists print it; empty past the end.
void FormatHardwareBreakRow(char* row, u32 size, u32 k);
void FormatTriggerRow(char* row, u32 size, u32 k);
// The Break window's commands on event rows: flip the enabled bit of
// hardware break event k or trigger event k (from 0); delete it; set both
// counts to 0.
void ToggleEventEnabled(bool hardware, u32 k);
void DeleteEvent(bool hardware, u32 k);
void ClearAllEvents();
