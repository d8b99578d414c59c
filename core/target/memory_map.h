// The memory map of the emulator configuration file: up to 20 inclusive
// address ranges. Accesses outside it never reach the emulator.
#pragma once
#include "core/runtime/core_types.h"

struct MemoryRange {
  u32 start;
  u32 end;  // inclusive
};
constexpr u32 MemoryMapCapacity = 20;
// The ranges in file order. Pair 0 holds {0, 0xFFFFFFFF} while the file gave
// no MAP line: the whole address space counts as mapped.
extern MemoryRange MemoryMap[MemoryMapCapacity];
// The ranges the file gave (0: none, every address is mapped). The count,
// not a zero pair, ends the list, so that "MAP 0,0" hides nothing after it.
extern u32 MemoryMapCount;

// Why the last access failed: 0 ok, 3 outside the memory map, -1 the
// emulator reported a memory error.
extern i16 MemoryFault;
enum : i16 { MemoryFaultUnmapped = 3, MemoryFaultEmulator = -1 };

// The map as at load: no pair at all (FindMemoryRange finds nothing but
// the 0xFFFFFFFF request).
void ClearMemoryMap();
// Empties the map and seeds pair 0 with the whole address space (the
// configuration reader, before its MAP lines).
void ResetMemoryMap();
// Appends a range; false when start > end or the map is full.
bool AddMemoryRange(u32 start, u32 end);
// 0 outside the map (MemoryFault := 3); 2k + 1 for range k; 1 with no map.
u32 IsMappedAddress(u32 address);
// Every address of [address, address + count - 1] mapped (count 0: true);
// the first unmapped one sets MemoryFault := 3. A range that wraps past
// 0xFFFFFFFF is unmapped beyond the top.
bool IsMappedRange(u32 address, u32 count);
// The range that holds the address, or null. 0xFFFFFFFF asks for the first
// range (the whole address space when the file gave none).
MemoryRange* FindMemoryRange(u32 address);
