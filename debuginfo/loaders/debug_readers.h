// The debug-section readers that the ELF reader calls after the symbols.
#pragma once
#include "core/runtime/core_types.h"

// 2 bad format, 3 store full; cleared by the load driver.
extern i16 DwarfError;
int ReadDwarf2Info();
void ReadDwarf2Lines();
void ReadSourceInfo();
int ReadDwarf1Info();
int ReadVdebugInfo();
int ReadVdebugLines();
