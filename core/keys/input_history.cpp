// The line editor's input history.
#include "core/keys/input_history.h"

#include <algorithm>
#include <cstring>

#include "debuginfo/store/symbol_name_index.h"
#include "core/runtime/string_helpers.h"
#include "core/runtime/wildcard_match.h"

InputHistoryRingRecord InputHistoryRing;

namespace {
constexpr u32 MaxLines = InputHistorySize / 2 + 1;
// The line a recall stands on, counted from the oldest; the line count
// means "at the write position", -1 "before the oldest".
i32 BrowseLine = 0;
// The symbol index position of a symbol recall (-1 before the first name).
i32 SymbolBrowse = -1;

u32 UsedBytes(const InputHistoryRingRecord& r) {
  if (!r.nonEmpty) return 0;
  u32 used = (r.write + InputHistorySize - r.oldest) % InputHistorySize;
  return used ? used : InputHistorySize;
}

// Start positions of the lines, oldest first; the count, or -1 when a line
// is not terminated where it should be or is too long.
int LineStarts(const InputHistoryRingRecord& r, u16* starts) {
  const u32 used = UsedBytes(r);
  u32 pos = r.oldest, walked = 0;
  int n = 0;
  while (walked < used) {
    if (n >= static_cast<int>(MaxLines)) return -1;
    starts[n++] = static_cast<u16>(pos);
    // The line's NUL comes within HistoryLineMax bytes and before the
    // write position; the ring may wrap once inside the line.
    u32 left = std::min(used - walked, HistoryLineMax + 1);
    u32 found = 0;
    for (;;) {
      const u32 piece = std::min(left, InputHistorySize - pos);
      const void* nul = std::memchr(r.ring + pos, 0, piece);
      if (nul) {
        const u32 k = static_cast<u32>(static_cast<const u8*>(nul) - (r.ring + pos)) + 1;
        found += k;
        pos = (pos + k) % InputHistorySize;
        break;
      }
      found += piece;
      left -= piece;
      pos = (pos + piece) % InputHistorySize;
      if (left == 0) return -1;  // too long, or runs into the write position
    }
    walked += found;
  }
  return n;
}

void CopyLine(u16 start, char* destination, u32 size) {
  if (!size) return;
  u32 n = 0, pos = start;
  while (n + 1 < size) {
    u8 b = InputHistoryRing.ring[pos];
    if (!b) break;
    destination[n++] = static_cast<char>(b);
    pos = (pos + 1) % InputHistorySize;
  }
  // a double-byte character cut in half is dropped
  char cut[HistoryLineMax + 2];
  destination[n] = 0;
  CopyTextCut(cut, sizeof cut, destination);
  CopyTextCut(destination, size, cut);
}

bool StartsWith(u16 start, const char* prefix) {
  u32 pos = start;
  for (const char* p = prefix; *p; ++p) {
    if (InputHistoryRing.ring[pos] != static_cast<u8>(*p)) return false;
    pos = (pos + 1) % InputHistorySize;
  }
  return true;
}

int RecallSymbol(const char* pattern, char* destination, u32 size, int direction) {
  if (!GlobalSymbolNameAt) return 0;
  for (i32 i = SymbolBrowse + (direction ? 1 : -1); i >= 0; i += direction ? 1 : -1) {
    const char* name = GlobalSymbolNameAt(static_cast<u32>(i));
    if (!name) return 0;
    if (SymbolNameMatches(pattern, name)) {
      SymbolBrowse = i;
      CopyTextCut(destination, size, name);
      return 1;
    }
  }
  return 0;
}
}  // namespace

void ResetInputHistory() {
  // the lines' bytes go too: the state file writes the whole ring
  InputHistoryRing = {};
  BrowseLine = 0;
  SymbolBrowse = -1;
}

bool CheckInputHistoryRing(const InputHistoryRingRecord& r) {
  if (r.write >= InputHistorySize || r.oldest >= InputHistorySize || r.nonEmpty > 1) return false;
  if (!r.nonEmpty) return true;
  u16 starts[MaxLines];
  return LineStarts(r, starts) > 0;
}

u32 HistoryLineCount() {
  u16 starts[MaxLines];
  int n = LineStarts(InputHistoryRing, starts);
  return n > 0 ? static_cast<u32>(n) : 0;
}

bool HistoryLine(u32 index, char* destination, u32 size) {
  u16 starts[MaxLines];
  int n = LineStarts(InputHistoryRing, starts);
  if (n <= 0 || index >= static_cast<u32>(n)) {
    if (size) destination[0] = 0;
    return false;
  }
  CopyLine(starts[index], destination, size);
  return true;
}

void NewestHistoryLine(char* destination, u32 size) {
  u16 starts[MaxLines];
  const int n = LineStarts(InputHistoryRing, starts);
  if (n <= 0) {
    if (size) destination[0] = 0;
    return;
  }
  CopyLine(starts[n - 1], destination, size);
}

void AddHistoryLine(const char* text) {
  if (!text || !*text) return;
  char line[HistoryLineMax + 1];
  CopyTextCut(line, sizeof line, text);
  char newest[HistoryLineMax + 1];
  NewestHistoryLine(newest, sizeof newest);
  bool same = InputHistoryRing.nonEmpty;
  for (u32 i = 0; same; ++i) {
    if (line[i] != newest[i]) same = false;
    if (!line[i]) break;
  }
  if (!same) {
    InputHistoryRingRecord& r = InputHistoryRing;
    for (u32 i = 0;; ++i) {
      if (r.nonEmpty && r.write == r.oldest) {
        // the oldest line is dropped, its NUL included
        u32 pos = r.oldest;
        for (u32 k = 0; k < InputHistorySize; ++k) {
          u8 b = r.ring[pos];
          pos = (pos + 1) % InputHistorySize;
          if (!b) break;
        }
        r.oldest = static_cast<u16>(pos);
      }
      r.ring[r.write] = static_cast<u8>(line[i]);
      r.write = static_cast<u16>((r.write + 1) % InputHistorySize);
      r.nonEmpty = 1;
      if (!line[i]) break;
    }
  }
  StartHistoryRecall();
}

void StartHistoryRecall() {
  InputHistoryRing.browse = InputHistoryRing.write;
  BrowseLine = static_cast<i32>(HistoryLineCount());
  SymbolBrowse = -1;
}

void StartHistoryRecallAtOldest() {
  BrowseLine = -1;
  SymbolBrowse = -1;
}

int RecallHistory(const char* prefix, char* destination, u32 size, int direction) {
  if (direction & 0x80) return RecallSymbol(prefix, destination, size, direction & 1);
  u16 starts[MaxLines];
  int n = LineStarts(InputHistoryRing, starts);
  if (n <= 0) return 0;
  if (BrowseLine > n) BrowseLine = n;
  if (direction & 1) {
    for (i32 i = BrowseLine - 1; i >= 0; --i) {
      if (StartsWith(starts[i], prefix)) {
        BrowseLine = i;
        InputHistoryRing.browse = starts[i];
        CopyLine(starts[i], destination, size);
        return 1;
      }
    }
  } else {
    for (i32 i = BrowseLine + 1; i < n; ++i) {
      if (StartsWith(starts[i], prefix)) {
        BrowseLine = i;
        InputHistoryRing.browse = starts[i];
        CopyLine(starts[i], destination, size);
        return 1;
      }
    }
  }
  return 0;
}
