// Structure, union and enumeration definitions of the COFF symbol table
// (a tag, its members, the end of structure) and typedefs, as type records.
#pragma once
#include "core/runtime/core_types.h"
#include "debuginfo/loaders/coff_format.h"

// Reads the definition whose tag symbol is at index up to its end of
// structure and stores its record under the tag's slot; *next is the index
// behind the end symbol. 0, 2 when the definition has no end (another tag,
// a file or the table's end comes first) or a member is damaged, 3 full.
int ReadCoffTagDefinition(u32 index, u32* next);
// A typedef: {0x83, type} under a new type id that the symbol's slot takes.
int ReadCoffTypedef(const CoffSymbol& symbol);
// True for the member classes and the end of structure, which only a
// definition may hold.
bool IsCoffMemberClass(u8 storageClass);
