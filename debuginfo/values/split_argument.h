// An argument that GCC's call left partly in the argument registers (up to
// r9) and partly in the first stack words, as a value.
#pragma once
#include "core/runtime/core_types.h"
#include "debuginfo/types/value_record.h"

constexpr u32 kLastArgumentRegister = 9;

// The value of its type whose first words are in firstRegister to r9 and
// the others from stackAddress on: one of at most 8 bytes is read into the
// value (it has no place: read-only); a larger one (a structure) becomes a
// register structure of the kind KindSplitArgument, whose members
// PlaceRegisterMember finds in the register or stack word that holds them.
void MakeSplitArgument(ValueRecord* v, u32 firstRegister, u32 stackAddress);
// A member at the offset of such a structure: in a register (false: the
// register structure's rule places it) or, true, on the stack, or read into
// the value where it starts in r9 and ends on the stack (an 8-byte member
// that starts on a word), or no value (any other one that does).
bool PlaceSplitMember(const ValueRecord& owner, u32 offset, u32 size, u32 bitField, ValueRecord* member);
