// ValueClassCode and TypesEqual.
#include "debuginfo/types/value_class.h"

#include <cstring>

#include "core/runtime/abort_point.h"
#include "debuginfo/types/value_record.h"
#include "debuginfo/types/member_list.h"
#include "debuginfo/types/type_records.h"
#include "debuginfo/types/type_size.h"

// Sorts a value's type into one display code, and separately compares two types by structure.
// ValueClassCode resolves aliases, then loops through references, rewriting the value's type at
// each one, until a basic id or a record tag decides the code. It only ever sets ValueIsReference
// to true and writes EnumBaseType only for an enumeration, so both keep an earlier result until a
// caller resets them.
bool ValueIsReference = false;
u16 EnumBaseType = 0;

namespace {
bool IsCharByte(TypeId id) { return id == 0x80 || id == 0x84 || id == 0x00 || id == 0x04; }
}  // namespace

i32 ValueClassCode(ValueRecord* value) {
  TypeId id = ResolveType(value->type);
  for (int hops = 0;; ++hops) {
    if (IsBasicType(id) || id == 0) {
      if (id & BasicPointerBits) {
        const u32 nibble = id & 0x0F;
        return static_cast<i32>(id & 0x7F) + ((nibble == NibbleChar || nibble == NibbleUChar) ? ClassCodeString : 0);
      }
      return static_cast<i32>(id);
    }
    TypeRecordView record{};
    // A forward reference without a record is shown as void.
    if (!GetTypeRecord(id, &record)) return ClassVoid | BasicTypeMark;
    switch (record.data[0]) {
      case TagPointer: {
        const u8 qualifier = record.length > 1 ? record.data[1] : QualPointer;
        const TypeId target = ResolveType(RecordElementType(record));
        if (qualifier == QualReference) {
          // Checked before the type is replaced, so references that lead back to themselves end as
          // void instead of looping forever.
          if (hops >= TypeNestingLimit) return ClassVoid | BasicTypeMark;
          ValueIsReference = true;
          value->type = target;
          id = target;
          continue;
        }
        // A pointer to a character byte gives 0x100 | 0x40 = 0x140, any other pointer 0x40.
        return IsCharByte(target) ? ClassCodeString | ClassCodePointer : ClassCodePointer;
      }
      case TagArray:
      case TagStruct:
      case TagClass:
        return ClassCodeAggregate;
      case TagEnum:
        EnumBaseType = static_cast<u16>(RecordElementType(record));
        return ClassCodeEnum;
      case TagFunction:
        return ClassCodeFunction;
      case TagBitField:
        return ClassCodeBitField;
      default:
        InternalError();
    }
  }
}

int TypesEqual(TypeId a, TypeId b, int depth) {
  a = ResolveType(a);
  b = ResolveType(b);
  if (a == b) return 1;
  if (!IsTableType(a) || !IsTableType(b)) return 0;
  TypeRecordView ra{}, rb{};
  const bool hasA = GetTypeRecord(a, &ra), hasB = GetTypeRecord(b, &rb);
  // Two ids that both lack a record count as equal; one with and one without do not.
  if (!hasA || !hasB) return hasA == hasB;
  if (ra.length != rb.length || ra.data[0] != rb.data[0]) return 0;
  // Stops two separate copies of a self-referring structure from recursing forever; tag and record
  // length have already been compared at this depth.
  if (depth > 15) return 1;
  const u8* endA = ra.data + ra.length;
  const u8* endB = rb.data + rb.length;
  u32 lengthA = 0, lengthB = 0;
  switch (ra.data[0]) {
    case TagArray:
      GetTypeLength(ra.data, endA, &lengthA);
      GetTypeLength(rb.data, endB, &lengthB);
      return lengthA == lengthB && TypesEqual(RecordElementType(ra), RecordElementType(rb), depth + 1);
    case TagStruct:
    case TagClass: {
      GetTypeLength(ra.data, endA, &lengthA);
      GetTypeLength(rb.data, endB, &lengthB);
      MemberWalk wa{}, wb{};
      const bool listA = BeginMemberWalk(ra, &wa), listB = BeginMemberWalk(rb, &wb);
      if (lengthA != lengthB || listA != listB) return 0;
      if (!listA) return 1;
      if (wa.count != wb.count) return 0;
      MemberEntry ma{}, mb{};
      for (u32 i = 0; i < wa.count; ++i) {
        // Both walks advance before either result is tested, so they stay in step; lists that fail
        // at the same entry count as equal.
        const bool okA = NextMemberOf(&wa, &ma), okB = NextMemberOf(&wb, &mb);
        if (!okA || !okB) return okA == okB;
        // Only the entry code and the type decide; member names and offsets are not compared.
        if (ma.code != mb.code || !TypesEqual(ma.type, mb.type, depth + 1)) return 0;
      }
      return 1;
    }
    case TagPointer:
      // The record lengths are equal by now, so checking one of them covers reading the qualifier
      // of both.
      return ra.length > 1 && ra.data[1] == rb.data[1] && TypesEqual(RecordElementType(ra), RecordElementType(rb), depth + 1);
    // Enumerations, functions and bit-field types are equal once tag and record length agree.
    default:
      return 1;
  }
}
