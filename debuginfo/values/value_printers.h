// The printers behind FormatValue, one per kind of value; shared by the
// value formatting's own files only.
#pragma once
#include "core/runtime/core_types.h"
#include "debuginfo/types/value_record.h"
#include "debuginfo/types/type_records.h"

// Where a value lives, as FormatValue found it.
struct ValuePlace {
  u32 address;
  u32 registerValue;
  bool isRegister;
};

// One character as the displays show it; returns its printed width.
u32 PrintEscapedChar(u8 c);
// A quoted string at the address: count 0 ends at a NUL, otherwise after
// count bytes. Stops without the closing quote when the line is full or a
// read fails.
void PrintTargetString(u32 address, u32 count);
// A quoted string of count bytes that have no place (a value in pieces).
void PrintByteString(const u8* bytes, u32 count);
// A scalar of the basic class (a bit field's raw bits already in place).
void PrintScalar(const ValueRecord& v, u32 typeClass, const ValuePlace& place, i16 mode);
// An enumeration's value by its enumerators.
void PrintEnum(TypeId enumType, u32 value, i16 mode);
// '*' or '@' and the address (a char pointer's string after it); in the
// fetch mode the address goes to the evaluator.
void PrintPointer(const ValueRecord& v, i32 typeClass, const ValuePlace& place, i16 mode);
// The compact bodies of arrays and structures.
void PrintArray(const ValueRecord& v, const TypeRecordView& record, const ValuePlace& place);
void PrintStruct(const ValueRecord& v, const TypeRecordView& record, const ValuePlace& place);
// Claims InspectSource for a scalar, enumeration or function when unset.
void ClaimScalarSource(const ValueRecord& v);
