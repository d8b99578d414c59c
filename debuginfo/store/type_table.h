// The type table's pages: one PoolHandle slot per type id from 512, and the
// record style the loader sets. The record language itself lives with the
// types.
#pragma once
#include "core/runtime/core_types.h"
#include "debuginfo/store/string_pool.h"

using TypeId = u32;
constexpr u32 TypeSlotsPerPage = 8192;
constexpr TypeId FirstTableTypeId = 512;

extern u32** TypeTablePages;  // TypePageLimit() entries
extern u16 TypeTablePageCount;
extern u32 TypeIdsUsed;         // slots handed out, counted from slot 0
extern u16 TypeTableLastPageUsed;  // 4 per slot; 0x8000 full
// 0 COFF, 1 ELF with DWARF, 2 ELF with the vendor debug section.
extern i16 TypeRecordStyle;

// The slot of a table id (at least 512); null beyond the pages.
u32* TypeSlot(TypeId id);
// The record of a table id (its pool prefix), null when none.
u8* TypeRecordPtr(TypeId id);
// Adds a zero-filled page; 0, or 1 at the limit or without a page.
int GrowTypeTable();
void ResetTypeTable();
