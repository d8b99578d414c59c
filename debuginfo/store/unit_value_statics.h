// File-scope statics that have no place in memory: GCC folded them into
// their uses and kept their value (DW_AT_const_value), or dropped them. They
// are known by name, with that value or none, read-only.
#pragma once
#include "core/runtime/core_types.h"

// One such static of a unit (1-based unit record).
struct UnitValueStatic {
  u32 unit;
  u32 name;     // name handle
  u32 type;
  u32 program;  // the computed program of its value, 0 none
};

// Adds one of the unit being read (LastUnitRecord); 0, or 3 when the
// string pool is full.
int AddUnitValueStatic(const char* name, u32 type, u32 program);
// The static of that name of the unit that holds the address, or with
// anyUnit of any unit (that one's first); null when there is none.
const UnitValueStatic* FindUnitValueStatic(const char* name, u32 address, bool anyUnit);
void ResetUnitValueStatics();
