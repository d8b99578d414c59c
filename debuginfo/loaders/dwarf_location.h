// DWARF location expressions and ".debug_loc" lists: decoding an
// expression into a place, choosing a list's entry by the PC, and the frame
// base of the function that holds a PC.
#pragma once
#include "core/runtime/core_types.h"
#include "debuginfo/loaders/dwarf_die.h"

// Decodes an expression: 0 and the place (a plain one, or an expression to
// compute when the variable is read, DwarfLocationComputed), 1 when it holds
// an operation this reader does not evaluate or is empty (the variable has
// no value there), 2 when an operand runs past the block's end.
int DecodeDwarf2Location(const u8* expression, u32 length, DwarfLocation* out);
// A structure member's offset from its data_member_location expression
// (DW_OP_plus_uconst, or constants added to the structure's address, which
// counts as 0): false when it is none such.
bool DecodeDwarf2MemberOffset(const u8* expression, u32 length, u32* offset);
// The place a ".debug_loc" list gives at pc (entries relative to the
// unit's base address): 0, or 1 when no entry covers the PC or the list is
// malformed or unusable there.
int Dwarf2LocationAt(u32 listOffset, u32 unitBase, u32 pc, DwarfLocation* out);
// The base address of a list's entries. They count from the unit's base
// address, except where GCC put a unit's functions in several sections
// (main in .text.startup): under strict DWARF 2 the unit then gives only its
// .text range and the lists hold absolute addresses (base 0). A list whose
// entries all lie in their owner's range [ownerLow, ownerHigh) one way
// only takes that base; when both fit, preferAbsolute (the unit is known to
// have functions outside its range) decides.
u32 Dwarf2ListBase(u32 listOffset, u32 unitBase, u32 ownerLow, u32 ownerHigh, bool preferAbsolute);

// The functions whose frame base the reader kept, for Dwarf2FrameBaseAt.
void AddDwarf2FrameBase(u32 lowPc, u32 highPc, u32 unitBase, const DwarfLocation& frameBase, bool preferAbsolute);
void ClearDwarf2FrameBases();
void SortDwarf2FrameBases();
// The frame base of the function holding pc with the given registers
// (r[0..31]): 0 and the value, or 1 when it is unknown there.
int Dwarf2FrameBaseAt(u32 pc, const u32* registers, u32* value);
// The place of a variable at pc with its frame-base offset resolved
// against the registers: for a list the entry that covers pc; 0, or 1 when
// it has no place there.
int Dwarf2PlaceAt(const DwarfLocation& location, u32 unitBase, u32 pc, DwarfLocation* out);
