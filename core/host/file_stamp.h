// A file's stamp: where it is (its full host path) and which version of it
// is there (its size and modification time), to tell later whether the
// file read once has changed since.
#pragma once
#include "core/runtime/core_types.h"

struct FileStamp {
  static constexpr u32 kPathSize = 4096;
  char path[kPathSize];  // symbolic links and "." and ".." resolved
  u64 size;
  int64_t seconds;  // the modification time: its seconds and nanoseconds
  int64_t nanoseconds;
};

// The stamp of the file that OpenExistingFile finds under the name; false
// when there is none (a missing name, no regular file, a path too long).
bool ReadFileStamp(const char* name, FileStamp* out);
// Whether two stamps are of one file (its path) and of one version of it.
bool SameFile(const FileStamp& a, const FileStamp& b);
bool SameVersion(const FileStamp& a, const FileStamp& b);
