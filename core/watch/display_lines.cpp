// The Watch and Local windows' line blocks and their line suppliers.
#include "core/watch/display_lines.h"

#include <cstring>

// Keeps both windows' lines in fixed arrays and answers requests for a line's text, expression or
// flags. The Watch and Local functions share helpers and differ only in the block and count they
// pass. A toggle is only noted here as a flag; UpdateLineExpansion carries it out when the line is
// next built.
DisplayLineBlocksRecord DisplayLineBlocks = {};
i16 LocalLineCount = 0;
i16 WatchLineCount = 0;

namespace {
// Stops at size - 1, at limit or at the terminator, whichever comes first, and then terminates
// out: with size 4, "count" arrives as "cou".
void CopyOut(char* out, u32 size, const char* text, u32 limit) {
  if (!out || size == 0) return;
  u32 n = 0;
  while (n + 1 < size && n < limit && text[n]) {
    out[n] = text[n];
    ++n;
  }
  out[n] = 0;
}

void GetLine(const LineBlock& block, int count, char* out, u32 size, u32 n) {
  if (!out || size == 0) return;
  out[0] = 0;
  // An expression is checked against the block's size, not the line count: 0x8003 reads record 3
  // even when fewer lines are in use.
  if (n & 0x8000) {
    n &= 0x7FFF;
    if (n < DisplayLineMax) CopyOut(out, size, block.records[n].expression, LineExpressionSize - 1);
    return;
  }
  if (n < static_cast<u32>(count) && n < DisplayLineMax) CopyOut(out, size, block.text[n], DisplayLineWidth - 1);
}

int SetExpanded(LineBlock* block, int count, int flag, u32 n) {
  if (n >= static_cast<u32>(count) || n >= DisplayLineMax) return 0;
  u8& flags = block->records[n].flags;
  if (flag == 0) return flags;
  if (!(flags & LineExpandable)) return 0;
  if ((flags & LineStale) && !(flags & LineExpanded)) return 0;
  // Set rather than flipped, so two requests before a refresh still make one toggle.
  flags |= LineToggleRequested;
  return 1;
}
}  // namespace

void GetWatchLine(char* out, u32 size, u32 n) { GetLine(DisplayLineBlocks.watch, WatchLineCount, out, size, n); }
void GetLocalLine(char* out, u32 size, u32 n) { GetLine(DisplayLineBlocks.local, LocalLineCount, out, size, n); }

int SetWatchLineExpanded(int flag, u32 n) { return SetExpanded(&DisplayLineBlocks.watch, WatchLineCount, flag, n); }
int SetLocalLineExpanded(int flag, u32 n) { return SetExpanded(&DisplayLineBlocks.local, LocalLineCount, flag, n); }

int RemoveLines(LineBlock* block, int lineCount, int first, int count) {
  if (first < 0 || count <= 0 || first >= DisplayLineMax) return lineCount;
  if (first + count > DisplayLineMax) count = DisplayLineMax - first;
  const int moved = DisplayLineMax - first - count;
  std::memmove(block->text[first], block->text[first + count], static_cast<size_t>(moved) * DisplayLineWidth);
  std::memmove(&block->records[first], &block->records[first + count], static_cast<size_t>(moved) * sizeof(LineRecord));
  std::memset(block->text[DisplayLineMax - count], 0, static_cast<size_t>(count) * DisplayLineWidth);
  std::memset(&block->records[DisplayLineMax - count], 0, static_cast<size_t>(count) * sizeof(LineRecord));
  if (lineCount > first) lineCount = lineCount - count < first ? first : lineCount - count;
  return lineCount;
}

// Entries are found by counting level 1 lines: with levels 1, 2, 3, 1, entry 0 gives first 0 and
// count 3, entry 1 gives first 3 and count 1. On false the outputs are left untouched.
bool FindWatchLines(int entry, int* first, int* count) {
  const LineBlock& b = DisplayLineBlocks.watch;
  int seen = -1;
  for (int i = 0; i < WatchLineCount && i < DisplayLineMax; ++i) {
    if (b.records[i].level != 1) continue;
    if (++seen != entry) continue;
    int end = i + 1;
    while (end < WatchLineCount && end < DisplayLineMax && b.records[end].level > 1) ++end;
    *first = i;
    *count = end - i;
    return true;
  }
  return false;
}

void ClearDisplayLines() {
  std::memset(&DisplayLineBlocks, 0, sizeof DisplayLineBlocks);
  LocalLineCount = 0;
  WatchLineCount = 0;
}
