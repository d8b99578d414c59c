// Type records of the vendor debug section: structures built in two passes
// over their members, enumerations, arrays, function types, and each
// record's type with its pointer levels.
#pragma once
#include <vector>

#include "core/runtime/core_types.h"
#include "debuginfo/loaders/vendor_record.h"

// The structure or enumeration being read.
struct VdebugDefinition {
  bool open;
  u16 tag;
  u32 offset;
  std::vector<u8> record;
  u32 memberCount;
  u32 firstMember;  // offset of the record after the structure's head
  bool secondPass;
  u32 nested;       // arrays and function types inside the structure
};

// A record's name without one leading '_' ("" when it has none).
const char* VdebugName(const VdebugRecord& r);
// The record's type with its pointer levels (int when it gives none).
u32 VdebugTypeOf(const VdebugRecord& r);
void BeginVdebugDefinition(VdebugDefinition& d, const VdebugRecord& r);
// A record inside the open definition; at the end of a structure's first
// pass *next goes back to its first member. 0, 2 or 3.
int VdebugDefinitionRecord(VdebugDefinition& d, const VdebugRecord& r, u32* next);
int StoreVdebugArray(const VdebugRecord& r);
int StoreVdebugFunctionType(const VdebugRecord& r);
