// The core's virtual text screen.
#include "core/console/text_screen.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/runtime/front_end_protocol.h"
#include "core/console/output_history.h"
#include "core/console/screen_regions.h"

i16 ScreenRows = 0;
i16 ScreenColumns = ScreenMaxColumns;
ConsoleScreenStateRecord ConsoleScreenState;
AreaSlot AreaSlots[4];
u16 ScreenArea = AreaCommand;
i16 TextAttribute = 7;
i16 SavedTextAttribute = 7;
i16 JapaneseMessages = 1;
DirtyRect DirtyRects[2];
i16 CodeViewShowsSource = 0;
int CodeViewCursorColumn = 0;
int CodeViewCursorRow = 0;

namespace {
// The cells, row by row in no fixed order: RowSlots[r] is where screen row
// r's cells are kept.
ScreenCell CellStore[ScreenMaxRows * ScreenMaxColumns];
static_assert(ScreenMaxRows <= 256);
struct RowIndex {
  u8 slot[ScreenMaxRows];
  constexpr RowIndex() : slot() {
    for (int r = 0; r < ScreenMaxRows; ++r) slot[r] = static_cast<u8>(r);
  }
};
constinit RowIndex RowIndexTable;  // each row in its own slot from the start
u8 (&RowSlots)[ScreenMaxRows] = RowIndexTable.slot;

constexpr int kColumnLimit = 32767;
constexpr u8 kSelectAttribute[8] = {0, 0x20, 0x30, 0x60, 0x70, 0x02, 0x03, 0x06};

ConsoleScreenStateRecord& S = ConsoleScreenState;

void UpdateCellOffset() {
  int column = std::min(S.cursorColumn, ScreenMaxColumns);
  S.cellOffset = static_cast<u32>(S.cursorRow * ScreenMaxColumns * 2 + column * 2);
}

bool RowInRegion(int row) { return row >= S.regionTop && row < S.regionBottom && row >= 0 && row < ScreenMaxRows; }

ScreenCell& Cell(int column, int row) { return CellStore[RowSlots[row] * ScreenMaxColumns + column]; }

// A row of blanks, copied whole over a row to clear it.
struct BlankRow {
  ScreenCell cells[ScreenMaxColumns];
  constexpr BlankRow() : cells() {
    for (ScreenCell& cell : cells) cell = {' ', 7};
  }
};
constexpr BlankRow kBlankRow;

// A copy of the whole row as one block becomes a string instruction whose
// start-up costs more than the row: where the host has 16-byte vectors,
// the blanks go out sixteen bytes at a time.
void ClearRow(int row) {
  ScreenCell* const cells = &Cell(0, row);
#if defined(__SSE2__)
  static_assert(sizeof kBlankRow.cells % 16 == 0);
  const __m128i blanks = _mm_set1_epi16(static_cast<short>(' ' | 7 << 8));
  for (size_t at = 0; at < sizeof kBlankRow.cells; at += 16)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(reinterpret_cast<u8*>(cells) + at), blanks);
#else
  std::memcpy(cells, kBlankRow.cells, sizeof kBlankRow.cells);
#endif
}

// Characters in[0, n) into out with one attribute. Where the host has
// 16-byte vectors (the compiler leaves this loop scalar), sixteen, eight or
// four characters at a time are paired with their attributes; a last short
// piece is taken as a whole one that ends at n, writing some cells twice
// with the same values.
void SpreadWithAttribute(ScreenCell* __restrict out, const u8* __restrict in, u32 n, u8 attribute) {
#if defined(__SSE2__)
  static_assert(sizeof(ScreenCell) == 2 && offsetof(ScreenCell, character) == 0);
  const __m128i attributes = _mm_set1_epi8(static_cast<char>(attribute));
  auto sixteen = [&](u32 at) {
    const __m128i characters = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at));
    __m128i* const to = reinterpret_cast<__m128i*>(out + at);
    _mm_storeu_si128(to, _mm_unpacklo_epi8(characters, attributes));
    _mm_storeu_si128(to + 1, _mm_unpackhi_epi8(characters, attributes));
  };
  auto eight = [&](u32 at) {
    const __m128i characters = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + at));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), _mm_unpacklo_epi8(characters, attributes));
  };
  auto four = [&](u32 at) {
    u32 word;
    std::memcpy(&word, in + at, sizeof word);
    const __m128i cells = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(word)), attributes);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + at), cells);
  };
  if (n >= 16) {
    u32 i = 0;
    for (; i + 16 <= n; i += 16) sixteen(i);
    if (i < n) sixteen(n - 16);
    return;
  }
  if (n >= 8) {
    eight(0);
    eight(n - 8);
    return;
  }
  if (n >= 4) {
    four(0);
    four(n - 4);
    return;
  }
#endif
  for (u32 i = 0; i < n; ++i) out[i] = {in[i], attribute};
}

// n blanks of one attribute into out: four at a time, the last four ending
// at n, writing some cells twice with the same values.
void FillWithBlanks(ScreenCell* out, u32 n, u8 attribute) {
  const ScreenCell blank{' ', attribute};
  if (n < 4) {
    for (u32 i = 0; i < n; ++i) out[i] = blank;
    return;
  }
  const ScreenCell four[4] = {blank, blank, blank, blank};
  u32 i = 0;
  for (; i + 4 <= n; i += 4) std::memcpy(out + i, four, sizeof four);
  if (i < n) std::memcpy(out + n - 4, four, sizeof four);
}

// Writes one cell when it lies inside the region and the output width.
void PutCell(int column, u8 c, u8 attribute) {
  if (!RowInRegion(S.cursorRow) || column < 0 || column >= S.outputWidth || column >= ScreenMaxColumns) return;
  Cell(column, S.cursorRow) = {c, attribute};
  MarkDirtyCell(column, S.cursorRow);
}

void AdvanceColumn(int n) { S.cursorColumn = std::min(S.cursorColumn + n, kColumnLimit); }

void CarriageReturn() {
  S.cursorColumn = 0;
  S.leadPending = false;
  UpdateCellOffset();
}

void LineFeed() {
  ++S.cursorRow;
  if (S.cursorRow >= S.regionBottom) {
    S.cursorRow = std::max(S.regionBottom - 1, S.regionTop);
    ScrollRegionUp();
  }
  CarriageReturn();
}

// The column tab stops count from: the code area's disassembly starts its
// stops past the address.
int TabOrigin() { return (ScreenArea == AreaCode && !CodeViewShowsSource) ? 5 : 0; }

// The column a tab at column moves to: the next stop, at least one on.
int TabStopAfter(int column) {
  const int origin = TabOrigin();
  const int stop = origin + (std::max(column, origin) - origin) / 8 * 8 + 8;
  return std::min(stop, kColumnLimit);
}

void Tab() {
  const int origin = TabOrigin();
  u8 attribute = static_cast<u8>(TextAttribute);
  do {
    PutCell(S.cursorColumn, ' ', attribute);
    AdvanceColumn(1);
  } while (S.cursorColumn < kColumnLimit && (S.cursorColumn <= origin || (S.cursorColumn - origin) % 8 != 0));
}

void Backspace() {
  if (S.cursorColumn == 0 || S.cursorColumn >= ScreenColumns) return;
  --S.cursorColumn;
  PutCell(S.cursorColumn, ' ', 7);
}
}  // namespace

namespace {
// Rows from this one down have held nothing but zeros since the screen was
// last cleared: every write to a cell marks it dirty, and marking raises
// this bound. The clear then touches only the rows above it.
int RowsWrittenBound = 0;

// Widens the area's rectangle to hold columns [left, right) of rows [top, bottom).
void WidenDirtyRect(DirtyRect& r, int left, int right, int top, int bottom) {
  RowsWrittenBound = std::max(RowsWrittenBound, bottom);
  if (r.bottom == 0) {
    r = {static_cast<u16>(left), static_cast<u16>(right), static_cast<u16>(top), static_cast<u16>(bottom)};
    return;
  }
  r.left = std::min<u16>(r.left, left);
  r.right = std::max<u16>(r.right, right);
  r.top = std::min<u16>(r.top, top);
  r.bottom = std::max<u16>(r.bottom, bottom);
}
}  // namespace

void MarkDirtyCell(int column, int row) {
  if (column < 0 || row < 0 || column >= ScreenMaxColumns || row >= ScreenMaxRows) return;
  DirtyRect& r = DirtyRects[row <= S.codeAreaLastRow ? 1 : 0];
  if (r.bottom != 0 && column >= r.left && column < r.right && row >= r.top && row < r.bottom) return;
  WidenDirtyRect(r, column, column + 1, row, row + 1);
}

namespace {
// Columns [left, right) of one row, all on the screen.
void MarkDirtySpan(int left, int right, int row) {
  DirtyRect& r = DirtyRects[row <= S.codeAreaLastRow ? 1 : 0];
  if (r.bottom != 0 && left >= r.left && right <= r.right && row >= r.top && row < r.bottom) return;
  WidenDirtyRect(r, left, right, row, row + 1);
}
}  // namespace

// Whole rows: the code area's part and the command area's part each widen
// their own rectangle.
void MarkDirtyRows(int top, int bottom) {
  top = std::max(top, 0);
  bottom = std::min(bottom, static_cast<int>(ScreenMaxRows));
  if (top >= bottom) return;
  const int split = std::clamp(S.codeAreaLastRow + 1, top, bottom);
  // rows a rectangle holds whole already are left as marked: every line
  // fed at the bottom marks the same rows
  auto mark = [](DirtyRect& r, int from, int to) {
    if (r.bottom != 0 && r.left == 0 && r.right == ScreenMaxColumns && r.top <= from && r.bottom >= to) return;
    WidenDirtyRect(r, 0, ScreenMaxColumns, from, to);
  };
  if (top < split) mark(DirtyRects[1], top, split);
  if (split < bottom) mark(DirtyRects[0], split, bottom);
}

ScreenCell* ScreenRowCells(int row) {
  if (row >= 0 && row < ScreenMaxRows) return &Cell(0, row);
  static ScreenCell offScreen[ScreenMaxColumns];  // blank whenever handed out
  for (ScreenCell& cell : offScreen) cell = {' ', 7};
  return offScreen;
}

void InitScreen() {
  // rows below the bound were never written nor turned: their cells are
  // zero and their slots their own
  for (int r = 0; r < RowsWrittenBound; ++r) std::memset(&Cell(0, r), 0, sizeof(ScreenCell) * ScreenMaxColumns);
  for (int r = 0; r < RowsWrittenBound; ++r) RowSlots[r] = static_cast<u8>(r);
  RowsWrittenBound = 0;
  std::memset(DirtyRects, 0, sizeof DirtyRects);
  std::memset(AreaSlots, 0, sizeof AreaSlots);
  S = {};
  ScreenColumns = ScreenMaxColumns;
  S.outputWidth = ScreenColumns;
  S.regionBottom = ScreenRows;
  S.codeAreaLastRow = -1;
  ScreenArea = AreaCommand;
  TextAttribute = 7;
  SavedTextAttribute = 7;
  ResetScreenRegions();
  ResetOutputHistory();
}

void ScreenPutChar(u8 c) {
  MarkDirtyCell(S.cursorColumn, S.cursorRow);
  if (TextAttribute == -1) {
    if (c >= '1' && c <= '7') {
      TextAttribute = kSelectAttribute[c - '0'];
      return;
    }
    TextAttribute = 3;
  }
  switch (c) {
    case 8:
      S.leadPending = false;
      Backspace();
      UpdateCellOffset();
      return;
    case 9:
      S.leadPending = false;
      Tab();
      UpdateCellOffset();
      return;
    case 10:
      LineFeed();
      return;
    case 13:
      CarriageReturn();
      return;
    case 0xFE:
      TextAttribute = 7;
      return;
    case 0xFF:
      SavedTextAttribute = TextAttribute;
      TextAttribute = -1;
      return;
    default:
      break;
  }
  u8 attribute = static_cast<u8>(TextAttribute);
  if (S.leadPending) {
    S.leadPending = false;
    if (S.cursorColumn >= ScreenColumns) {
      AdvanceColumn(2);
    } else if (S.cursorColumn + 1 < S.outputWidth) {
      PutCell(S.cursorColumn, S.leadByte, attribute);
      PutCell(S.cursorColumn + 1, c, attribute);
      AdvanceColumn(2);
    } else if (S.cursorColumn + 1 == S.outputWidth) {
      PutCell(S.cursorColumn, ' ', attribute);  // a pair never splits over the edge
      AdvanceColumn(1);
    } else {
      AdvanceColumn(2);
    }
    UpdateCellOffset();
    return;
  }
  if (JapaneseMessages && IsLeadByte(c)) {
    S.leadPending = true;
    S.leadByte = c;
    return;
  }
  if (S.cursorColumn < ScreenColumns) PutCell(S.cursorColumn, c, attribute);
  AdvanceColumn(1);
  UpdateCellOffset();
}

u32 ScreenPutPlainRun(const u8* text, u32 n) {
  if (TextAttribute == -1 || S.leadPending || !RowInRegion(S.cursorRow) || S.cursorColumn < 0) return 0;
  const int limit = std::min({static_cast<int>(S.outputWidth), static_cast<int>(ScreenColumns), ScreenMaxColumns});
  if (S.cursorColumn + 1 >= limit) return 0;
  const u8 attribute = static_cast<u8>(TextAttribute);
  ScreenCell* const cells = &Cell(0, S.cursorRow);
  const int first = S.cursorColumn;
  int column = first;
  u32 taken = 0;
  while (taken < n) {
    if (text[taken] == '\t') {
      const int stop = TabStopAfter(column);
      if (stop > limit - 1) break;
      FillWithBlanks(cells + column, static_cast<u32>(stop - column), attribute);
      column = stop;
      ++taken;
      continue;
    }
    // the characters up to the next tab, as many as fit
    const void* tab = std::memchr(text + taken, '\t', n - taken);
    const u32 end = tab ? static_cast<u32>(static_cast<const u8*>(tab) - text) : n;
    const u32 fit = std::min<u32>(end - taken, static_cast<u32>(limit - 1 - column));
    SpreadWithAttribute(cells + column, text + taken, fit, attribute);
    column += static_cast<int>(fit);
    taken += fit;
    if (taken < end) break;
  }
  if (taken == 0) return 0;
  MarkDirtySpan(first, column, S.cursorRow);
  S.cursorColumn = column;
  UpdateCellOffset();
  return taken;
}

void ScreenPutString(const char* text) {
  while (*text) ScreenPutChar(static_cast<u8>(*text++));
}

void ClearRows(int n) {
  n = std::clamp(n, 0, static_cast<int>(ScreenMaxRows));
  for (int row = 0; row < n; ++row) ClearRow(row);
  MarkDirtyRows(0, n);
}

void ConsoleGotoXY(int column, int row) {
  S.cursorColumn = std::clamp(column, 0, kColumnLimit);
  S.cursorRow = std::clamp(row, 0, ScreenMaxRows - 1);
  S.leadPending = false;
  UpdateCellOffset();
}

u8 GetCellAttribute(int column, int row) {
  if (column < 0 || row < 0 || column >= ScreenMaxColumns || row >= ScreenMaxRows) return 0;
  return Cell(column, row).attribute;
}

void SetCellAttribute(int column, int row, u8 attribute) {
  if (column < 0 || row < 0 || column >= ScreenMaxColumns || row >= ScreenMaxRows) return;
  Cell(column, row).attribute = attribute;
  MarkDirtyCell(column, row);
}

void SetRowAttributes(int row, const u8* attributes) {
  if (row < 0 || row >= ScreenMaxRows) return;
  ScreenCell* cells = &Cell(0, row);
  for (int column = 0; column < ScreenMaxColumns; ++column) cells[column].attribute = attributes[column];
  MarkDirtySpan(0, ScreenMaxColumns, row);
}

void FillRowAttribute(int row, u8 attribute) {
  if (row < 0 || row >= ScreenMaxRows) return;
  ScreenCell* cells = &Cell(0, row);
  for (int column = 0; column < ScreenMaxColumns; ++column) cells[column].attribute = attribute;
  MarkDirtySpan(0, ScreenMaxColumns, row);
}

void SwapAreaCursor(int saveSlot, int loadSlot) {
  if (saveSlot < 0 || saveSlot > 3 || loadSlot < 0 || loadSlot > 3) return;
  AreaSlots[saveSlot] = {S.cursorColumn, S.cursorRow, S.regionTop, S.regionBottom};
  const AreaSlot& a = AreaSlots[loadSlot];
  S.cursorColumn = a.column;
  S.cursorRow = a.row;
  S.regionTop = a.top;
  S.regionBottom = a.bottom;
  S.leadPending = false;
  UpdateCellOffset();
}

void RestoreCommandArea() {
  SwapAreaCursor(ScreenArea, AreaCommand);
  ScreenArea = AreaCommand;
}

void ScrollRegionUp() {
  int top = std::max(S.regionTop, 0);
  int bottom = std::min(S.regionBottom, static_cast<int>(ScreenMaxRows));
  if (bottom - top < 1) return;
  ScrollScreenRows(top, bottom, 1);
  MarkDirtyRows(top, bottom);
}

// The rows' cells stay where they are: the index turns by one row.
void ScrollScreenRows(int top, int bottom, int direction) {
  top = std::max(top, 0);
  bottom = std::min(bottom, static_cast<int>(ScreenMaxRows));
  if (bottom - top < 1 || direction == 0) return;
  RowsWrittenBound = std::max(RowsWrittenBound, bottom);  // the turned rows count as written
  u8* const slots = RowSlots + top;
  const size_t moved = static_cast<size_t>(bottom - top - 1);
  if (direction > 0) {
    const u8 freed = slots[0];
    std::memmove(slots, slots + 1, moved);
    slots[moved] = freed;
    ClearRow(bottom - 1);
  } else {
    const u8 freed = slots[moved];
    std::memmove(slots + 1, slots, moved);
    slots[0] = freed;
    ClearRow(top);
  }
}

void RecomputeScreenRows(int windowKind) {
  int oldColumns = ScreenColumns;
  int oldWidth = S.outputWidth;
  ScreenColumns = ScreenMaxColumns;
  // Each area keeps a usable minimum: the code area two rows, the command area one.
  int code = std::clamp<int>(CodeAreaRows, 2, ScreenUsableRows - 1);
  int command = std::clamp<int>(CommandAreaRows, 1, ScreenUsableRows - 2);
  if (code + command > ScreenUsableRows) {
    if (windowKind == 11)
      code = ScreenUsableRows - command;
    else
      command = ScreenUsableRows - code;
  }
  ScreenRows = static_cast<i16>(code + command);
  S.codeAreaLastRow = code - 1;
  AreaSlots[AreaCommand].top = code;
  AreaSlots[AreaCommand].bottom = ScreenRows;
  AreaSlots[AreaCode].top = 0;
  AreaSlots[AreaCode].bottom = code;
  AreaSlots[AreaWholeScreen].top = 0;
  AreaSlots[AreaWholeScreen].bottom = ScreenRows;
  for (AreaSlot& a : AreaSlots) a.row = std::clamp(a.row, a.top, std::max(a.top, a.bottom - 1));
  const AreaSlot& current = AreaSlots[ScreenArea <= 3 ? ScreenArea : 0];
  S.regionTop = current.top;
  S.regionBottom = current.bottom;
  S.cursorRow = std::clamp(S.cursorRow, S.regionTop, std::max(S.regionTop, S.regionBottom - 1));
  UpdateCellOffset();
  if (CodeViewCursorRow >= S.codeAreaLastRow) CodeViewCursorRow = code - 2;
  int distance = std::max(oldColumns - oldWidth, 0);
  S.outputWidth = ScreenMaxColumns - distance;
  if (distance != 0) S.sidePanelColumn = S.outputWidth + 1;
}

void FillCells(ScreenCell* destination, u32 count, u16 value) {
  for (u32 i = 0; i < count; ++i) destination[i] = {static_cast<u8>(value), static_cast<u8>(value >> 8)};
}

void SpreadToCells(const char* text, ScreenCell* cells, u32 count) {
  for (u32 i = 0; i < count; ++i) cells[i].character = static_cast<u8>(text[i]);
}

void GatherFromCells(const ScreenCell* cells, char* text, u32 count) {
  for (u32 i = 0; i < count; ++i) text[i] = static_cast<char>(cells[i].character);
}

void FillCellBytes(int which, ScreenCell* cells, u32 count, u8 value) {
  for (u32 i = 0; i < count; ++i) (which ? cells[i].attribute : cells[i].character) = value;
}
