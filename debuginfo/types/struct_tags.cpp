// FindStructTypeByTag and LookupStaticMember.
#include "debuginfo/types/struct_tags.h"

#include <cstring>

#include "debuginfo/store/global_symbols.h"
#include "debuginfo/types/type_records.h"

// Finds records by walking the type slots in id order, and static members by joining class and
// member into one symbol name for the global store. The tag search is linear, so a miss costs a
// pass over all used slots.
TypeId FindStructTypeByTagN(const char* tag, u32 length) {
  for (u32 slot = FirstRecordTypeId - FirstTableTypeId; slot < TypeIdsUsed; ++slot) {
    const TypeId id = FirstTableTypeId + slot;
    TypeRecordView record{};
    if (!GetTypeRecord(id, &record)) continue;
    if (record.data[0] != TagStruct && record.data[0] != TagClass) continue;
    const char* name = nullptr;
    u32 nameLength = 0;
    // Neither name needs a terminator, as equal lengths are required before the bytes are
    // compared.
    if (RecordTagName(record, &name, &nameLength) && nameLength == length && std::memcmp(name, tag, length) == 0)
      return id;
  }
  return 0;
}

TypeId FindStructTypeByTag(const char* tag) { return FindStructTypeByTagN(tag, static_cast<u32>(std::strlen(tag))); }

u32 LookupStaticMember(const char* className, u32 classLength, const char* member, u32 memberLength) {
  char name[520];
  // Two names of 255 bytes with the colons and the terminator take 513 bytes, which fits the
  // buffer.
  if (classLength > 255 || memberLength > 255) return 0;
  std::memcpy(name, className, classLength);
  std::memcpy(name + classLength, "::", 2);
  std::memcpy(name + classLength + 2, member, memberLength);
  name[classLength + 2 + memberLength] = 0;
  u32 address = 0;
  return LookupSymbolAddress(name, &address) ? address : 0;
}
