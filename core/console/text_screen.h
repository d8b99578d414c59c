// The core's virtual text screen: 160 rows of 200 cells shared by the code
// area (top) and the command area (below), the character writer with its
// attribute and double-byte rules, area slots and dirty rectangles.
#pragma once
#include "core/runtime/core_types.h"
#include "core/runtime/string_helpers.h"

constexpr int ScreenMaxRows = 160;
constexpr int ScreenMaxColumns = 200;
constexpr int ScreenUsableRows = 159;  // both areas together

struct ScreenCell {
  u8 character;
  u8 attribute;
};
static_assert(sizeof(ScreenCell) == 2);
// The ScreenMaxColumns cells of screen row row (0 to ScreenMaxRows - 1; a
// row off the screen gives a blank row that belongs to no screen row).
// Rows are reached through an index that scrolling rotates instead of
// moving cells: the pointer is good until the next scroll. Whoever writes
// a cell marks it dirty (MarkDirtyCell, MarkDirtyRows): the front end
// repaints what is marked, and InitScreen clears only the rows that were.
ScreenCell* ScreenRowCells(int row);

extern i16 ScreenRows;
extern i16 ScreenColumns;

struct ConsoleScreenStateRecord {
  int cursorColumn;  // may stand beyond the width; saturates at 32767
  int cursorRow;
  u32 cellOffset;  // row * 400 + column * 2
  int regionTop;
  int regionBottom;  // exclusive
  int outputWidth;
  int sidePanelColumn;
  int codeAreaLastRow;
  bool leadPending;
  u8 leadByte;
};
extern ConsoleScreenStateRecord ConsoleScreenState;

// Area slots: 0 the command area, 1 the code area, 3 the whole screen.
struct AreaSlot {
  int column, row, top, bottom;
};
extern AreaSlot AreaSlots[4];
enum : u16 { AreaCommand = 0, AreaCode = 1, AreaWholeScreen = 3 };
extern u16 ScreenArea;

// The attribute of written characters; -1 while a selection is pending
// (0xFF, then a digit '1' to '7' chooses 0x20 0x30 0x60 0x70 0x02 0x03 0x06).
extern i16 TextAttribute;
extern i16 SavedTextAttribute;
// Chooses Japanese texts and double-byte handling on the screen.
extern i16 JapaneseMessages;

struct DirtyRect {
  u16 left, right, top, bottom;  // right and bottom exclusive; bottom 0 clean
};
// 0 the command area, 1 the code area.
extern DirtyRect DirtyRects[2];
void MarkDirtyCell(int column, int row);
void MarkDirtyRows(int top, int bottom);

// 1 while the code area shows source (tab stops then count from column 0).
extern i16 CodeViewShowsSource;
// The code view's cursor cell.
extern int CodeViewCursorColumn;
extern int CodeViewCursorRow;


// Clears the screen state for a fresh start (zero cells, default geometry).
void InitScreen();
void ScreenPutChar(u8 c);
void ScreenPutString(const char* text);
// Writes the leading bytes of a run of printable ASCII (0x20 to 0x7E) and
// tabs as ScreenPutChar would, as long as they stay on the cursor's row
// inside the region and leave the cursor short of the last column; returns
// how many it wrote (0 when the next byte needs ScreenPutChar's own rules).
u32 ScreenPutPlainRun(const u8* text, u32 n);
void ClearRows(int n);
void ConsoleGotoXY(int column, int row);
u8 GetCellAttribute(int column, int row);
void SetCellAttribute(int column, int row, u8 attribute);
// Every cell of a row takes attributes[column] (or the one attribute), the
// row marked dirty as the cells one by one would mark it.
void SetRowAttributes(int row, const u8* attributes);
void FillRowAttribute(int row, u8 attribute);
void SwapAreaCursor(int saveSlot, int loadSlot);
void RestoreCommandArea();
// Scrolls the current region up one row (the bottom row is cleared).
void ScrollRegionUp();
// Moves rows [top, bottom) up one row (direction > 0) or down one row
// (direction < 0); the row left free, the bottom or the top one, is
// cleared. Marks nothing dirty: the caller knows what it repaints.
void ScrollScreenRows(int top, int bottom, int direction);
// Lays out both areas from the geometry that the front end keeps.
void RecomputeScreenRows(int windowKind);

// Cell helpers: fill, spread text into and gather it from a row of cells;
// which 0 the characters, 1 the attributes.
void FillCells(ScreenCell* destination, u32 count, u16 value);
void SpreadToCells(const char* text, ScreenCell* cells, u32 count);
void GatherFromCells(const ScreenCell* cells, char* text, u32 count);
void FillCellBytes(int which, ScreenCell* cells, u32 count, u8 value);
