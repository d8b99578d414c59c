// DWARF location expressions and ".debug_loc" lists: decoding an
// expression into a place, choosing a list's entry by the PC, and the frame
// base of the function that holds a PC.
#pragma once
#include "core/runtime/core_types.h"
#include "debuginfo/loaders/dwarf_die.h"

// Decodes an expression: 0 and the place, or 1 when it holds an operation
// this reader cannot use (the entry then has no location).
int DecodeDwarf2Location(const u8* expression, u32 length, DwarfLocation* out);
// The place a ".debug_loc" list gives at pc (entries relative to the
// unit's base address): 0, or 1 when no entry covers the PC or the list is
// malformed or unusable there.
int Dwarf2LocationAt(u32 listOffset, u32 unitBase, u32 pc, DwarfLocation* out);

// The functions whose frame base the reader kept, for Dwarf2FrameBaseAt.
void AddDwarf2FrameBase(u32 lowPc, u32 highPc, u32 unitBase, const DwarfLocation& frameBase);
void ClearDwarf2FrameBases();
void SortDwarf2FrameBases();
// The frame base of the function holding pc with the given registers
// (r[0..31]): 0 and the value, or 1 when it is unknown there.
int Dwarf2FrameBaseAt(u32 pc, const u32* registers, u32* value);
// The place of a variable at pc with its frame-base offset resolved
// against the registers: for a list the entry that covers pc; 0, or 1 when
// it has no place there.
int Dwarf2PlaceAt(const DwarfLocation& location, u32 unitBase, u32 pc, DwarfLocation* out);
