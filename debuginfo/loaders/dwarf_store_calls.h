// What the DWARF 2 reader asks of the loader's type machinery: the type id
// of the entry at a ".debug_info" offset and the records stored under it.
#pragma once
#include "core/runtime/core_types.h"

// The type id of the entry at a ".debug_info" offset, given a new id on
// first use; 0 when the type table is full.
u32 DwarfTypeIdAt(u32 offset);
// Stores a record under the entry's id: 0, or 3 when full.
int StoreDwarfTypeRecord(u32 offset, const u8* record, u32 length);
// Stores a record under a new id (inner array dimensions); 0 when full.
u32 StoreDwarfTypeRecordNew(const u8* record, u32 length);
// The unit whose offsets map directly (references into other units keep a
// map of their own for the whole load).
void BeginDwarfTypeUnit(u32 unitOffset, u32 unitEnd);
void ClearDwarfTypeMaps();
