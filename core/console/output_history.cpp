// The output history.
#include "core/console/output_history.h"

#include <algorithm>
#include <cstring>

#include "core/runtime/coroutine.h"
#include "core/console/text_screen.h"

OutputHistoryRecord OutputHistory;
u16 ScrollFeedback = 0;
u32 CommandThumbSent = 0;
void (*OutputHistoryTap)(int c) = nullptr;
void (*OutputHistoryRunTap)(const u8* text, u32 n) = nullptr;

namespace {
OutputHistoryRecord& H = OutputHistory;
bool LeadStoredAlone = false;  // the last stored byte is a lead without its trail

u8 At(u32 offset) { return H.ring[(H.oldest + offset) % OutputHistorySize]; }

// The ring is searched for the oldest line's end in its two straight spans,
// from the oldest byte to the ring's end, then from its start.
void DropOldestLine() {
  const u8* ring = H.ring;
  const u8* end = static_cast<const u8*>(std::memchr(ring + H.oldest, '\n', OutputHistorySize - H.oldest));
  if (end == nullptr) end = static_cast<const u8*>(std::memchr(ring, '\n', H.oldest));
  if (end != nullptr) {
    H.oldest = static_cast<u32>(end - ring + 1) % OutputHistorySize;
    if (H.lineCount > 0) --H.lineCount;
    return;
  }
  H.oldest = (H.oldest + 1) % OutputHistorySize;
}

// Keeps bytes at the ring's end, a straight span at a time: a span ends
// where the ring wraps or where the next byte would meet the oldest one,
// and there the oldest line makes room, as it would for each byte alone.
// mayHoldFeeds false: the caller knows there is no line feed to count.
void StoreBytes(const u8* text, u32 n, bool mayHoldFeeds) {
  while (n > 0) {
    u32 room = (H.oldest + OutputHistorySize - H.write) % OutputHistorySize;
    if (room == 0) room = OutputHistorySize;  // empty
    const u32 span = std::min({n, room, OutputHistorySize - H.write});
    u8* const at = H.ring + H.write;
    std::memcpy(at, text, span);
    if (mayHoldFeeds)
      for (const u8* feed = at; (feed = static_cast<const u8*>(std::memchr(feed, '\n', at + span - feed))); ++feed)
        ++H.lineCount;
    H.write = (H.write + span) % OutputHistorySize;
    if (H.write == H.oldest) DropOldestLine();
    text += span;
    n -= span;
  }
}

// StoreBytes for one byte.
void StoreByte(u8 c) {
  H.ring[H.write] = c;
  if (c == '\n') ++H.lineCount;
  H.write = (H.write + 1) % OutputHistorySize;
  if (H.write == H.oldest) DropOldestLine();
}

void UnstoreLastByte() {
  if (H.write == H.oldest) return;  // never below the oldest byte
  if (OutputHistoryTap) OutputHistoryTap(-1);
  H.write = (H.write + OutputHistorySize - 1) % OutputHistorySize;
  if (H.ring[H.write] == '\n' && H.lineCount > 0) --H.lineCount;
}

// Start of the line that ends at end (exclusive).
u32 LineStart(u32 end) {
  u32 s = end;
  while (s > 0 && At(s - 1) != '\n') --s;
  return s;
}

// The end of the line before the one that ends at end, or end when none.
bool PreviousLineEnd(u32 end, u32* out) {
  u32 s = LineStart(end);
  if (s == 0) return false;
  *out = s - 1;
  return true;
}

// Whether a line lies above the top row of a view of height rows ending at end.
bool LineAboveView(u32 end, int height) {
  u32 e = end;
  for (int i = 1; i < height; ++i)
    if (!PreviousLineEnd(e, &e)) return false;
  return LineStart(e) > 0;
}

bool NextLineEnd(u32 end, u32* out) {
  u32 length = OutputHistoryLength();
  if (end >= length) return false;
  u32 e = end + 1;
  while (e < length && At(e) != '\n') ++e;
  *out = e;
  return true;
}

void DrawLine(int row, u32 start, u32 end) {
  ScreenCell* cells = ScreenRowCells(row);
  for (int col = 0; col < ScreenMaxColumns; ++col) cells[col] = {' ', 7};
  MarkDirtyRows(row, row + 1);
  ConsoleGotoXY(0, row);
  TextAttribute = 7;
  for (u32 i = start; i < end; ++i) ScreenPutChar(At(i));
}

void RedrawCommandArea() {
  ConsoleScreenStateRecord saved = ConsoleScreenState;
  i16 savedAttribute = TextAttribute, savedSelection = SavedTextAttribute;
  const AreaSlot& area = AreaSlots[0];
  ConsoleScreenState.regionTop = area.top;
  ConsoleScreenState.regionBottom = area.bottom;
  bool haveLine = true;
  u32 end = H.viewEnd;
  for (int row = area.bottom - 1; row >= area.top; --row) {
    if (!haveLine) {
      DrawLine(row, 0, 0);
      continue;
    }
    u32 start = LineStart(end);
    DrawLine(row, start, end);
    haveLine = PreviousLineEnd(end, &end);
  }
  ConsoleScreenState = saved;
  TextAttribute = savedAttribute;
  SavedTextAttribute = savedSelection;
}
}  // namespace

void ResetOutputHistory() {
  H.oldest = H.write = 0;
  H.lineCount = 0;
  H.viewEnd = 0;
  H.notAtBottom = false;
  LeadStoredAlone = false;
  CommandThumbSent = 0;
}

u32 OutputHistoryLength() { return (H.write + OutputHistorySize - H.oldest) % OutputHistorySize; }

void AppendOutputHistory(u8 c) {
  if (ScreenArea == AreaCommand && !InsideInterpreter) return;  // no command area outside the core
  if (ScreenArea == AreaCommand && H.notAtBottom) ScrollCommandArea(ScrollBottom);
  ScreenPutChar(c);
  if (ScreenArea != AreaCommand) return;
  if (c == 8) {
    UnstoreLastByte();
    LeadStoredAlone = false;
    return;
  }
  if (ConsoleScreenState.cursorColumn >= ScreenColumns) {
    if (LeadStoredAlone) UnstoreLastByte();  // the pair is not kept half
    LeadStoredAlone = false;
    return;
  }
  LeadStoredAlone = ConsoleScreenState.leadPending;
  if (OutputHistoryTap) OutputHistoryTap(c);
  StoreByte(c);
  if (c == '\n') H.notAtBottom = false;
  H.viewEnd = OutputHistoryLength();
}

u32 AppendOutputHistoryRun(const u8* text, u32 n) {
  if (ScreenArea != AreaCommand || !InsideInterpreter) return 0;
  if (H.notAtBottom) ScrollCommandArea(ScrollBottom);
  n = ScreenPutPlainRun(text, n);
  if (n == 0) return 0;
  LeadStoredAlone = false;
  if (OutputHistoryRunTap)
    OutputHistoryRunTap(text, n);
  else if (OutputHistoryTap)
    for (u32 i = 0; i < n; ++i) OutputHistoryTap(text[i]);
  StoreBytes(text, n, false);  // printable ASCII and tabs only
  H.viewEnd = OutputHistoryLength();
  return n;
}

bool ScrollCommandArea(ScrollKind kind) {
  const AreaSlot& area = AreaSlots[0];
  int height = std::max(area.bottom - area.top, 1);
  u32 length = OutputHistoryLength();
  u32 end = H.notAtBottom ? H.viewEnd : length;
  u32 newEnd = end;
  switch (kind) {
    case ScrollLineUp:
      if (LineAboveView(end, height)) PreviousLineEnd(end, &newEnd);
      break;
    case ScrollLineDown:
      NextLineEnd(end, &newEnd);
      break;
    case ScrollPageUp:
      for (int i = 0; i < std::max(height - 1, 1) && LineAboveView(newEnd, height); ++i)
        if (!PreviousLineEnd(newEnd, &newEnd)) break;
      break;
    case ScrollPageDown:
      for (int i = 0; i < std::max(height - 1, 1); ++i)
        if (!NextLineEnd(newEnd, &newEnd)) break;
      break;
    case ScrollTop: {
      // the oldest line on the top row
      newEnd = 0;
      while (newEnd < length && At(newEnd) != '\n') ++newEnd;
      for (int i = 1; i < height; ++i)
        if (!NextLineEnd(newEnd, &newEnd)) break;
      if (newEnd > end) newEnd = end;
      break;
    }
    case ScrollBottom:
      newEnd = length;
      break;
  }
  bool moved = newEnd != end;
  H.viewEnd = newEnd;
  H.notAtBottom = newEnd < length;
  if (moved) RedrawCommandArea();
  if (moved && (kind == ScrollLineUp || kind == ScrollLineDown)) ScrollFeedback |= 1;
  return moved;
}

u32 CommandHistoryLines() { return H.lineCount + 1; }

u32 CommandViewBottomLine() {
  u32 length = OutputHistoryLength();
  u32 end = H.notAtBottom ? std::min(H.viewEnd, length) : length;
  u32 lines = 0;
  for (u32 i = 0; i < end; ++i)
    if (At(i) == '\n') ++lines;
  return lines;
}

void ShowCommandHistoryLine(u32 index) {
  u32 length = OutputHistoryLength();
  u32 end = 0;
  u32 seen = 0;
  while (end < length) {
    if (At(end) == '\n') {
      if (seen == index) break;
      ++seen;
    }
    ++end;
  }
  H.viewEnd = end;
  H.notAtBottom = end < length;
  RedrawCommandArea();
}

u32 CommandHistoryLineText(u32 index, char* buffer, u32 size) {
  if (size == 0) return 0xFFFF;
  buffer[0] = 0;
  const u32 length = OutputHistoryLength();
  u32 start = 0, seen = 0;
  while (seen < index && start < length) {
    if (At(start) == '\n') ++seen;
    ++start;
  }
  if (seen < index) return 0xFFFF;
  u32 n = 0;
  for (u32 i = start; i < length && At(i) != '\n'; ++i) {
    const u8 c = At(i);
    const u32 need = IsLeadByte(c) ? 2 : 1;
    if (n + need > size - 1) break;
    buffer[n++] = static_cast<char>(c);
    if (need == 2) {
      if (i + 1 >= length) {
        --n;
        break;
      }
      buffer[n++] = static_cast<char>(At(++i));
    }
  }
  buffer[n] = 0;
  return n;
}
