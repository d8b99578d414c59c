// The names the target gives its files, kept inside the work directory.
#include <cstdlib>
#include <cstring>

#include "core/host/file_name_case.h"
#include "core/runtime/string_helpers.h"
#include "core/syscall/system_call_files.h"

namespace {
bool AnyPathAllowed() {
  const char* value = std::getenv(SystemCallAnyPathVariable);
  return value && std::strcmp(value, "1") == 0;
}

// Absolute ("/x", "\x", "C:x") or with a ".." component.
bool LeavesWorkDirectory(const char* name) {
  if (name[0] == '/') return true;
  if (((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')) && name[1] == ':') return true;
  for (const char* p = name; *p;) {
    const char* end = p;
    while (*end && *end != '/') ++end;
    if (end - p == 2 && p[0] == '.' && p[1] == '.') return true;
    p = *end ? end + 1 : end;
  }
  return false;
}
}  // namespace

bool ResolveSystemCallPath(const char* name, char* out, u32 size) {
  char path[SystemCallBufferSize];
  u32 n = 0;
  for (; name[n]; ++n) {
    if (n + 1 >= sizeof path) return false;
    path[n] = name[n] == '\\' ? '/' : name[n];  // the target's names use either separator
  }
  path[n] = 0;
  if (n == 0) return false;
  if (!AnyPathAllowed() && LeavesWorkDirectory(path)) return false;
  if (ResolvePathNoCase(path, out, size)) return true;
  return StrCopyBounded(out, size, path) == n;
}
