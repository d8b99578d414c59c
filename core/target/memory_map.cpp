// The memory map of the emulator configuration file.
#include "core/target/memory_map.h"

MemoryRange MemoryMap[MemoryMapCapacity];
u32 MemoryMapCount = 0;
i16 MemoryFault = 0;

void ClearMemoryMap() {
  for (MemoryRange& r : MemoryMap) r = {0, 0};
  MemoryMapCount = 0;
}

void ResetMemoryMap() {
  for (MemoryRange& r : MemoryMap) r = {0, 0};
  MemoryMap[0] = {0, 0xFFFFFFFFu};
  MemoryMapCount = 0;
}

bool AddMemoryRange(u32 start, u32 end) {
  if (start > end || MemoryMapCount >= MemoryMapCapacity) return false;
  MemoryMap[MemoryMapCount++] = {start, end};
  return true;
}

namespace {
// Index of the range that holds the address, or -1.
int FindRangeIndex(u32 address) {
  for (u32 k = 0; k < MemoryMapCount && k < MemoryMapCapacity; ++k)
    if (MemoryMap[k].start <= address && address <= MemoryMap[k].end) return static_cast<int>(k);
  return -1;
}
}  // namespace

u32 IsMappedAddress(u32 address) {
  if (MemoryMapCount == 0) return 1;
  int k = FindRangeIndex(address);
  if (k < 0) {
    MemoryFault = MemoryFaultUnmapped;
    return 0;
  }
  return 2 * static_cast<u32>(k) + 1;
}

bool IsMappedRange(u32 address, u32 count) {
  if (count == 0) return true;
  u32 last = address + (count - 1);
  if (last < address) {  // wraps past the top of the address space, with or without a map
    MemoryFault = MemoryFaultUnmapped;
    return false;
  }
  if (MemoryMapCount == 0) return true;
  // Walk from range to range: each matched range covers up to its end.
  for (u32 a = address;;) {
    int k = FindRangeIndex(a);
    if (k < 0) {
      MemoryFault = MemoryFaultUnmapped;
      return false;
    }
    u32 end = MemoryMap[k].end;
    if (end >= last) return true;
    a = end + 1;
  }
}

MemoryRange* FindMemoryRange(u32 address) {
  MemoryRange& first = MemoryMap[0];
  bool firstEmpty = first.start == 0 && first.end == 0;
  if (address == 0xFFFFFFFFu) {
    if (MemoryMapCount == 0 && firstEmpty) first.end = 0xFFFFFFFFu;
    return &first;
  }
  if (MemoryMapCount == 0)  // only the seeded range, if the file was read
    return !firstEmpty && first.start <= address && address <= first.end ? &first : nullptr;
  int k = FindRangeIndex(address);
  return k < 0 ? nullptr : &MemoryMap[k];
}
