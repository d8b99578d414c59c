// The parameter lists of a unit's functions: each function with code takes
// its formal parameters in the order its declaration gives them, unnamed
// ones included (the
// abstract entry's, for the out-of-line copy of an inlined function, whose
// own entries may name them in another order or leave some out).
#pragma once
#include <vector>

#include "core/runtime/core_types.h"

struct DwarfParameterNote {
  u32 offset;       // its entry
  u32 origin;       // the abstract entry it copies, kDwarfAbsent none
  const char* name; // null or "" for an unnamed one
  u32 type;
  u32 record;       // its record (1-based) when one place holds it, else 0
};

// A function entry's formal parameters as read.
struct DwarfParameterList {
  u32 function;  // the function's entry
  u32 block;     // its block record (1-based); 0: no code (an abstract entry or a declaration)
  u32 origin;    // the abstract entry it copies, kDwarfAbsent none
  bool variadic; // it has DW_TAG_unspecified_parameters
  std::vector<DwarfParameterNote> parameters;
};

// Notes the list of a function entry whose children ended.
void NoteDwarfParameterList(DwarfParameterList list);
// The unit ends: every function with code gets its parameters in the store.
// 0, or 3 when the store is full.
int EndDwarfUnitParameters();
// Forgets the lists noted (a load's start and end).
void ClearDwarfParameterLists();
