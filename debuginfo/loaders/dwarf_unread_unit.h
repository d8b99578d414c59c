// A unit of a DWARF version the reader does not read (DWARF 5), looked at
// only so far as to tell whose code it is: the compiler's run-time library
// (libgcc, which the toolchain builds with DWARF 5) or the program's own.
#pragma once
#include "core/runtime/core_types.h"

// The unit's header after its version field at header (inside the unit,
// which ends at unitEnd in ".debug_info"): true when its root entry names
// libgcc as its producer's build or as its source's folder. A root entry
// that cannot be read counts as the program's own.
bool UnreadUnitIsLibrary(u32 header, u32 unitEnd);
