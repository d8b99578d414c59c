// One DWARF 1 entry of ".debug" as the reader uses it: its attributes read
// into fixed fields, with the absent ones marked.
#pragma once
#include "core/runtime/core_types.h"
#include "debuginfo/loaders/dwarf_cursor.h"

constexpr u32 kDwarf1Absent = 0xFFFFFFFFu;

struct Dwarf1Entry {
  u32 offset;   // in ".debug"
  u32 length;
  u16 tag;
  u32 sibling;  // kDwarf1Absent none
  const char* name;
  // Place: kind 3 address, 4 frame offset, 5 register; 0 none.
  i16 kind;
  u32 location;
  bool emptyLocation;  // a location attribute with no operations
  u32 type;            // type id, 0 none
  u32 byteSize, bitOffset, bitSize;  // kDwarf1Absent none
  u32 nameField;       // a 4-byte value of another attribute (const_value, bit_size)
  bool hasNameField;
  u32 stmtList;
  u32 lowPc, highPc;   // kDwarf1Absent none
  u32 bodyEnd;         // kDwarf1Absent none
  const u8* elementList;
  u32 elementListLength;
  bool isVirtual;
  bool hasOrigin;
};

// Reads the attributes in [cursor, end) into the entry: 0, 2 (a bad form,
// a value past the entry, a bad location, subscript or type) or 3 (the
// type table is full). Types the attributes make are stored on the way.
int ReadDwarf1Attributes(DwarfCursor& c, u32 end, Dwarf1Entry* entry);
// The location operations of a block: 0, or 2 for a bad operation.
int DecodeDwarf1Location(const u8* block, u32 length, Dwarf1Entry* entry);
// A modified fundamental or user-defined type (mod_fund_type, mod_u_d_type):
// the type id, 0 with *error set.
u32 ReadDwarf1Type(const u8* block, u32 length, bool userDefined, int* error);
// subscr_data: the array's records; the outermost under the entry's own
// slot. The type id, 0 with *error set.
u32 ReadDwarf1Subscripts(const u8* block, u32 length, u32 entryOffset, int* error);

// The version of the first producer text, a × 0x10000 + b × 0x100 + c.
extern u32 Dwarf1ProducerVersion;
