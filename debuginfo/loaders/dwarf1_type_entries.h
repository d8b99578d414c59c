// Type records of DWARF 1 entries: structure heads and members, enumerations
// with their element lists, function types.
#pragma once
#include <vector>

#include "core/runtime/core_types.h"
#include "debuginfo/loaders/dwarf1_entry.h"

// {0x79 (0x7C for a class), length field, 0x85, member count, name}.
std::vector<u8> Dwarf1StructureHead(const Dwarf1Entry& e, bool isClass);
// A member or base class at the end of a structure record; a virtual
// member, or one past the record's capacity, is left out.
void AppendDwarf1Member(const Dwarf1Entry& e, std::vector<u8>& record, u32* count);
// {0x75, 0x80, 0x83 return type, 'd', parameter count}.
std::vector<u8> Dwarf1FunctionType(const Dwarf1Entry& e);
// The enumeration's record from its element list: 0, 2 (a byte size other
// than 1, 2 or 4, a cut element) or 3.
int StoreDwarf1Enumeration(const Dwarf1Entry& e);
