// The search-path iterator over "-SD" or an environment variable.
#include "debuginfo/source/search_path.h"

#include <cstring>

#include "core/host/host_environment.h"
#include "core/runtime/startup_options.h"
#include "core/runtime/string_helpers.h"

namespace {
// Walks a list of directories held in one static buffer. BeginSearchPath copies the variable's
// value there and each NextSearchDir call moves the shared cursor past one entry, so only one walk
// can run at a time and a new BeginSearchPath drops the old one.
constexpr u32 kPathListSize = 1024;
char PathList[kPathListSize];
const char* PathCursor = nullptr;

bool NameMatches(const char* entry, const char* name, const char** value) {
  const char* e = entry;
  const char* n = name;
  while (*n != 0 && *e != 0 && *e != '=' && UpperAscii(*e) == UpperAscii(*n)) ++e, ++n;
  // The name must end exactly at the '=': looking for "PATH" passes over "PATHEXT=...".
  if (*n != 0 || *e != '=') return false;
  ++e;
  while (*e != 0 && static_cast<u8>(*e) <= ' ') ++e;
  *value = e;
  return true;
}
}  // namespace

const char* GetEnvValue(const char* name) {
  if (SourceDirList != nullptr && StrCompareNoCase(name, "ZUVOD") == 0) return SourceDirList;
  const char* const* block = GetEnvironmentBlock();
  if (block == nullptr) return nullptr;
  for (; *block != nullptr; ++block) {
    const char* value;
    if (NameMatches(*block, name, &value)) return value;
  }
  return nullptr;
}

void BeginSearchPath(const char* name) {
  const char* value = GetEnvValue(name);
  if (value == nullptr) {
    // A null cursor makes NextSearchDir report the end at once.
    PathCursor = nullptr;
    return;
  }
  StrCopyBounded(PathList, kPathListSize, value);
  PathCursor = PathList;
}

// On success the result points at the terminating NUL in out, not at the start of the directory.
char* NextSearchDir(char* out) {
  while (PathCursor != nullptr && *PathCursor != 0) {
    while (*PathCursor == ' ' || *PathCursor == '\t') ++PathCursor;
    u32 n = 0;
    while (*PathCursor != 0 && *PathCursor != ';' && *PathCursor != '\r' && *PathCursor != '\n') {
      // Characters past 256 are read but dropped, which leaves room for the '/' and the NUL within
      // kSearchDirSize.
      if (n < 256) out[n++] = *PathCursor;
      ++PathCursor;
    }
    while (*PathCursor == ';' || *PathCursor == '\r' || *PathCursor == '\n') ++PathCursor;
    while (n > 0 && (out[n - 1] == ' ' || out[n - 1] == '\t')) --n;
    if (n == 0) continue;  // an empty entry
    const char last = out[n - 1];
    if (last != ':' && last != '/' && last != '\\') out[n++] = '/';
    out[n] = 0;
    return out + n;
  }
  return nullptr;
}

char ProgramFileDirectory[ProgramFileDirectorySize] = "";
