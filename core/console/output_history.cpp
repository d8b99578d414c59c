// The output history.
#include "core/console/output_history.h"

#include <algorithm>

#include "core/runtime/coroutine.h"
#include "core/console/text_screen.h"

OutputHistoryRecord OutputHistory;
u16 ScrollFeedback = 0;
void (*OutputHistoryTap)(int c) = nullptr;

namespace {
OutputHistoryRecord& H = OutputHistory;
bool LeadStoredAlone = false;  // the last stored byte is a lead without its trail

u8 At(u32 offset) { return H.ring[(H.oldest + offset) % OutputHistorySize]; }

void DropOldestLine() {
  for (u32 i = 0; i < OutputHistorySize; ++i) {
    if (H.ring[(H.oldest + i) % OutputHistorySize] == '\n') {
      H.oldest = (H.oldest + i + 1) % OutputHistorySize;
      if (H.lineCount > 0) --H.lineCount;
      return;
    }
  }
  H.oldest = (H.oldest + 1) % OutputHistorySize;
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
  for (int col = 0; col < ScreenMaxColumns; ++col) ScreenCells[row * ScreenMaxColumns + col] = {' ', 7};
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
  H.ring[H.write] = c;
  H.write = (H.write + 1) % OutputHistorySize;
  if (c == '\n') {
    ++H.lineCount;
    H.notAtBottom = false;
  }
  if (H.write == H.oldest) DropOldestLine();
  H.viewEnd = OutputHistoryLength();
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
