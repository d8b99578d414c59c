// Where a typed value lives and how it is read and written: the address of
// a located value, the selected frame's registers, the write-back of
// assignments.
#pragma once
#include "core/runtime/core_types.h"
#include "debuginfo/types/value_record.h"

// The address of a located value; for a register variable 0, with the
// register's value and *isRegister set.
u32 ValueAddress(const ValueRecord* value, u32* registerValue, int* isRegister);
// Writes the source's value to the destination's location: 0 written,
// 1 not assignable (no location, an aggregate, an enumeration, a function,
// a floating-point type). An 8-byte destination takes the source's upper
// word too (the caller converts the value to its type). The destination's
// value field takes the value as stored. A memory write that does not read
// back abandons the command with message 8.
int AssignValue(ValueRecord* destination, const ValueRecord* source);

// A value cut to 1 or 2 bytes, sign- or zero-extended to a word; a word
// (any other size) unchanged.
u32 NarrowValue(u32 value, u32 size, bool isSigned);

// Registers of the selected frame (32 is the PC).
u32 ReadFrameRegister(u32 number);
// Whether the selected frame knows the register's value: a caller's
// register that a callee changed without saving it is not known there.
bool FrameRegisterKnown(u32 number);
// A value whose place is a register the selected frame does not know (or
// counts from one) has no value there: it becomes LocNoValue.
void DropUnknownRegisterPlace(ValueRecord* v);
// The register that holds the second word of an 8-byte value kept in
// registers: the one its place names (a value in two pieces), else the
// next register.
u32 SecondWordRegister(const ValueRecord& value);
// A member at the offset of a structure kept in registers (GCC -O2): the
// register of its word, a part of a word as a bit field of that register.
// bitField is the member's own bit field ((width << 8) | position), 0 none.
void PlaceRegisterMember(const ValueRecord& owner, u32 offset, u32 size, u32 bitField, ValueRecord* member);
void WriteFrameRegister(u32 number, u32 value);
// The base address that frame-relative variables count from.
u32 SelectedFrameBase();
// Stack word n above the current function's stack pointer; false when the
// frame has no such word.
bool ReadStackWord(u32 n, u32* value);
