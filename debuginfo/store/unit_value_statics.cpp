// File-scope statics without a place: their names, types and values.
#include "debuginfo/store/unit_value_statics.h"

#include <cstring>
#include <vector>

#include "debuginfo/store/scope_records.h"
#include "debuginfo/store/string_pool.h"

namespace {
// Keeps a flat list of named values, each tagged with the unit that was being read when it was
// added, and searches it linearly by name. Names are stored as handles and turned back into text
// for each comparison.
std::vector<UnitValueStatic> ValueStatics;

bool Named(const UnitValueStatic& s, const char* name) {
  char text[256];
  NameText(s.name, text, sizeof text);
  return std::strcmp(text, name) == 0;
}
}  // namespace

int AddUnitValueStatic(const char* name, u32 type, u32 program) {
  const u32 handle = StoreName(name);
  if (handle == 0) return 3;
  ValueStatics.push_back(UnitValueStatic{LastUnitRecord, handle, type, program});
  return 0;
}

// The result points into the vector, so a later add or reset can invalidate it.
const UnitValueStatic* FindUnitValueStatic(const char* name, u32 address, bool anyUnit) {
  if (ValueStatics.empty() || DebugInfoOverflow) return nullptr;
  const u32 unit = FindScopeContaining(0, ScopeUnit, address);
  const UnitValueStatic* other = nullptr;
  for (const UnitValueStatic& s : ValueStatics) {
    if (!Named(s, name)) continue;
    if (s.unit == unit) return &s;
    // The scan goes on after a match in another unit, since a later entry may belong to the wanted
    // one.
    if (other == nullptr) other = &s;
  }
  return anyUnit ? other : nullptr;
}

void ResetUnitValueStatics() { std::vector<UnitValueStatic>().swap(ValueStatics); }
