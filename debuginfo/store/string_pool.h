// The string pool: length-prefixed entries and reservations in 32 KB pool
// pages, addressed by PoolHandle (page << 16 | offset); handle 0 is none.
#pragma once
#include "core/runtime/core_types.h"

using PoolHandle = u32;

extern u8** PoolPages;       // PoolPageLimit() entries
extern u16 PoolPageCount;
extern u16 PoolPageUsed;     // bytes used in the newest page; 0x8000 full
// The largest entry length.
constexpr u32 PoolEntryMax = 32767;

// With data: a new entry of length bytes (prefix and copy); without data:
// length bytes reserved without prefix. 0 when the pool is full.
PoolHandle PoolAdd(u32 length, const void* data);
// Appends bytes to an entry with a two-byte prefix (handle 0 makes a new
// entry); the handle may move. 0 when refused or full.
PoolHandle PoolAppend(PoolHandle handle, u32 length, const void* data);
// One entry of up to 32767 bytes, appended in pieces; 0 when full.
PoolHandle PoolStoreBlock(u32 length, const void* data);
// The entry's prefix (or a reservation's first byte); null for a handle
// that names no pool page.
u8* PoolPtr(PoolHandle handle);
// The data behind a prefix and its length.
u8* PoolEntry(u8* prefix, u32* length);
// Copies the entry's data into buffer (at most size bytes); its length.
u32 PoolEntryText(PoolHandle handle, void* buffer, u32 size);
// Opens the pool after a reset: the 4096-byte block at handle 0.
void ResetStringPool();
