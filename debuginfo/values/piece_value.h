// A variable in pieces (a double in two stack slots, or a slot and a
// register, a small structure over registers) read into a value of its
// own, and the members of such a structure.
#pragma once
#include "core/runtime/core_types.h"
#include "debuginfo/store/scope_records.h"
#include "debuginfo/types/value_record.h"

// The most bytes a value without a place holds.
constexpr u32 kPiecedBytes = 8;

// Reads every piece of a ScopePieces record in the selected frame into v:
// the value field holds its first word, the upper word field the second,
// and v has no place (it is read-only). false when its table is bad.
bool ReadPiecedValue(const ScopeRecord& record, ValueRecord* v);

// Whether integers of the type carry a sign (char, short, int, long long).
bool IsSignedIntegerType(TypeId type);

// The bytes of a value of the type that pieces describing its first
// coveredBytes leave undescribed (bit n: byte n, of the first kPiecedBytes).
u32 BytesBeyondPieces(TypeId type, u32 coveredBytes);
// Marks the value's undescribed bytes (bit n: byte n): a structure or
// array keeps the others, its members there without a value; any other
// value has none.
void MarkUndescribedBytes(ValueRecord* v, u32 unknown);

// A structure, union or small array read from its pieces (or computed):
// its bytes are in the value and upper word fields (at most 8), it has no
// place of its own; the base register field flags the bytes no piece gave
// (bit n: byte n), whose members have no value.
bool IsPiecedAggregate(const ValueRecord& v);
// The member at the offset of a pieced structure, of that type, taken from
// its bytes (read-only, without a place); bitField is the member's own bit
// field ((width << 8) | position), 0 none. false for a member outside the
// 8 bytes, or an array.
bool PiecedMember(const ValueRecord& owner, u32 offset, TypeId type, u32 bitField, ValueRecord* member);
