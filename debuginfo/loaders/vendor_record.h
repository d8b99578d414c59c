// One record of the vendor debug section ".vdebug" as the reader uses it:
// the 6-byte head and the attributes read into fixed fields.
#pragma once
#include <vector>

#include "core/runtime/core_types.h"

constexpr u32 kVdebugHeadSize = 6;
constexpr u32 kVdebugAbsent = 0xFFFFFFFFu;

struct VdebugRecord {
  u32 offset;
  u16 tag;
  u32 length;
  const char* name;   // from ".vdbstrtab", null none
  u32 location;       // kVdebugAbsent none
  u32 size;           // the size field, kVdebugAbsent none
  bool bitSize;       // the size came with code 29 (a member's bit size)
  i16 kind;           // 3 address, 4 frame, 5 register, 0 none
  u32 place;          // address, frame offset or register
  u32 baseRegister;
  u32 link;           // a function's parameter count
  u32 type;           // type id, 0 none
  u32 pointerLevels;
};

// The vendor sections of the load: ".vdebug", ".vdbstrtab", ".vline".
struct VdebugSectionData {
  std::vector<u8> debug, strings, lines;
};
extern VdebugSectionData VdebugSections;

// The value bytes of an attribute code; -1 beyond the table.
int VdebugValueSize(u32 code);
// Reads the record at offset of ".vdebug": 0, or 2 (a head or value past
// the section, a length below the head, a code beyond the table, a name
// outside the string table) or 3 (the type table is full).
int ReadVdebugRecord(u32 offset, VdebugRecord* record);
// ReadVdebugAttributes: the attributes of [from, end) into the record.
int ReadVdebugAttributes(u32 from, u32 end, VdebugRecord* record);
