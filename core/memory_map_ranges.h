// The configuration file's MAP ranges: up to 20 {start, end} pairs, ends
// inclusive; a pair {0, 0} ends the table.
#pragma once
#include "core/core_types.h"

struct MemoryRange {
  u32 start;
  u32 end;
};
constexpr u32 MemoryRangeCount = 20;
extern MemoryRange MemoryMapRanges[MemoryRangeCount];

// The range that holds address, or null. 0xFFFFFFFF asks for the first
// pair; on an empty table that pair becomes one range over all addresses.
MemoryRange* FindMemoryRange(u32 address);
