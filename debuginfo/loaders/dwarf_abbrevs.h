// The abbreviation table of one compilation unit: code -> tag, children
// flag and the unit's attribute and form pairs, decoded once.
#pragma once
#include "core/runtime/core_types.h"

struct DwarfAttributeSpec {
  u32 attribute;
  u32 form;
};

struct DwarfAbbrev {
  u32 tag;         // 0: the code is not defined
  bool children;
  u32 firstPair;   // index of its first (attribute, form) pair
  u32 specCount;
};

// Codes above this are a format error (the table is direct).
constexpr u32 kMaxAbbrevCode = 1u << 20;

// Decodes the table at offset of ".debug_abbrev". 0, or 2 when it is
// malformed (an unterminated list, a code out of range, the section's end).
int IndexDwarf2Abbrevs(const u8* section, u32 size, u32 offset, bool stopAtDescendingCode);
// The abbreviation of a code, null when the table has none.
const DwarfAbbrev* FindDwarf2Abbrev(u32 code);
const DwarfAttributeSpec* Dwarf2AbbrevSpecs(const DwarfAbbrev& abbrev);
// Frees the table's memory.
void ReleaseDwarf2Abbrevs();
