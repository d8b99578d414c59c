// The source search path: the directories of "-SD" or of the environment
// variable "ZUVOD", one at a time.
#pragma once
#include "core/runtime/core_types.h"

// The value of an environment variable (name compared without regard to
// case, leading blanks skipped); "ZUVOD" gives the "-SD" list when one was
// given. Null when there is none.
const char* GetEnvValue(const char* name);
// Starts iterating the ';'-separated list of the variable.
void BeginSearchPath(const char* name);
// The next directory with a trailing '/' (none added after ':', '/' or
// '\'), at most 256 characters; null when the list is exhausted. Empty
// entries are skipped.
char* NextSearchDir(char* out);
constexpr u32 kSearchDirSize = 260;

constexpr u32 ProgramFileDirectorySize = 260;
extern char ProgramFileDirectory[ProgramFileDirectorySize];
