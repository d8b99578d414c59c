// The DWARF 1 reader over sections already in memory (".debug" given,
// ".line" in Dwarf1LineData), as the ELF reader's entry runs it.
#pragma once
#include <vector>

#include "core/runtime/core_types.h"

// 0, 2 or 3, also left in DwarfError.
int ReadDwarf1Sections(const std::vector<u8>& debug);
