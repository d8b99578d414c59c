// A variable in pieces (a double in two stack slots, or a slot and a
// register, a small structure over registers) read into a value of its
// own, and the members of such a structure.
#pragma once
#include "core/runtime/core_types.h"
#include "debuginfo/store/scope_records.h"
#include "debuginfo/types/value_record.h"
#include "debuginfo/values/assembled_pieces.h"

// The most bytes a value without a place holds in its own fields.
constexpr u32 kPiecedBytes = 8;

// Reads every piece of a ScopePieces record in the selected frame into v
// (as SetAssembledValue makes it). false when its table is bad.
bool ReadPiecedValue(const ScopeRecord& record, ValueRecord* v);

// Whether the selected frame's bytes [address, address + size) can hold
// no variable, whatever a piece list says: a slot where its function saves
// a register of its caller, or, for an address counted from the frame
// (frameRelative), bytes below its stack pointer.
bool HoldsNoVariable(u32 address, u32 size, bool frameRelative);

// Whether integers of the type carry a sign (char, short, int, long long).
bool IsSignedIntegerType(TypeId type);

// Makes v a value without a place (read-only) of its type from the first
// 8 bytes of bits (cut to its size; a pointer's is the address it holds).
void SetPlacelessValue(ValueRecord* v, u64 bits);
// Makes v the value of its type that the pieces put together: a
// structure, union or array shows the members whose bytes are all known
// and "???" for the others; any other value has one only when all its
// bytes are known. Beyond kAssembledBytes nothing has a value.
void SetAssembledValue(ValueRecord* v, const AssembledPieces& a);

// A structure, union or array read from its pieces (or computed): it has
// no place of its own. One of at most 8 bytes holds them in the value and
// upper word fields, the base register field flagging the bytes no piece
// gave (bit n: byte n); a larger one holds in the value field the key of
// its kept bytes (FindAssembledPieces) and in the upper word field where
// its own bytes begin there.
bool IsPiecedAggregate(const ValueRecord& v);
// The member at the offset of a pieced structure, of that type, taken from
// its bytes (read-only, without a place); bitField is the member's own bit
// field ((width << 8) | position), 0 none. A member with a byte no piece
// gave has no value. false for a member outside the structure, or an array.
bool PiecedMember(const ValueRecord& owner, u32 offset, TypeId type, u32 bitField, ValueRecord* member);
// The bytes [offset, offset + count) of a pieced structure or array into
// out: false when one of them is not known (or lies outside it).
bool PiecedBytes(const ValueRecord& owner, u32 offset, u32 count, u8* out);
