// GNU's call sites (DW_TAG_GNU_call_site and its parameters): where each
// call of a function returns to, which function it calls and the values its
// argument registers had, for the callee's entry values.
#pragma once
#include "core/runtime/core_types.h"
#include "debuginfo/loaders/dwarf_die.h"

void BeginDwarfCallSites();
// A function's first address under its entry's offset (and the offset of
// the abstract entry it is an instance of).
void NoteDwarfFunctionStart(u32 offset, u32 low);
// A call site entry, then each of its parameters: 0, or 3 when the store
// is full.
int NoteDwarfCallSite(const DwarfDie& die);
int NoteDwarfCallSiteParameter(const DwarfDie& die);
// The load's call sites go to the store, their called functions found by
// entry or by name.
void EndDwarfCallSites();
