// Which definition file describes the chip, and where it is looked for.
#pragma once
#include "core/runtime/core_types.h"

// The file name for a chip code ("KSTV850.IO" for a code without a file of
// its own).
const char* IoDefinitionFileNameFor(u32 chipCode);
// The file name for the chip the emulator reports (CpuId).
const char* IoDefinitionFileName();
// The directory the files are read from (the program's own directory, with
// its trailing '/'), set by the front end; a relative directory is taken
// from the current one at the call. Unset: the current directory.
void SetIoDefinitionDirectory(const char* directory);
const char* IoDefinitionDirectory();
