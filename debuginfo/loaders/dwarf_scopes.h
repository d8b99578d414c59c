// Scope records from DWARF 2 entries: compilation units, functions,
// lexical blocks, variables and parameters, and the symbols' types.
#pragma once
#include "core/runtime/core_types.h"
#include <vector>

#include "debuginfo/loaders/dwarf_die.h"

void BeginDwarfScopes();
void EndDwarfScopes();
// A compilation unit's record; 0 or 3.
int BeginDwarfUnitScopes(const DwarfDie& die);
// The unit ends: 0 or 3.
int EndDwarfUnitScopes();
// A function (or an inlined body): its symbol's type, its block record and
// its frame base. *skipChildren asks to pass over its children (a function
// the linker dropped). 0, 2 or 3.
int AddDwarfFunction(const DwarfDie& die, bool inlined, bool* skipChildren);
// A lexical block with an address range; 0 or 3.
int AddDwarfBlock(const DwarfDie& die);
// The block record (1-based) an inlined body made is marked as one; the
// unit's end names it after its function.
void MarkDwarfInlinedBody(u32 block, u32 origin);
// The children of a function or block at depth ended: its variables whose
// place depends on the PC get their ranges now. 0 or 3.
int CloseDwarfScopeOwner(u32 depth);
// The code of a function, inlined body or block: [low, high), or, when
// ranges is not kDwarfAbsent, the pieces of that ".debug_ranges" list.
// block is its block record (1-based), 0 none. A range is half-open: one
// with low == high and a block (GCC's DWARF 2 marks where an inlined body
// begins so) holds no address, only the code nested in it that its block
// record takes in.
struct DwarfRange {
  u32 low, high;
  u32 ranges;
  u32 block;
};
// The type of a variable or parameter entry: kDwarfAbsent when it has
// none, 0 when the store is full.
u32 DwarfVariableType(const DwarfDie& die);
// A variable or parameter at nesting depth (1 = unit level), owned by the
// function, inlined body or block of that code (none at unit level): a
// location list gives it a place only inside that code, and one without a
// place is there without a value when its parent is that block
// (parentBlock, 0 otherwise). abstractOwner: the entry of the abstract
// function or block it belongs to (an inlined function's, which has no code
// of its own), kDwarfAbsent none: it is kept for the concrete copies of
// that entry. 0 or 3.
int AddDwarfVariable(const DwarfDie& die, u32 depth, DwarfRange owner, u32 abstractOwner = kDwarfAbsent,
                     u32 parentBlock = 0);
// A function, inlined body or block (its block record) that copies the
// abstract entry origin ended; referenced: the abstract variables that its
// own variables name. At the unit's end it takes the abstract entry's other
// variables: its statics with their places, the rest without a value.
void NoteDwarfConcreteScope(u32 block, u32 origin, DwarfRange code, std::vector<u32> referenced);
// The name an entry carries or takes from the declaration it refers to.
const char* DwarfEntryName(const DwarfDie& die);
// The name of the named entry read at the offset, null none.
const char* DwarfNameAtOffset(u32 offset);
