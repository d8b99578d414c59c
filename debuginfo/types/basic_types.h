// The basic types coded in a TypeId below 256: base nibble, pointer bits,
// sizes, names and the class numbers that casts and displays use.
#pragma once
#include "core/runtime/core_types.h"

using TypeId = u32;

constexpr TypeId NoType = 0;
// The evaluator's type of a number without a type.
constexpr TypeId UntypedNumber = 0xFFFFFFFFu;
// The evaluator's bare int and unsigned int.
constexpr TypeId IntType = 2;
constexpr TypeId UnsignedIntType = 6;
// Bits of a basic id: either pointer bit makes a pointer to the base type;
// 0x80 keeps char (nibble 0) apart from no type.
constexpr u32 BasicPointerBits = 0x60;
constexpr u32 BasicTypeMark = 0x80;
// Dereferencing a basic pointer clears its pointer bits.
constexpr u32 BasicTargetMask = 0x9F;

enum BasicNibble : u8 {
  NibbleChar = 0, NibbleShort = 1, NibbleInt = 2, NibbleLongLong = 3,
  NibbleUChar = 4, NibbleUShort = 5, NibbleUInt = 6, NibbleULongLong = 7,
  NibbleFloat = 8, NibbleDouble = 9, NibbleBool = 14, NibbleVoid = 15,
};

// Class numbers of the basic types (0 marks an unused nibble).
enum TypeClass : u8 {
  ClassNone = 0, ClassVoid = 1, ClassChar = 2, ClassBool = 3, ClassShort = 4,
  ClassInt = 6, ClassLongLong = 7, ClassUChar = 8, ClassUShort = 10,
  ClassUInt = 12, ClassULongLong = 13, ClassFloat = 14, ClassDouble = 15,
};

inline bool IsBasicType(TypeId id) { return id >= 1 && id <= 255; }
inline bool IsTableType(TypeId id) { return id >= 512 && id != UntypedNumber; }
inline bool IsBasicPointer(TypeId id) { return IsBasicType(id) && (id & BasicPointerBits) != 0; }

// Size in bytes of a base nibble (0 for the unused ones and void).
u32 BasicNibbleSize(u32 nibble);
// The C name of a base nibble ("" for the unnamed ones).
const char* BasicNibbleName(u32 nibble);
// The class of a basic type byte; message 114 for an unused nibble.
u32 BasicTypeClass(u32 typeByte);
// 0x80 | the first nibble of that class; 0x81 for class 0 or an unknown one.
u32 ClassToBasicType(u32 typeClass);
