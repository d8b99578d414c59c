// Type records built from DWARF 2 entries in the type language: base,
// pointer, typedef, qualifier, function, array, structure, union, class and
// enumeration types, with their members and enumerators.
#pragma once
#include <vector>

#include "core/runtime/core_types.h"
#include "debuginfo/loaders/dwarf_die.h"

// Basic type ids (the readers set bit 0x80).
constexpr u8 kBasicChar = 0x80, kBasicShort = 0x81, kBasicInt = 0x82, kBasicLongLong = 0x83, kBasicUchar = 0x84,
             kBasicUshort = 0x85, kBasicUint = 0x86, kBasicUlongLong = 0x87, kBasicFloat = 0x88, kBasicDouble = 0x89,
             kBasicBool = 0x8E, kBasicVoid = 0x8F;

// The basic type of a DW_TAG_base_type (encoding, byte size); 0 for one
// this reader does not map.
u8 DwarfBasicType(u32 encoding, u32 byteSize);

// An open entry whose record is finished when its children end.
struct DwarfOpenRecord {
  u32 tag;
  u32 offset;
  u32 elementTypeRef;
  const u32* dimensions;
  u32 dimensionCount;
  u32 parameterCount;
  std::vector<u8>* record;
  u32 memberCount;
  bool open;
};

// Starts the record of an entry with children (structure, union, class,
// enumeration, function); false when the entry builds none this way.
bool BeginDwarfRecord(const DwarfDie& die, std::vector<u8>& record);
// Appends a member or base class, or an enumerator: 0, or 2 past the
// record's capacity.
int AppendDwarfMember(const DwarfDie& die, std::vector<u8>& record, u32* count);
int AppendDwarfEnumerator(const DwarfDie& die, std::vector<u8>& record, u32* count);
// Stores the record when the entry's children end: 0, 2 or 3.
int FinishDwarfEntry(const DwarfOpenRecord& open);
// Types of entries complete in themselves (and of childless aggregates):
// 0 or 3; entries that make no type pass.
int StoreDwarfSimpleType(const DwarfDie& die);
// The type id an entry's DW_AT_type names; void for none.
u32 DwarfReferencedType(u32 typeRef);
