// The display class of a value's type, and the structural equality of two
// types.
#pragma once
#include "debuginfo/types/basic_types.h"

struct ValueRecord;

// Class codes beyond the basic ids.
constexpr i32 ClassCodeFunction = -1;
constexpr i32 ClassCodeEnum = -2;
constexpr i32 ClassCodeAggregate = 0xC0;
constexpr i32 ClassCodePointer = 0x40;
constexpr i32 ClassCodeString = 0x100;
constexpr i32 ClassCodeBitField = 0x86;

// Set by ValueClassCode: the value's type was a reference (the type id is
// replaced by the referenced type), and an enumeration's base type (low 16
// bits, 0 without one).
extern bool ValueIsReference;
extern u16 EnumBaseType;

i32 ValueClassCode(ValueRecord* value);
// Structural equality; records nested deeper than 15 count as equal.
int TypesEqual(TypeId a, TypeId b, int depth);
