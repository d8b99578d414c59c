// Source path names: the file-name part of a path and the join of a
// directory and a name, both without splitting a double-byte character.
#pragma once
#include "core/runtime/core_types.h"

// The part after the last '/', ':' or '\'. A '\' that is the second byte of
// a Shift-JIS character is no separator; '/' and ':' never are such bytes,
// so UTF-8 names are never cut inside a character either.
const char* PathFileName(const char* path);
// directory (may be empty or null) + name into out, with a '/' between
// them unless the directory ends in one of '/', '\' or ':'; every separator
// '\' becomes '/' for the host. false when it does not fit.
bool JoinSourcePath(const char* directory, const char* name, char* out, u32 size);
