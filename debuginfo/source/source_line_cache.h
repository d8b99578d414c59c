// The last 155 source lines shown in the code view, kept as a ring so that
// one-line scrolling reads no file.
#pragma once
#include "core/runtime/core_types.h"

constexpr u32 kSourceLineCacheSize = 155;
constexpr u32 kSourceLineTextSize = 1024;

struct CachedSourceLineRecord {
  u16 length;
  char text[kSourceLineTextSize];
};

void AddCachedSourceLine(u32 line, const char* text, u32 length);
// The cached line, or null outside the cached range.
const CachedSourceLineRecord* CachedSourceLine(u32 line);
// Empties the cache when the file the code view shows changed (or none is
// shown).
void ForgetSourceCache();
// Empties it unconditionally.
void ClearSourceLineCache();
// The cached range, 0 and 0 when empty.
u32 FirstCachedSourceLine();
u32 LastCachedSourceLine();
