// The Break window's commands on the rows of the hardware break and trace
// event tables: enable or disable one, delete one, empty both.
#include "core/events/event_programming.h"
#include "core/events/event_tables.h"

namespace {
EventTableRef TableOf(bool hardware) { return hardware ? BreakEvents() : TraceEvents(); }
}  // namespace

void ToggleEventEnabled(bool hardware, u32 k) {
  EventTableRef table = TableOf(hardware);
  if (k >= static_cast<u32>(*table.count)) return;
  EventRecord& e = table.rows[k];
  e.state = e.state == EventEnabled ? EventDisabled : EventEnabled;
}

void DeleteEvent(bool hardware, u32 k) {
  EventTableRef table = TableOf(hardware);
  if (k >= static_cast<u32>(*table.count)) return;
  for (u32 i = k; i + 1 < static_cast<u32>(*table.count); ++i) table.rows[i] = table.rows[i + 1];
  table.rows[--*table.count] = EventRecord{};
}

void ClearAllEvents() { ClearEventTables(); }
