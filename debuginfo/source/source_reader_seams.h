// What the source reader takes from the debug-information store and the
// program loader: the file the code view shows, the program's directory
// and how many lines a module's line table covers.
#pragma once
#include "core/runtime/core_types.h"

// The file the code view shows ("" none).
const char* CodeViewSourceFile();
// The directory of the loaded program with its separator ("" none).
const char* SourceProgramDirectory();
// 20 x the module's line-index count, 0 when no module has the name.
u32 SourceModuleIndexLength(const char* file);
