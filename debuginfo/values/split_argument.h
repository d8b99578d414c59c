// An argument that GCC's call left partly in the argument registers (up to
// r9) and partly in the first stack words, as a value: where the call left
// it, or in the function's frame home of it.
#pragma once
#include "core/runtime/core_types.h"
#include "debuginfo/store/split_argument_home.h"
#include "debuginfo/types/value_record.h"

constexpr u32 kLastArgumentRegister = 9;

// The value of its type whose first words are in firstRegister to r9 and
// the others from stackAddress on: one of at most 8 bytes is read into the
// value (it has no place: read-only); a larger one (a structure) becomes a
// register structure of the kind KindSplitArgument, whose members
// PlaceRegisterMember finds in the register or stack word that holds them.
void MakeSplitArgument(ValueRecord* v, u32 firstRegister, u32 stackAddress);
// The value v (read from the parameter's record) as far as the home holds
// it: a value none of whose register words is missing stays; a scalar
// with one missing has no value; a structure with one missing becomes a
// structure at the home of the kind KindSplitArgument (LocAbsolute, the
// upper word field holding the register words' count << 8 and the missing
// ones' bits), whose members in a missing word have no value.
void KeepStoredHomeWords(ValueRecord* v, const SplitArgumentHome& home);
// A member at the offset of such a structure: in a register (false: the
// register structure's rule places it) or, true, on the stack, or read into
// the value where it starts in r9 and ends on the stack (an 8-byte member
// that starts on a word), or no value (any other one that does); in the
// home, true: at its place there, or no value where a word of it is
// missing.
bool PlaceSplitMember(const ValueRecord& owner, u32 offset, u32 size, u32 bitField, ValueRecord* member);
