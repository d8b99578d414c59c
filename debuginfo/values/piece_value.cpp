// Reading a variable whose pieces lie in registers and memory, and the
// members of a structure read that way.
#include "debuginfo/values/piece_value.h"

#include "core/target/target_memory.h"
#include "debuginfo/types/type_records.h"
#include "debuginfo/types/type_size.h"
#include "debuginfo/types/value_class.h"
#include "debuginfo/values/bit_field.h"
#include "debuginfo/values/value_access.h"

bool IsSignedIntegerType(TypeId type) {
  const TypeId t = ResolveType(type);
  if (!IsBasicType(t) || (t & BasicPointerBits)) return false;
  const u32 nibble = t & 0x0F;
  return nibble == NibbleChar || nibble == NibbleShort || nibble == NibbleInt || nibble == NibbleLongLong;
}

u32 BytesBeyondPieces(TypeId type, u32 coveredBytes) {
  u32 size = TypeSize(type);
  if (size > kPiecedBytes) size = kPiecedBytes;
  if (coveredBytes >= size) return 0;
  return ((1u << size) - 1) & ~((1u << coveredBytes) - 1);
}

void MarkUndescribedBytes(ValueRecord* v, u32 unknown) {
  if (unknown == 0) return;
  if (IsPiecedAggregate(*v)) {
    v->baseRegister = unknown;
    return;
  }
  v->kind = LocNoValue;
  v->value = v->high = 0;
}

bool ReadPiecedValue(const ScopeRecord& record, ValueRecord* v) {
  ScopePieceTable table{};
  if (!LoadScopePieces(record, &table)) return false;
  u64 whole = 0;
  u32 shift = 0;
  u32 unknown = 0;  // the bytes of pieces in registers the selected frame does not know
  for (u32 i = 0; i < table.count; ++i) {
    const ScopePiece& p = table.pieces[i];
    ValueRecord place{};
    place.kind = static_cast<u16>(p.kind);
    place.location = p.location;
    place.baseRegister = p.baseRegister;
    DropUnknownRegisterPlace(&place);  // a piece is at most a word: its type does not matter
    if (IsNoValue(place)) {
      if (shift < 64) unknown |= ((1u << p.size) - 1) << (shift / 8);
      shift += 8u * p.size;
      continue;
    }
    u32 registerValue = 0;
    int isRegister = 0;
    const u32 address = ValueAddress(&place, &registerValue, &isRegister);
    u32 word = registerValue;
    if (!isRegister) {
      word = p.size == 1 ? ReadTargetByte(address) : p.size == 2 ? ReadTargetHalf(address) : ReadTargetWord(address);
    }
    if (p.size < 4) word &= (1u << (8 * p.size)) - 1;
    if (shift < 64) whole |= static_cast<u64>(word) << shift;
    shift += 8u * p.size;
  }
  v->kind = KindValue | LocNone;
  v->location = 0;
  v->baseRegister = 0;
  v->value = static_cast<u32>(whole);
  v->high = static_cast<u32>(whole >> 32);
  // Bytes no register gave, and bytes behind the last piece, are not known:
  // a structure or array shows the rest, anything else has no value.
  MarkUndescribedBytes(v, (unknown & 0xFFu) | BytesBeyondPieces(v->type, shift / 8));
  return true;
}

bool IsPiecedAggregate(const ValueRecord& v) {
  if (LocationOf(v) != LocNone || !HasValue(v)) return false;
  TypeRecordView record{};
  if (!GetTypeRecord(ResolveType(v.type), &record)) return false;
  if (record.data[0] == TagArray) return !HasAddress(v) && TypeSize(v.type) <= kPiecedBytes;
  return record.data[0] == TagStruct || record.data[0] == TagClass;
}

bool PiecedMember(const ValueRecord& owner, u32 offset, TypeId type, u32 bitField, ValueRecord* member) {
  const u32 size = TypeSize(type);
  const u32 width = bitField >> 8 & 0xFF;
  const u32 bits = bitField != 0 ? (bitField & 31) + width : size * 8;
  if (offset >= kPiecedBytes || bits == 0 || bits > (kPiecedBytes - offset) * 8) return false;
  const u64 bytes = (static_cast<u64>(owner.high) << 32 | owner.value) >> (8 * offset);
  *member = ValueRecord{};
  member->type = type;
  const u32 spanned = (bits + 7) / 8;
  if (owner.baseRegister & (((1u << spanned) - 1) << offset)) {  // a byte no piece gave
    member->kind = LocNoValue;
    return true;
  }
  member->kind = KindFixed | KindValue | LocNone;
  ValueRecord probe = *member;
  const i32 typeClass = ValueClassCode(&probe);
  if (typeClass == ClassCodeFunction) return false;
  if (typeClass == ClassCodeAggregate) {  // a structure inside, not an array
    TypeRecordView record{};
    if (!GetTypeRecord(ResolveType(type), &record) || record.data[0] == TagArray) return false;
  }
  if (bitField != 0) {  // the field's bits, as a loaded field holds them
    member->value = static_cast<u32>(bytes >> (bitField & 31)) & BitFieldMask(width);
    member->auxiliary = bitField;
    return true;
  }
  const u64 kept = size >= kPiecedBytes ? bytes : bytes & ((u64{1} << (8 * size)) - 1);
  member->value = static_cast<u32>(kept);
  member->high = static_cast<u32>(kept >> 32);
  if (size < 4) member->value = NarrowValue(member->value, size, IsSignedIntegerType(type));
  const bool pointer = typeClass > 0 && (typeClass & BasicPointerBits) && !(typeClass & BasicTypeMark);
  if (pointer) member->kind = KindFixed | KindAddress | LocNone;
  return true;
}
