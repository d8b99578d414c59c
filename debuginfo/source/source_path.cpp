// File-name parts and joined paths of source files.
#include "debuginfo/source/source_path.h"

#include "core/console/text_screen.h"

namespace {
// Splits and joins paths byte by byte, stepping over double-byte characters as pairs so that a
// trail byte is not mistaken for a separator.
bool IsSeparator(char c) { return c == '/' || c == '\\' || c == ':'; }
}  // namespace

const char* PathFileName(const char* path) {
  const char* part = path;
  for (const char* p = path; *p != 0; ++p) {
    const u8 c = static_cast<u8>(*p);
    if (IsLeadByte(c) && p[1] != 0 && p[1] != '/' && p[1] != ':') {
      ++p;  // the trail byte may be 0x5C ('\'), which is then no separator
      continue;
    }
    if (IsSeparator(*p)) part = p + 1;
  }
  return part;
}

bool JoinSourcePath(const char* directory, const char* name, char* out, u32 size) {
  u32 n = 0;
  auto put = [&](char c) {
    // One byte is held back for the NUL, so a size of 256 takes 255 characters.
    if (n + 1 >= size) return false;
    out[n++] = c;
    return true;
  };
  auto putText = [&](const char* text) {
    for (const char* p = text; *p != 0; ++p) {
      const u8 c = static_cast<u8>(*p);
      if (IsLeadByte(c) && p[1] != 0 && p[1] != '/' && p[1] != ':') {
        if (!put(*p) || !put(p[1])) return false;
        ++p;
        continue;
      }
      if (!put(*p == '\\' ? '/' : *p)) return false;
    }
    return true;
  };
  if (size == 0) return false;
  if (directory != nullptr && *directory != 0) {
    if (!putText(directory)) return false;
    // "src" and "a.c" give "src/a.c", while "C:" and "a.c" give "C:a.c".
    if (!IsSeparator(out[n - 1]) && !put('/')) return false;
  }
  if (!putText(name)) return false;
  // The NUL is written only on success; after false, out may hold an unterminated part.
  out[n] = 0;
  return true;
}
