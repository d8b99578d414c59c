// Test helper: what a reader left in the store, looked up for checks: a
// type id's record, a scope record by name.
#pragma once
#include <string>
#include <vector>

#include "debuginfo/store/name_handle.h"
#include "debuginfo/store/scope_records.h"
#include "debuginfo/store/string_pool.h"
#include "debuginfo/store/type_table.h"

namespace formats {

// The record bytes of a loader type id; empty for a basic id or none.
inline std::vector<u8> RecordOf(u32 id) {
  if (id < FirstTableTypeId) return {};
  u8* prefix = TypeRecordPtr(id);
  if (prefix == nullptr) return {};
  u32 length = 0;
  const u8* data = PoolEntry(prefix, &length);
  return std::vector<u8>(data, data + length);
}

// The u32 type id at a record's byte.
inline u32 IdAt(const std::vector<u8>& r, size_t at) {
  return at + 4 > r.size() ? 0 : r[at] | r[at + 1] << 8 | r[at + 2] << 16 | static_cast<u32>(r[at + 3]) << 24;
}

inline std::string ScopeName(const ScopeRecord* r) {
  char text[256];
  NameText(r->name, text, sizeof text);
  return text;
}

// The first scope record of a kind from 3 to 7 with the name, null none.
inline const ScopeRecord* VariableNamed(const std::string& name) {
  for (u32 i = 0; i < ScopeCount; ++i) {
    const ScopeRecord* r = ScopeAt(i);
    if (r->kind >= ScopeStatic && r->kind <= ScopeParameter && ScopeName(r) == name) return r;
  }
  return nullptr;
}

}  // namespace formats
