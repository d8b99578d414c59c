// The trigger unit: trace events (ids 1-5) and hardware break events (ids
// 6-9), watched through the CPU's bus observer, which also feeds the trace.
//
//   ids 1, 2  execution events: the fetch address equals the event's address
//   ids 3, 4  data events: an access of the given kind that meets the
//             event's bytes (below), with the data compared under the mask
//   id 5      an event with a comparison: the fetch (access code 13) or data
//             access address compared with the address (and end address for
//             IN/OUT); code 8 compares no address
//   ids 6-9   hardware break events, like ids 3/4; a match stops the run after
//             the instruction that made the access (break status bit 11)
// Access codes: 10 read, 11 write, 12 read or write, 13 execution, 77 any.
// Size codes: 0 byte, 1 halfword, 2 word, 3 any. Address comparisons use the
// 24 address bits. A data event (ids 3, 4, 6-9) covers its size from its
// address, one byte without a size; an access meets it when any of the
// access's bytes lies there, whatever the access's width, and its data are
// compared byte by byte where the two meet (without a size, from the event's
// address to the access's end).
#include "emulator/target_state.h"

namespace zyn {
namespace {

bool IsAccessCode(uint16_t code) {
  return code == ZYN_ACCESS_READ || code == ZYN_ACCESS_WRITE || code == ZYN_ACCESS_READ_WRITE ||
         code == ZYN_ACCESS_EXEC || code == ZYN_ACCESS_ANY;
}

bool AccessMatches(uint16_t code, bool write) {
  switch (code) {
    case ZYN_ACCESS_READ: return !write;
    case ZYN_ACCESS_WRITE: return write;
    case ZYN_ACCESS_READ_WRITE:
    case ZYN_ACCESS_ANY: return true;
    default: return false;
  }
}

// The data test of a comparison event (id 5), which compares the access's
// own address: the access's size, and its value under the mask.
bool ComparisonDataMatches(const ZynTrigPoint& p, uint32_t value, unsigned size) {
  uint16_t code = size == 1 ? ZYN_SIZE_BYTE : size == 2 ? ZYN_SIZE_HALF : ZYN_SIZE_WORD;
  if (p.size != ZYN_SIZE_ANY && p.size != code) return false;
  uint32_t width = size == 1 ? 0xFFu : size == 2 ? 0xFFFFu : 0xFFFFFFFFu;
  uint32_t care = ~p.inverted_mask & width;
  return ((value ^ p.data) & care) == 0;
}

// Whether an access of size bytes at addr (aligned to its size) with its
// value meets a data event: the bytes of the access that lie in the event's
// range, compared under the mask with the event's data bytes there.
bool AccessMeets(const ZynTrigPoint& p, uint32_t addr, uint32_t value, unsigned size) {
  constexpr uint32_t kSpace = v850sim::kAddressMask + 1;
  const uint32_t access = addr & v850sim::kAddressMask;
  const uint32_t start = p.address & v850sim::kAddressMask;
  const unsigned range = p.size == ZYN_SIZE_ANY ? 1u : 1u << p.size;
  const unsigned compared = p.size == ZYN_SIZE_ANY ? 4u : range;
  // The distance from the access's first byte to the event's (taken around
  // the top of the address space) and back.
  const uint32_t ahead = (start - access) & (kSpace - 1);
  const uint32_t behind = (access - start) & (kSpace - 1);
  if (ahead >= size && behind >= range) return false;
  for (unsigned i = 0; i < size; ++i) {
    const uint32_t at = (access + i - start) & (kSpace - 1);  // the byte's place in the event
    if (at >= compared) continue;
    const uint32_t care = (~p.inverted_mask >> (8 * at)) & 0xFF;
    if ((((value >> (8 * i)) ^ (p.data >> (8 * at))) & care) != 0) return false;
  }
  return true;
}

bool AddressCompares(const ZynTrigPoint& p, uint32_t addr) {
  uint32_t a = addr & v850sim::kAddressMask;
  uint32_t s = p.address & v850sim::kAddressMask;
  uint32_t e = p.end_address & v850sim::kAddressMask;
  switch (p.compare) {
    case ZYN_CMP_IN: return a >= s && a <= e;
    case ZYN_CMP_OUT: return a < s || a > e;
    case ZYN_CMP_LT: return a < s;
    case ZYN_CMP_GT: return a > s;
    case ZYN_CMP_NE: return a != s;
    case ZYN_CMP_EQ: return a == s;
    case ZYN_CMP_LE: return a <= s;
    case ZYN_CMP_GE: return a >= s;
    default: return true;  // ZYN_CMP_NONE
  }
}

bool SameAddress(const ZynTrigPoint& p, uint32_t addr) {
  return ((p.address ^ addr) & v850sim::kAddressMask) == 0;
}

const ZynTrigPoint* Active(const Target& t, int id) {
  const Trigger& trig = t.triggers[id];
  return trig.programmed && trig.enabled ? &trig.point : nullptr;
}

// Ids that can match a fetch (1, 2 and 5) and a data access (3 to 9).
constexpr uint16_t kFetchIds = 1u << 1 | 1u << 2 | 1u << 5;
constexpr uint16_t kAccessIds = 0x3F8;

// Brings the set of active ids up to date after a change, and the CPU's
// observer with it.
void TriggersChanged(Target& t) {
  uint16_t active = 0;
  for (int id = 1; id <= 9; ++id)
    if (Active(t, id) != nullptr) active = static_cast<uint16_t>(active | 1u << id);
  t.active_triggers = active;
  UpdateObserver(t);
}

// True when a fetch at pc matches an execution event (ids 1, 2) or a
// comparison event on fetches (id 5).
bool FetchTriggers(const Target& t, uint32_t pc) {
  bool hit = false;
  for (int id = 1; id <= 2; ++id)
    if (const ZynTrigPoint* p = Active(t, id); p != nullptr && SameAddress(*p, pc)) hit = true;
  if (const ZynTrigPoint* p = Active(t, 5);
      p != nullptr && (p->access == ZYN_ACCESS_EXEC || p->access == ZYN_ACCESS_ANY) &&
      AddressCompares(*p, pc))
    hit = true;
  return hit;
}

}  // namespace

uint32_t SetTrigger(Target& t, const ZynTrigPoint& point) {
  uint32_t id = point.id & 0x7F;
  if (id < 1 || id > 9) return ZYN_ERR_TRIGGER_ID;
  if (point.id & ZYN_TRIG_DISABLE) {
    t.triggers[id].enabled = false;  // never programmed: nothing to do
    TriggersChanged(t);
    return ZYN_OK;
  }
  if ((point.id & 0xFF00) != 0 || !IsAccessCode(point.access) || point.size > ZYN_SIZE_ANY ||
      point.compare > ZYN_CMP_NONE)
    return ZYN_ERR_PARAM;
  if (id >= 6 && point.access == ZYN_ACCESS_EXEC) return ZYN_ERR_PARAM;
  t.triggers[id] = {true, true, point};
  TriggersChanged(t);
  return ZYN_OK;
}

uint32_t RemoveTrigger(Target& t, uint32_t id) {
  if (id < 1 || id > 9) return ZYN_ERR_TRIGGER_ID;
  t.triggers[id] = Trigger{};
  TriggersChanged(t);
  return ZYN_OK;
}

void ClearTriggers(Target& t) {
  for (Trigger& trig : t.triggers) trig = Trigger{};
  TriggersChanged(t);
}

bool AnyTriggerEnabled(const Target& t) { return t.active_triggers != 0; }

// The observer runs for every instruction while the trace samples: the
// common case, no event of the kind programmed, costs one test.
void BusObserver::OnFetch(uint32_t pc, uint32_t fetch) {
  Target& t = *g_target;
  t.trace.RecordFetch(pc, fetch, TraceClock(t));
  if ((t.active_triggers & kFetchIds) != 0 && FetchTriggers(t, pc)) t.trace.Trigger();
}

// Accesses come in the batches while no access trigger is set: the common
// case, a trace that only samples.
bool BusObserver::TakesAccessBatches() const { return (g_target->active_triggers & kAccessIds) == 0; }

void BusObserver::OnFetches(const v850sim::FetchRecord* records, unsigned count) {
  Target& t = *g_target;
  if ((t.active_triggers & kFetchIds) == 0) {
    t.trace.RecordFetches(records, count);
    return;
  }
  for (unsigned i = 0; i < count; ++i) {
    const v850sim::FetchRecord& r = records[i];
    if (r.access != 0) {
      t.trace.RecordAccess(r.addr, r.fetch, r.access);
      continue;
    }
    t.trace.RecordFetch(r.pc, r.fetch, t.trace.clock_base + r.cycles);
    if (FetchTriggers(t, r.pc)) t.trace.Trigger();
  }
}

// With no event set and no delay running nothing but the trace hears of the
// run: the CPU writes its records straight into the trace memory.
bool BusObserver::TakesRecords() const {
  const Target& t = *g_target;
  return t.active_triggers == 0 && t.trace.SamplingFreely();
}

v850sim::RecordWindow BusObserver::OpenRecords() { return g_target->trace.OpenRecords(); }

v850sim::RecordWindow BusObserver::MoreRecords(v850sim::TraceRecord* up_to) {
  return g_target->trace.MoreRecords(up_to);
}

void BusObserver::CloseRecords(v850sim::TraceRecord* up_to) { g_target->trace.CloseRecords(up_to); }

bool BusObserver::OnAccess(uint32_t addr, uint32_t value, unsigned size, bool write) {
  Target& t = *g_target;
  t.trace.RecordAccess(addr, value, static_cast<uint8_t>(size | (write ? v850sim::kAccessWrite : 0)));
  if ((t.active_triggers & kAccessIds) == 0) return false;
  bool traced = false, stop = false;
  for (int id = 3; id <= 9; ++id) {
    const ZynTrigPoint* p = Active(t, id);
    if (p == nullptr || !AccessMatches(p->access, write)) continue;
    if (!(id == 5 ? AddressCompares(*p, addr) && ComparisonDataMatches(*p, value, size)
                  : AccessMeets(*p, addr, value, size)))
      continue;
    if (id <= 5) traced = true;
    else stop = true;
  }
  if (traced) t.trace.Trigger();
  return stop;
}

}  // namespace zyn
