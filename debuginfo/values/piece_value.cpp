// Reading a variable whose pieces lie in registers and memory, the value
// its pieces make, and the members of a structure read that way.
#include "debuginfo/values/piece_value.h"

#include "core/target/target_memory.h"
#include "debuginfo/store/local_search_seams.h"
#include "debuginfo/types/type_records.h"
#include "debuginfo/types/type_size.h"
#include "debuginfo/types/value_class.h"
#include "debuginfo/values/bit_field.h"
#include "debuginfo/values/value_access.h"

namespace {
// Whether the type is one whose members or elements show apart: a
// structure, union, class or array.
bool IsAggregateRecord(TypeId type) {
  TypeRecordView record{};
  if (!GetTypeRecord(ResolveType(type), &record)) return false;
  return record.data[0] == TagStruct || record.data[0] == TagClass || record.data[0] == TagArray;
}
}  // namespace

bool HoldsNoVariable(u32 address, u32 size, bool frameRelative) {
  constexpr u32 kSp = 3;
  if (frameRelative && address < ReadFrameRegister(kSp)) return true;
  return InRegisterSaveSlot(address, size);
}

bool IsSignedIntegerType(TypeId type) {
  const TypeId t = ResolveType(type);
  if (!IsBasicType(t) || (t & BasicPointerBits)) return false;
  const u32 nibble = t & 0x0F;
  return nibble == NibbleChar || nibble == NibbleShort || nibble == NibbleInt || nibble == NibbleLongLong;
}

void SetPlacelessValue(ValueRecord* v, u64 bits) {
  const u32 size = TypeSize(v->type);
  if (size != 0 && size < 8) bits &= (u64{1} << (8 * size)) - 1;
  v->kind = KindValue | LocNone;
  v->location = 0;
  v->value = static_cast<u32>(bits);
  v->high = static_cast<u32>(bits >> 32);
  // A pointer's value is the address it holds.
  ValueRecord probe = *v;
  const i32 typeClass = ValueClassCode(&probe);
  if (typeClass > 0 && (typeClass & BasicPointerBits) && !(typeClass & BasicTypeMark)) v->kind = KindAddress | LocNone;
}

void SetAssembledValue(ValueRecord* v, const AssembledPieces& a) {
  const u32 size = TypeSize(v->type);
  v->location = 0;
  v->auxiliary = 0;
  v->baseRegister = 0;
  v->value = v->high = 0;
  v->kind = LocNoValue;
  if (!IsAggregateRecord(v->type)) {
    // a number (or pointer) is known whole or not at all
    const u32 need = size != 0 ? size : (a.bits + 7) / 8;
    if (need != 0 && need <= kPiecedBytes && AssembledBytesKnown(a, 0, need)) SetPlacelessValue(v, AssembledLowBits(a));
    return;
  }
  if (size == 0 || size > kAssembledBytes) return;
  v->kind = KindValue | LocNone;
  if (size > kPiecedBytes) {  // its bytes are kept apart
    v->value = KeepAssembledPieces(a);
    return;
  }
  const u64 bits = AssembledLowBits(a);
  v->value = static_cast<u32>(bits);
  v->high = static_cast<u32>(bits >> 32);
  for (u32 i = 0; i < size; ++i)
    if (!AssembledBytesKnown(a, i, 1)) v->baseRegister |= 1u << i;
}

bool ReadPiecedValue(const ScopeRecord& record, ValueRecord* v) {
  ScopePieceTable table{};
  if (!LoadScopePieces(record, &table)) return false;
  AssembledPieces a{};
  for (u32 i = 0; i < table.count; ++i) {
    const ScopePiece& p = table.pieces[i];
    ValueRecord place{};
    place.kind = static_cast<u16>(p.kind);
    place.location = p.location;
    place.baseRegister = p.baseRegister;
    DropUnknownRegisterPlace(&place);  // a piece is at most a word: its type does not matter
    u8 bytes[4] = {};
    bool known = !IsNoValue(place);
    if (known) {
      u32 registerValue = 0;
      int isRegister = 0;
      const u32 address = ValueAddress(&place, &registerValue, &isRegister);
      u32 word = registerValue;
      if (!isRegister) {
        word = p.size == 1 ? ReadTargetByte(address) : p.size == 2 ? ReadTargetHalf(address) : ReadTargetWord(address);
        known = !HoldsNoVariable(address, p.size, LocationOf(place) == LocFrame);
      }
      for (u32 b = 0; b < 4; ++b) bytes[b] = static_cast<u8>(word >> (8 * b));
    }
    // a piece of more than a word has no more than the word known
    if (!AppendAssembledBits(&a, bytes, p.size < 4 ? p.size : 4, 0, 8u * p.size, known)) return false;
  }
  SetAssembledValue(v, a);
  return true;
}

bool IsPiecedAggregate(const ValueRecord& v) {
  if (LocationOf(v) != LocNone || !HasValue(v)) return false;
  TypeRecordView record{};
  if (!GetTypeRecord(ResolveType(v.type), &record)) return false;
  if (record.data[0] == TagArray) return !HasAddress(v) && TypeSize(v.type) <= kAssembledBytes;
  return record.data[0] == TagStruct || record.data[0] == TagClass;
}

namespace {
// Byte offset of a pieced structure or array into *out: false when no piece
// gave it (or the kept bytes are gone).
bool PiecedByte(const ValueRecord& owner, u32 offset, u8* out) {
  if (TypeSize(owner.type) <= kPiecedBytes) {
    if (offset >= kPiecedBytes || (owner.baseRegister & (1u << offset))) return false;
    *out = static_cast<u8>((static_cast<u64>(owner.high) << 32 | owner.value) >> (8 * offset));
    return true;
  }
  const AssembledPieces* a = FindAssembledPieces(owner.value);
  if (a == nullptr || owner.high >= kAssembledBytes || offset >= kAssembledBytes - owner.high) return false;
  if (!AssembledBytesKnown(*a, owner.high + offset, 1)) return false;
  *out = a->bytes[owner.high + offset];
  return true;
}
}  // namespace

bool PiecedBytes(const ValueRecord& owner, u32 offset, u32 count, u8* out) {
  const u32 size = TypeSize(owner.type);
  if (offset > size || count > size - offset) return false;
  for (u32 i = 0; i < count; ++i)
    if (!PiecedByte(owner, offset + i, &out[i])) return false;
  return true;
}

bool PiecedMember(const ValueRecord& owner, u32 offset, TypeId type, u32 bitField, ValueRecord* member) {
  const u32 ownerSize = TypeSize(owner.type);
  const u32 size = TypeSize(type);
  const u32 width = bitField >> 8 & 0xFF;
  const u32 bits = bitField != 0 ? (bitField & 31) + width : size * 8;
  if (offset >= ownerSize || bits == 0 || bits > (ownerSize - offset) * 8) return false;
  *member = ValueRecord{};
  member->type = type;
  ValueRecord probe = *member;
  const i32 typeClass = ValueClassCode(&probe);
  if (typeClass == ClassCodeFunction) return false;
  if (typeClass == ClassCodeAggregate) {  // a structure inside, not an array
    TypeRecordView record{};
    if (!GetTypeRecord(ResolveType(type), &record) || record.data[0] == TagArray) return false;
    member->kind = KindFixed | KindValue | LocNone;
    if (size > kPiecedBytes) {  // its bytes are the owner's kept ones
      member->value = owner.value;
      member->high = owner.high + offset;
      return true;
    }
    // a small one holds its bytes, flagging those no piece gave
    u64 bytes = 0;
    for (u32 i = 0; i < size; ++i) {
      u8 byte = 0;
      if (PiecedByte(owner, offset + i, &byte)) bytes |= static_cast<u64>(byte) << (8 * i);
      else member->baseRegister |= 1u << i;
    }
    member->value = static_cast<u32>(bytes);
    member->high = static_cast<u32>(bytes >> 32);
    return true;
  }
  const u32 spanned = (bits + 7) / 8;
  u8 raw[kPiecedBytes] = {};
  if (spanned > kPiecedBytes || !PiecedBytes(owner, offset, spanned, raw)) {  // a byte no piece gave
    member->kind = LocNoValue;
    return true;
  }
  u64 bytes = 0;
  for (u32 i = 0; i < spanned; ++i) bytes |= static_cast<u64>(raw[i]) << (8 * i);
  member->kind = KindFixed | KindValue | LocNone;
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
