// Stand-in for the hardware break and trace events until they are built:
// there are none to program, disable or list.
#include "core/target/event_programming.h"

void ProgramBreakEvents(int) {}
void ProgramTraceEvents(int) {}
void EmuSetTraceMode() {}
u32 HardwareBreakEventCount() { return 0; }
u32 TriggerEventCount() { return 0; }
void FormatHardwareBreakRow(char* row, u32 size, u32) {
  if (size) row[0] = 0;
}
void FormatTriggerRow(char* row, u32 size, u32) {
  if (size) row[0] = 0;
}
void ToggleEventEnabled(bool, u32) {}
void DeleteEvent(bool, u32) {}
void ClearAllEvents() {}
