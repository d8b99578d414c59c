// Adding type records to the TypeTable and reading their length fields.
#include "debuginfo/types/type_records.h"

#include <cstring>

#include "core/runtime/parse.h"
#include "debuginfo/store/string_pool.h"

namespace {
void PutWord(u8* out, u32 value) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<u8>(value >> (8 * i));
}

// The records that casts, '&' and pointer arithmetic build are asked for
// again at every evaluation (a break-point condition at every hit): a small
// cache hands out the id of an equal record built before instead of filling
// the table and the pool. A hit is checked against the record itself, so a
// store reset or a reused id never returns a wrong type.
constexpr u32 BuiltRecordCacheSize = 64;
TypeId BuiltRecordCache[BuiltRecordCacheSize];

u32 CacheSlot(const u8* record, u32 length) {
  u32 h = 2166136261u;
  for (u32 i = 0; i < length; ++i) h = (h ^ record[i]) * 16777619u;
  return h % BuiltRecordCacheSize;
}

TypeId AddBuiltRecord(const u8* record, u32 length) {
  const u32 slot = CacheSlot(record, length);
  TypeRecordView cached{};
  const TypeId id = BuiltRecordCache[slot];
  if (id != 0 && id - FirstTableTypeId < TypeIdsUsed && GetTypeRecord(id, &cached) && cached.length == length &&
      std::memcmp(cached.data, record, length) == 0)
    return id;
  const TypeId added = AddTypeRecord(record, length);
  if (added != 0) BuiltRecordCache[slot] = added;
  return added;
}
}  // namespace

bool GetTypeRecord(TypeId id, TypeRecordView* out) {
  if (!IsTableType(id)) return false;
  u8* prefix = TypeRecordPtr(id);
  if (prefix == nullptr) return false;
  u32 length = 0;
  const u8* data = PoolEntry(prefix, &length);
  if (data == nullptr || length == 0) return false;
  out->data = data;
  out->length = length;
  return true;
}

TypeId AddTypeRecord(const u8* record, u32 length) {
  if (TypeIdsUsed == 0) {
    if (GrowTypeTable()) {
      ErrorWord = -1;
      return 0;
    }
    TypeIdsUsed = 32;
    TypeTableLastPageUsed = 128;
  } else if (TypeTableLastPageUsed >= 0x8000) {
    if (GrowTypeTable()) {
      ErrorWord = -1;
      return 0;
    }
  }
  const PoolHandle handle = PoolAdd(length, record);
  if (handle == 0) {
    ErrorWord = -1;
    return 0;
  }
  const TypeId id = TypeIdsUsed + FirstTableTypeId;
  ++TypeIdsUsed;
  TypeTableLastPageUsed = static_cast<u16>(TypeTableLastPageUsed + 4);
  u32* slot = TypeSlot(id);
  if (slot == nullptr) {
    --TypeIdsUsed;
    ErrorWord = -1;
    return 0;
  }
  *slot = handle;
  return id;
}

TypeId MakePointerType(TypeId target, u8 qualifier) {
  u8 record[7] = {TagPointer, qualifier, OpType};
  PutWord(record + 3, target);
  return AddBuiltRecord(record, sizeof record);
}

TypeId MakeArrayType(TypeId element, u32 length) {
  u8 record[11] = {TagArray};
  u32 n = 1 + PutTypeLength(record + 1, length);
  record[n++] = OpType;
  PutWord(record + n, element);
  n += 4;
  return AddBuiltRecord(record, n);
}

u32 PutTypeLength(u8* out, u32 length) {
  if (length < 32) {
    out[0] = static_cast<u8>(length << 3);
    return 1;
  }
  if (length <= 8191) {
    const u32 v = length << 3;
    out[0] = OpValue16;
    out[1] = static_cast<u8>(v);
    out[2] = static_cast<u8>(v >> 8);
    return 3;
  }
  out[0] = OpValue32;
  PutWord(out + 1, length << 3);
  return 5;
}

u32 GetTypeLength(const u8* record, const u8* end, u32* length) {
  *length = 0;
  if (end - record < 2) return 0;
  const u8 code = record[1];
  if (code == OpValue16 || code == OpValue16Alt) {
    if (end - record < 4) return 0;
    *length = (static_cast<u32>(record[2]) | static_cast<u32>(record[3]) << 8) >> 3;
    return 4;
  }
  if (code == OpValue32 || code == OpValue32Alt) {
    if (end - record < 6) return 0;
    u32 v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<u32>(record[2 + i]) << (8 * i);
    *length = v >> 3;
    return 6;
  }
  *length = code >> 3;
  return 2;
}
