// File names found case-insensitively: the option text may have been
// upper-cased, and the system's files were named on a case-insensitive file
// system.
#pragma once
#include "core/runtime/core_types.h"

// Resolves each component of path against the directory entries, ignoring
// letter case, when the exact name does not exist. Returns false when the
// result does not fit or nothing matches.
bool ResolvePathNoCase(const char* path, char* out, u32 size);
// While set, the directories searched are listed once and their names kept
// for the searches that follow, as long as each directory keeps its
// modification time (a listing's many source files); clearing it drops them.
void KeepDirectoryListings(bool keep);
// Reads a whole file found with ResolvePathNoCase into buffer (NUL
// terminated); returns the length, or -1 when it cannot be read or does not
// fit into size - 1 bytes.
i32 ReadWholeFileNoCase(const char* path, char* buffer, u32 size);
