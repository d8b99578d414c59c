// The hardware break and trace event tables that BH and TRG edit, the Break
// window lists and run control programs into the emulator's trigger unit.
#pragma once
#include "core/runtime/core_types.h"

// One hardware break or trace event.
struct EventRecord {
  u16 kind;        // comparison in bits 8-11 and the Event* flags below
  u32 address;     // start address
  u32 endAddress;  // end of a range
  u32 data;        // data value
  u32 mask;        // 1 bits are compared, 0 bits are ignored
  u16 access;      // EventAccess*
  u16 size;        // 1 byte, 2 halfword, 4 word, 7 any
  u16 state;       // 0 disabled, 1 enabled, 2 marked for deletion
};

enum : u16 {
  EventCompareMask = 0x0F00,
  EventAccessGiven = 0x1000,
  EventDataGiven = 0x2000,
  EventRangeGiven = 0x4000,
  EventAddressGiven = 0x8000,
};
// Comparison codes (kind bits 8-11).
enum : u16 {
  CompareNone = 0, CompareIn = 1, CompareOut = 2, CompareLt = 3, CompareGt = 4,
  CompareNe = 5, CompareEq = 6, CompareLe = 7, CompareGe = 8, CompareNoAddress = 9,
};
enum : u16 { EventAccessRead = 1, EventAccessWrite = 2, EventAccessReadWrite = 3, EventAccessExecute = 4 };
enum : u16 { EventSizeByte = 1, EventSizeHalf = 2, EventSizeWord = 4, EventSizeAny = 7 };
enum : u16 { EventDisabled = 0, EventEnabled = 1, EventDeleting = 2 };

inline u16 EventComparison(const EventRecord& e) { return static_cast<u16>((e.kind & EventCompareMask) >> 8); }
inline void SetEventComparison(EventRecord& e, u16 code) {
  e.kind = static_cast<u16>((e.kind & ~EventCompareMask) | ((code & 0xF) << 8));
}

constexpr int BreakEventCapacity = 4;
constexpr int TraceEventCapacity = 5;
extern EventRecord BreakEventTable[BreakEventCapacity];
extern i16 BreakEventCount;
extern EventRecord TraceEventTable[TraceEventCapacity];
extern i16 TraceEventCount;

// A table with its count and capacity, as the shared editing code takes it.
struct EventTableRef {
  EventRecord* rows;
  i16* count;
  int capacity;
};
EventTableRef BreakEvents();
EventTableRef TraceEvents();

// The names the lists show; every lookup outside its table gives blanks of
// the column's width.
const char* EventAccessName(u16 access);      // "R ", "W ", "RW", "EX"
const char* EventSizeName(u16 size);          // "  B", "  H ", "  W", "ALL"
const char* EventComparisonName(u16 code);    // " IN" ... " GE" for 1 to 8

// Same kind, address, data and mask, access and size.
bool SameEvent(const EventRecord& a, const EventRecord& b);

// Both tables empty (INIT and the core's start).
void ClearEventTables();
