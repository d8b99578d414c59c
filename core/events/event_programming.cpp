// The event tables as trigger points of the emulator: programmed at every
// go, disabled (break events) and removed (trace events) after its stop.
#include "core/events/event_programming.h"

#include "core/events/event_tables.h"
#include "core/target/emulator_interface.h"

namespace {
constexpr u16 kFirstBreakId = 6;
constexpr u16 kRangeId = 5;

u16 AccessCodeOf(u16 access) {
  return access == EventAccessExecute ? static_cast<u16>(ZYN_ACCESS_EXEC) : TriggerAccessCode(access);
}

// Size 1, 2, 4 or 7 as the size code 0, 1, 2 or 3.
u16 SizeCodeOf(u16 size) {
  const u16 code = static_cast<u16>(size / 2);
  return code <= ZYN_SIZE_ANY ? code : static_cast<u16>(ZYN_SIZE_ANY);
}

ZynTrigPoint TriggerOf(const EventRecord& e, u16 id) {
  ZynTrigPoint t{};
  t.id = id;
  t.address = e.address;
  const u16 comparison = EventComparison(e);
  t.compare = comparison ? static_cast<u16>(comparison - 1) : 0;
  t.end_address = e.endAddress;
  t.access = AccessCodeOf(e.access);
  t.data = e.data;
  t.inverted_mask = ~e.mask;
  t.size = SizeCodeOf(e.size);
  return t;
}
}  // namespace

void ProgramBreakEvents(int disable) {
  if (disable) {
    for (u16 i = 0; i < BreakEventCapacity; ++i) {
      ZynTrigPoint t{};
      t.id = static_cast<u16>((kFirstBreakId + i) | ZYN_TRIG_DISABLE);
      EmuSetTrigPoint(t);
    }
    return;
  }
  for (int i = 0; i < BreakEventCount && i < BreakEventCapacity; ++i) {
    const EventRecord& e = BreakEventTable[i];
    if (e.state & 3) EmuSetTrigPoint(TriggerOf(e, static_cast<u16>(kFirstBreakId + i)));
  }
}

void ProgramTraceEvents(int remove) {
  if (remove) {
    for (u32 id = 1; id <= kRangeId; ++id) EmuRemoveTrigPoint(id);
    return;
  }
  // Execution events take ids 1 and 2, other events 3 and 4, an event with
  // a comparison or a range id 5; an event beyond its ids is not programmed.
  u16 nextExecute = 1, nextAccess = 3;
  bool rangeUsed = false;
  for (int i = 0; i < TraceEventCount && i < TraceEventCapacity; ++i) {
    const EventRecord& e = TraceEventTable[i];
    if (!(e.state & 3)) continue;
    u16 id = 0;
    if (EventComparison(e) != CompareNone || (e.kind & EventRangeGiven)) {
      if (!rangeUsed) id = kRangeId;
      rangeUsed = true;
    } else if (e.access == EventAccessExecute) {
      if (nextExecute <= 2) id = nextExecute++;
    } else if (nextAccess <= 4) {
      id = nextAccess++;
    }
    if (id) EmuSetTrigPoint(TriggerOf(e, id));
  }
}
