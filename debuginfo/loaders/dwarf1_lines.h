// The DWARF 1 ".line" blocks: one block of a unit into line entries.
#pragma once
#include <vector>

#include "core/runtime/core_types.h"

// The ".line" section of the load (empty when absent).
extern std::vector<u8> Dwarf1LineData;
// Forgets which block was read last (the start of a walk).
void ResetDwarf1Lines();
// Reads the block at offset; with a file name it opens that module first.
// 0, 2 (a block head or entries outside the section, a length below the
// head) or 3 (the store is full).
int ReadDwarf1Lines(u32 offset, const char* file);
// Ends the module left open (a container's last unit).
void EndDwarf1LineModule();
