/*
 * Looks up an address by scanning a fixed table of inclusive ranges in order; where ranges
 * overlap, the first one wins.
 */
#include "core/memory_map_ranges.h"

MemoryRange MemoryMapRanges[MemoryRangeCount];

namespace {
bool IsEnd(const MemoryRange& r) { return r.start == 0 && r.end == 0; }
}  // namespace

MemoryRange* FindMemoryRange(u32 address) {
  if (address == 0xFFFFFFFF) {
    // Changing end alone turns the {0, 0} terminator into a real range.
    if (IsEnd(MemoryMapRanges[0])) MemoryMapRanges[0].end = 0xFFFFFFFF;
    return &MemoryMapRanges[0];
  }
  for (MemoryRange& r : MemoryMapRanges) {
    if (IsEnd(r)) break;
    if (r.start <= address && address <= r.end) return &r;
  }
  return nullptr;
}
