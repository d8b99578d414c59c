// PrintEnum: an enumeration's value by the name of its enumerator.
#include "debuginfo/values/inspect_source.h"
#include "debuginfo/values/value_printers.h"
#include "debuginfo/values/value_text.h"

namespace {
u32 ReadLittle(const u8* p, u32 n) {
  u32 v = 0;
  for (u32 i = 0; i < n; ++i) v |= static_cast<u32>(p[i]) << (8 * i);
  return v;
}

// The enumerator at *p: its name and value; false at the record's end or
// at a damaged entry.
bool NextEnumerator(const u8** p, const u8* end, const char** name, u32* length, u32* value) {
  const u8* q = *p;
  if (end - q < 2 || q[0] != OpName || static_cast<u32>(end - q - 2) < q[1]) return false;
  *name = reinterpret_cast<const char*>(q + 2);
  *length = q[1];
  q += 2 + q[1];
  if (q >= end) return false;
  u32 size = 0;
  switch (q[0]) {
    case OpValue8: size = 1; break;
    case OpValue16Alt: size = 2; break;
    case OpOffset32: size = 4; break;
    default: break;
  }
  if (size == 0) {
    *value = q[0];
    *p = q + 1;
    return true;
  }
  if (static_cast<u32>(end - q - 1) < size) return false;
  *value = ReadLittle(q + 1, size);
  *p = q + 1 + size;
  return true;
}
}  // namespace

void PrintEnum(TypeId enumType, u32 value, i16 mode) {
  TypeRecordView record{};
  if (GetTypeRecord(enumType, &record) && record.data[0] == TagEnum) {
    const u8* end = record.data + record.length;
    const u8* p = SkipTypeOperand(record.data + 1, end);
    // The enumeration's own name, then its enumerators.
    if (end - p >= 2 && p[0] == OpName && static_cast<u32>(end - p - 2) >= p[1]) {
      p += 2 + p[1];
      const char* name = nullptr;
      u32 length = 0, enumerator = 0;
      while (NextEnumerator(&p, end, &name, &length, &enumerator)) {
        if (enumerator != value) continue;
        ValuePutCounted(name, length);
        if (mode == PrintCompact) return;
        ValuePutChar(' ');
        break;
      }
    }
  }
  ValuePrintf("(%d)", static_cast<int>(value));
}
