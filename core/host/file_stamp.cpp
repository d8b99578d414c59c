// A file's stamp: its full host path, its size and modification time.
#include "core/host/file_stamp.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/host/file_name_case.h"
#include "core/runtime/string_helpers.h"

// Resolves a name to its full path without regard to letter case and records size and modification
// time, so that SameFile can compare the place and SameVersion the state. Every check comes before
// the first write, so a failure leaves the stamp untouched.
bool ReadFileStamp(const char* name, FileStamp* out) {
  char found[FileStamp::kPathSize];
  if (!name || !*name || !ResolvePathNoCase(name, found, sizeof found)) return false;
  char full[PATH_MAX];
  if (realpath(found, full) == nullptr || std::strlen(full) + 1 > sizeof out->path) return false;
  struct stat st;
  if (stat(full, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  StrCopyBounded(out->path, sizeof out->path, full);
  out->size = static_cast<u64>(st.st_size);
  out->seconds = static_cast<int64_t>(st.st_mtim.tv_sec);
  out->nanoseconds = static_cast<int64_t>(st.st_mtim.tv_nsec);
  return true;
}

bool SameFile(const FileStamp& a, const FileStamp& b) { return std::strcmp(a.path, b.path) == 0; }

// Ignores the path, so it tells about a change only together with SameFile.
bool SameVersion(const FileStamp& a, const FileStamp& b) {
  return a.size == b.size && a.seconds == b.seconds && a.nanoseconds == b.nanoseconds;
}
