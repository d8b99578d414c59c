// Type records of DWARF 1 entries: structure members, and enumerations with
// their element lists.
#pragma once
#include <vector>

#include "core/runtime/core_types.h"
#include "debuginfo/loaders/dwarf1_entry.h"

// A member or base class at the end of a structure record; a virtual
// member, or one past the record's capacity, is left out.
void AppendDwarf1Member(const Dwarf1Entry& e, std::vector<u8>& record, u32* count);
// The enumeration's record from its element list: 0, 2 (a byte size other
// than 1, 2 or 4, a cut element) or 3.
int StoreDwarf1Enumeration(const Dwarf1Entry& e);
