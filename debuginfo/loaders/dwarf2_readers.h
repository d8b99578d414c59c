// The DWARF 2 readers: ".debug_info" with ".debug_abbrev", ".debug_loc"
// and ".debug_str" into scopes and types, ".debug_line" into modules and
// line tables.
#pragma once
#include "core/runtime/core_types.h"

// 0, 2 (bad format) or 3 (the store is full).
extern i16 DwarfError;
int ReadDwarf2Info();
// Every line program into source modules; sets DwarfError (a bad program
// loses its own lines only, a full store ends the reading).
void ReadDwarf2Lines();
