// The ring of cached source lines of the code view.
#include "debuginfo/source/source_line_cache.h"

#include <cstring>

#include "core/runtime/string_helpers.h"
#include "debuginfo/source/source_reader_seams.h"

namespace {
// Holds one unbroken run of source lines in a ring, with the line numbers and slots of both its
// ends. A line next to either end extends the run and, when the ring is full, pushes out the line
// at the other end; a line further away starts a new run.
CachedSourceLineRecord Ring[kSourceLineCacheSize];
u32 FirstLine = 0;  // 0: empty
u32 LastLine = 0;
u32 FirstSlot = 0;
u32 LastSlot = 0;
char CacheFileName[256];

u32 Back(u32 slot) { return slot == 0 ? kSourceLineCacheSize - 1 : slot - 1; }
u32 Forward(u32 slot) { return slot + 1 == kSourceLineCacheSize ? 0 : slot + 1; }

void Store(u32 slot, const char* text, u32 length) {
  if (length > kSourceLineTextSize - 1) length = kSourceLineTextSize - 1;
  std::memcpy(Ring[slot].text, text, length);
  Ring[slot].text[length] = 0;
  Ring[slot].length = static_cast<u16>(length);
}
}  // namespace

void ClearSourceLineCache() {
  FirstLine = LastLine = 0;
  FirstSlot = LastSlot = 0;
}

void AddCachedSourceLine(u32 line, const char* text, u32 length) {
  if (line == 0) return;
  // A line already held keeps its old text.
  if (FirstLine != 0 && line >= FirstLine && line <= LastLine) return;
  if (FirstLine != 0 && line + 1 == FirstLine) {
    FirstLine = line;
    FirstSlot = Back(FirstSlot);
    if (FirstSlot == LastSlot) {  // full: the newest line goes
      LastSlot = Back(LastSlot);
      --LastLine;
    }
    Store(FirstSlot, text, length);
    return;
  }
  if (FirstLine != 0 && line == LastLine + 1) {
    LastLine = line;
    LastSlot = Forward(LastSlot);
    if (LastSlot == FirstSlot) {  // full: the oldest line goes
      FirstSlot = Forward(FirstSlot);
      ++FirstLine;
    }
    Store(LastSlot, text, length);
    return;
  }
  FirstLine = LastLine = line;
  FirstSlot = LastSlot = 0;
  Store(0, text, length);
}

const CachedSourceLineRecord* CachedSourceLine(u32 line) {
  if (FirstLine == 0 || line < FirstLine || line > LastLine) return nullptr;
  return &Ring[(FirstSlot + (line - FirstLine)) % kSourceLineCacheSize];
}

void ForgetSourceCache() {
  // With no file shown the names are not compared and the cache is emptied.
  if (CodeViewSourceFile()[0] != 0 && StrCompareNoCase(CodeViewSourceFile(), CacheFileName) == 0) return;
  StrCopyBounded(CacheFileName, sizeof CacheFileName, CodeViewSourceFile());
  ClearSourceLineCache();
}

u32 FirstCachedSourceLine() { return FirstLine; }
u32 LastCachedSourceLine() { return LastLine; }
