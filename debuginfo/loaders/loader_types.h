// What every debug reader shares to build types: the offset-to-type map,
// loader type ids and records, and the small record encoders.
#pragma once
#include "core/runtime/core_types.h"
#include "debuginfo/store/string_pool.h"

// The loaders' next type index (id = index + 512).
extern u32 NextLoaderTypeIndex;
// Offsets of the current DWARF 2 unit (slots are relative to its start).
extern u32 OffsetMapUnitStart;

// Makes sure the map has zero-filled pages for slots 0 .. count - 1; 0, or
// 3 when its limit is reached or no page is left.
int AllocOffsetTypeMap(u32 slotCount);
// Drops the map's pages from use (the pages stay with the store).
void ClearOffsetTypeMap();
// The slot for a debug-information offset, null beyond the map.
u32* OffsetTypeSlot(u32 offset);
// The divisor that reduces offsets to slots for the reader now running
// (0: by the format, as OffsetTypeSlot says); set before AllocOffsetTypeMap.
extern u32 OffsetMapDivisor;
// The slot of a type defined or referred to at an offset, claimed for that
// offset: null (a format error) beyond the map, or when another offset
// already holds the slot (records closer together than the divisor).
u32* ClaimOffsetTypeSlot(u32 offset);
// 0, or 3 when full: one more used type id.
int NextLoaderTypeId();
// Appends record bytes [start, end) to the entry handle (a new one when
// 0) and stores the entry in the slot of type index + 512; 0, or 3.
int StoreLoaderType(u32 typeIndex, const u8* end, const u8* start, PoolHandle handle);
// Writes 0x88 u8, 0x89 u16 or 0x90 u32; the bytes written.
u32 EncodeLengthOperand(u8* out, u32 value);
// A length byte and the characters (at most 255, cut); the bytes written.
u32 PutCountedName(u8* out, const char* text);
// Gives a global symbol its type; the type id when a needed add failed,
// else 0.
u32 SetSymbolType(u32 type, u32 address, const char* name);
// Gives the type to the symbol at the address that the source name names
// (with or without the compiler's leading underscore), so that a variable
// sharing its address with linker symbols keeps it; any symbol there when
// none has that name.
void SetSymbolTypeAt(u32 type, u32 address, const char* sourceName);
