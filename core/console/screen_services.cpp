// Small screen services for the front end.
#include "core/console/screen_services.h"

#include "core/runtime/coroutine.h"
#include "core/runtime/front_end_protocol.h"
#include "core/console/text_screen.h"

namespace {
// Passes caret, refresh and title requests to the front end through shared variables, and draws
// the code area's block cursor by changing cell attributes. The title stays in this static buffer
// because PendingCodeTitle points at it, so the next title overwrites it.
char CodeViewTitle[256];
}

void PublishCaret(int column, int row) {
  CoreCursor = {static_cast<i16>(column), static_cast<i16>(row)};
}

// Column and row -1 stand for no caret.
void HideCaret() { CoreCursor = {-1, -1}; }

void RequestRefresh() {
  if (InsideInterpreter) RaiseGuiRequest(RequestRefreshAll);
}

void SetCodeViewTitle(const char* fileName, int) {
  u32 n = 0;
  if (fileName && *fileName) {
    // Skipped marks don't count towards the 254, and the closing zero still fits.
    for (const char* p = fileName; *p && n < 254; ++p)
      if (static_cast<u8>(*p) != 0xFE && static_cast<u8>(*p) != 0xFF) CodeViewTitle[n++] = *p;
    CodeViewTitle[n] = 0;
  } else if (JapaneseMessages) {
    const char code[] = "\x83\x52\x81\x5b\x83\x68";  // "コード"
    for (n = 0; code[n]; ++n) CodeViewTitle[n] = code[n];
    CodeViewTitle[n] = 0;
  } else {
    const char code[] = "Code";
    for (n = 0; code[n]; ++n) CodeViewTitle[n] = code[n];
    CodeViewTitle[n] = 0;
  }
  PendingCodeTitle = CodeViewTitle;
}

namespace {
int BlockCursorColumn = -1;
int BlockCursorRow = -1;
int BlockCursorCells = 0;

// Its own inverse: 0x17 becomes 0x71, and a second call brings 0x17 back.
void SwapNibbles(int column, int row) {
  u8 a = GetCellAttribute(column, row);
  SetCellAttribute(column, row, static_cast<u8>((a << 4) | (a >> 4)));
}
}  // namespace

void PlaceBlockCursor(int column, int row) {
  // The old cursor goes first, even when the new place is off the screen; swapping the same cell
  // twice would leave the cursor invisible.
  RemoveBlockCursor();
  if (column < 0 || row < 0 || column >= ScreenMaxColumns || row >= ScreenMaxRows) return;
  u8 c = ScreenRowCells(row)[column].character;
  // A lead byte in the last column has no second cell to swap.
  BlockCursorCells = (JapaneseMessages && IsLeadByte(c) && column + 1 < ScreenMaxColumns) ? 2 : 1;
  BlockCursorColumn = column;
  BlockCursorRow = row;
  for (int i = 0; i < BlockCursorCells; ++i) SwapNibbles(column + i, row);
}

void RemoveBlockCursor() {
  // Row -1 means none is shown, so a repeated call changes nothing.
  if (BlockCursorRow < 0) return;
  for (int i = 0; i < BlockCursorCells; ++i) SwapNibbles(BlockCursorColumn + i, BlockCursorRow);
  BlockCursorColumn = BlockCursorRow = -1;
  BlockCursorCells = 0;
}
