// The byte-coded type records of the TypeTable: tags, operand codes, the
// length field and member lists, and the operations that build and read them.
#pragma once
#include "core/runtime/core_types.h"
#include "debuginfo/store/type_table.h"
#include "debuginfo/types/basic_types.h"

// Record tags.
enum TypeTag : u8 {
  TagAlias = 0x83,
  TagArray = 0x78,      // 'x'
  TagPointer = 0x7A,    // 'z'
  TagStruct = 0x79,     // 'y' (a union by the union rule)
  TagClass = 0x7C,      // '|'
  TagEnum = 0x7B,       // '{'
  TagFunction = 0x75,   // 'u'
  TagBitField = 0x5C,
};

// Operand codes.
enum TypeOperand : u8 {
  OpName = 0x82,
  OpType = 0x83,
  OpBaseClass = 0xA1,
  OpVirtualBase = 0xA2,
  OpNameHandle = 0xA0,
  OpValue16 = 0x85,
  OpValue16Alt = 0x89,
  OpValue32 = 0x86,
  OpValue32Alt = 0x8A,
  OpValue8 = 0x88,
  OpOffset32 = 0x90,
  OpBitPlacement = 0x5C,
  OpStaticPlacement = 0x5D,
};

// Pointer qualifiers: a 4-byte pointer, a reference; any other value above
// 0x73 is a 2-byte pointer.
constexpr u8 QualPointer = 0x73;
constexpr u8 QualReference = 0x75;

// Ids below this are never handed out: the first page starts with 32 slots
// counted as used.
constexpr TypeId FirstRecordTypeId = 544;

// The bytes of a table id's record (tag first); false when the id has no
// record (a basic id, a reserved id, or a forward reference never filled).
struct TypeRecordView {
  const u8* data;
  u32 length;
};
bool GetTypeRecord(TypeId id, TypeRecordView* out);

// Stores the record under the next id; 0 (and ErrorWord -1) when the table
// or the pool is full.
TypeId AddTypeRecord(const u8* record, u32 length);
// {0x7A, qualifier, 0x83, target}.
TypeId MakePointerType(TypeId target, u8 qualifier);
// {0x78, length field, 0x83, element}; the length in the unit that
// TypeRecordStyle gives.
TypeId MakeArrayType(TypeId element, u32 length);

// Writes a length field (1, 3 or 5 bytes); the bytes written.
u32 PutTypeLength(u8* out, u32 length);
// Reads the length field after the tag; the offset past it counted from the
// tag (2, 4 or 6), 0 when the record is too short.
u32 GetTypeLength(const u8* record, const u8* end, u32* length);

// Member lists. BeginMemberList reads the member count and the tag name of
// a structure, class or union record and sets the cursors (equal for the
// interleaved layout); 0 when the tag name is missing.
extern const u8* MemberTypeCursor;
extern const u8* MemberNameCursor;
extern const u8* MemberListEnd;
extern bool MemberListInterleaved;
u32 BeginMemberList(const u8* record, const u8* end);
// Past a 0x83, 0xA1 or 0xA2 operand; unchanged otherwise.
const u8* SkipTypeOperand(const u8* p, const u8* end);
// Past a name operand and its placement; unchanged when p is at no name.
const u8* SkipMemberPlacement(const u8* p, const u8* end);

// One entry of a member list, decoded.
enum MemberPlacement : u8 { PlaceOffset, PlaceBitField, PlaceStatic };
struct MemberEntry {
  u8 code;  // OpType, OpBaseClass or OpVirtualBase
  TypeId type;
  const char* name;  // not terminated
  u32 nameLength;
  MemberPlacement placement;
  u32 offset;
  u32 bitField;  // (first << 8) | second of a bit-field placement
  const char* className;  // a static member's class name, not terminated
  u32 classNameLength;
};
// Decodes the entry at the cursors and advances them; false at a damaged
// entry.
bool NextMember(MemberEntry* entry);

// The tag name of a structure, class or enumeration record (not
// terminated); false when it has none.
bool RecordTagName(const TypeRecordView& record, const char** name, u32* length);
// The typedef name that an alias record carries after its type reference
// (not terminated); false when it has none.
bool RecordAliasName(const TypeRecordView& record, const char** name, u32* length);
// Whether a 'y' record is a union: more than one member and all of them at
// byte offset 0.
bool IsUnionRecord(const TypeRecordView& record);
// Whether a record is a pointer's (a reference is none).
inline bool IsPointerRecord(const TypeRecordView& record) {
  return record.data[0] == TagPointer && record.length > 1 && record.data[1] != QualReference;
}
// A record's first type reference after the tag's fixed operands: the
// element of an array, the target of a pointer, the aliased type.
TypeId RecordElementType(const TypeRecordView& record);
