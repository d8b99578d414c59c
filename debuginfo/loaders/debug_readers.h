// The debug-section readers that the ELF reader calls after the symbols.
#pragma once
#include "core/runtime/core_types.h"

// 2 bad format, 3 store full; cleared by the load driver.
extern i16 DwarfError;
// Units of ".debug_info" whose header is sound but whose version the DWARF 2
// reader does not read (DWARF 5, as GCC 12 writes by default and libgcc
// carries): stepped over whole, their line programs too. Counted by every
// read; the load driver clears it and tells the user.
extern u32 DwarfSkippedUnits;
// Those of them that hold libgcc's code, not the program's own.
extern u32 DwarfSkippedLibraryUnits;
int ReadDwarf2Info();
void ReadDwarf2Lines();
void ReadSourceInfo();
int ReadDwarf1Info();
int ReadVdebugInfo();
int ReadVdebugLines();
