// Types of the DWARF 1 and vendor readers (the fundamental-type table, type
// ids kept in the offset-to-type map, pointer levels), and the record bytes
// and heads that every reader writes.
#pragma once
#include <vector>

#include "core/runtime/core_types.h"

// The basic type id of a fundamental-type number (0x80 above the table).
u8 FundamentalType(u32 index);
// The type id of the record at a debug-information offset, given a new one
// on first use; 0 with *error 2 (the slot is outside the map or taken by a
// nearer record) or 3 (the table is full).
u32 MappedTypeId(u32 offset, int* error);
// Stores a record under the id of an offset, or under a new id: 0, 2 or 3
// (StoreNewType answers the id, 0 when full).
int StoreMappedType(u32 offset, const std::vector<u8>& record);
u32 StoreNewType(const std::vector<u8>& record);
// count pointer levels {0x7A, 0x73, 0x83, type}, each under a new id: the
// outermost id, 0x82 when the table is full.
u32 MakePointerTypes(u32 count, u32 type);

// Record bytes.
void PutRecordU8(std::vector<u8>& r, u32 v);
void PutRecordU16(std::vector<u8>& r, u32 v);
void PutRecordU32(std::vector<u8>& r, u32 v);
// A code byte and a u32 type id.
void PutTypeOperand(std::vector<u8>& r, u8 code, u32 id);
// An array or structure length field: below 32 one byte (length << 3),
// then 0x85 u16, else 0x86 u32.
void PutLengthField(std::vector<u8>& r, u32 length);
// 0x82 and a counted name (cut at 255).
void PutRecordName(std::vector<u8>& r, const char* name);
// 0x88 u8, 0x89 u16 or 0x90 u32.
void PutLengthValue(std::vector<u8>& r, u32 value);
// The member count behind a structure record's length field.
void WriteRecordMemberCount(std::vector<u8>& r, u32 count);

// Record heads every reader writes alike.
// {0x79 (0x7C for a class), length field, 0x85, member count 0, name}:
// WriteRecordMemberCount fills the count when the members are read.
void PutStructureHead(std::vector<u8>& r, bool isClass, u32 byteSize, const char* name);
// {0x75, 0x80, 0x83 return type, 'd', parameter count}.
void PutFunctionHead(std::vector<u8>& r, u32 returnType, u32 parameterCount);
// A bit field's place: {0x5C, 0x90 and the byte offset of its word unless
// 0, width, first bit}.
void PutBitPlacement(std::vector<u8>& r, u32 offset, u32 width, u32 bit);
