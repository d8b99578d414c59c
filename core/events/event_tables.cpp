// The hardware break and trace event tables and their name tables.
#include "core/events/event_tables.h"

EventRecord BreakEventTable[BreakEventCapacity];
i16 BreakEventCount = 0;
EventRecord TraceEventTable[TraceEventCapacity];
i16 TraceEventCount = 0;

namespace {
const char* const kAccessNames[] = {"R ", "W ", "RW", "EX"};
// Indexed by size / 2, which maps sizes 1, 2, 4 and 7 to rows 0, 1, 2 and 3.
const char* const kSizeNames[] = {"  B", "  H ", "  W", "ALL"};
const char* const kComparisonNames[] = {" IN", "OUT", " LT", " GT", " NE", " EQ", " LE", " GE"};

template <int N> const char* Lookup(const char* const (&table)[N], int index, const char* none) {
  return index >= 0 && index < N ? table[index] : none;
}
}  // namespace

// The reference points at the live rows and count, so edits made through it change the table
// itself.
EventTableRef BreakEvents() { return {BreakEventTable, &BreakEventCount, BreakEventCapacity}; }
EventTableRef TraceEvents() { return {TraceEventTable, &TraceEventCount, TraceEventCapacity}; }

// Codes start at 1. An access of 0 becomes index -1, since u16 is promoted to int, and Lookup
// answers with blanks.
const char* EventAccessName(u16 access) { return Lookup(kAccessNames, access - 1, "  "); }

const char* EventSizeName(u16 size) { return Lookup(kSizeNames, size / 2, "   "); }

const char* EventComparisonName(u16 code) { return Lookup(kComparisonNames, code - 1, "   "); }

// The state is left out on purpose of the comparison: a disabled event still equals an enabled one
// with the same settings.
bool SameEvent(const EventRecord& a, const EventRecord& b) {
  return a.kind == b.kind && a.address == b.address && a.endAddress == b.endAddress && a.data == b.data &&
         a.mask == b.mask && a.access == b.access && a.size == b.size;
}

void ClearEventTables() {
  for (EventRecord& e : BreakEventTable) e = EventRecord{};
  for (EventRecord& e : TraceEventTable) e = EventRecord{};
  BreakEventCount = 0;
  TraceEventCount = 0;
}
