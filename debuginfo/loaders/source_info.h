// The older source information: ".debug_srcinfo" maps blocks of the ".line"
// section to file names kept in ".debug_sfnames".
#pragma once
#include "core/runtime/core_types.h"

// Reads the three sections as bytes into modules and line entries; sets
// DwarfError (2 bad format, 3 store full) and stops there.
void ReadSourceInfoSections(const u8* srcinfo, u32 srcinfoSize, const u8* sfnames, u32 sfnamesSize, const u8* line,
                            u32 lineSize);
