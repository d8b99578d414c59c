// Finding a source file: the program's directory, then the source search
// path, with a small cache of resolved paths and of names not found.
#pragma once
#include "core/runtime/core_types.h"

constexpr int kSourceFileCacheSlots = 8;
constexpr u32 kSourcePathSize = 256;

struct SourceFileCacheRecord {
  char path[kSourcePathSize];  // resolved path, empty when the slot is free
  u32 namePart;                // offset of the file-name part in path
  u32 notFound;                // 1: the name was searched for in vain
};
extern SourceFileCacheRecord SourceFileCache[kSourceFileCacheSlots];

// Opens the source file for reading; the host file handle, or -1.
i32 OpenSourceFile(const char* name);
// Tries directory + name for every directory of the variable's list; fills
// the cache slot on success and records "not found" otherwise.
i32 SearchSourcePath(const char* name, const char* variable, SourceFileCacheRecord* slot);
// A file named with a directory of its own ("../lib/util.c"): when it
// opens there (from the program's directory, or as given), its path goes
// into the cache under its file-name part, so that the bare name (the
// module's) finds it later. false when it does not open.
bool RememberSourceFile(const char* name);
// Empties the cache (a new program, a changed search path).
void ForgetSourceFileCache();
