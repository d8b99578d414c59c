// The work directory: relative file names of the commands are taken in it;
// the program loader sets it to the directory of every program it loads.
#pragma once
#include "core/runtime/core_types.h"

constexpr u32 WorkDirectorySize = 260;
extern char WorkDirectory[WorkDirectorySize];

// Prefixes a relative name (of a buffer of size bytes) with the work
// directory; 1 when it did.
int MakeWorkPath(char* name, u32 size);
// Stores the directory as an absolute path (empty when it does not exist).
void SetWorkDirectory(const char* directory);
