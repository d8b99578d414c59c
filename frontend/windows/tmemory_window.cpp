// The Memory window.
#include "frontend/windows/tmemory_window.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cstring>
#include <iterator>

#include "core/host/host_interface.h"
#include "core/runtime/core_status.h"
#include "core/session/exec_gui_request.h"
#include "core/runtime/front_end_protocol.h"
#include "core/runtime/message_numbers.h"
#include "core/target/memory_map.h"
#include "core/target/target_run_state.h"
#include "frontend/app/ks_frame.h"
#include "frontend/dialogs/dialog_support.h"
#include "frontend/dialogs/memory_dialogs.h"
#include "frontend/host/qt_text.h"
#include "frontend/windows/cell_painter.h"
#include "frontend/windows/layout_font.h"
#include "frontend/windows/letter_keys.h"
#include "frontend/windows/window_table.h"
#include "resources/string_table.h"

namespace {
// Shows target memory as lines of items, with a cursor on one item, and lets the user change
// format, address and data. view_ describes the layout and is shared with FormatMemoryLine; an
// address follows from it as start plus line times LineBytes(). A change of mode, radix or address
// alters view_ and sets recompute, and TakeGeometry then copies the new layout into the gaps that
// the column arithmetic uses. Line counts depend on the item count and size, so they are worked
// out after those are set.
enum : int {
  CmBytes = 430,
  CmWords = 431,
  CmDoubleWords = 432,
  CmShortFloats = 433,
  CmLongFloats = 434,
  CmAscii = 436,
  CmHex = 437,
  CmDecimal = 438,
  CmAddress = 439,
  CmData = 440,
  CmRealtimeRam = 495,
};
// Message 108 "バス／アドレス／マップエラー", message 1 "データ指定が誤りです".
constexpr u32 kMapErrorMessage = 108;
constexpr u32 kBadDataMessage = 1;
// The largest item counts per line that SetMemoryAddress accepts; a float line takes exactly one
// item.
constexpr u32 kAsciiItemsMax = 128;
constexpr u32 kIntegerItemsMax = 32;
constexpr int kLineSize = 1024;

const SubWindowMenuItem MemoryMenu[] = {
    {CmBytes, "ﾊﾞｲﾄ表示(&B)\tB", true},
    {CmWords, "ﾜｰﾄﾞ表示(&W)\tW", true},
    {CmDoubleWords, "ﾀﾞﾌﾞﾙﾜｰﾄﾞ表示(&D)\tD", true},
    {CmShortFloats, "ｼｮｰﾄﾌﾛｰﾄ(&S)\tS , F", true},
    {CmLongFloats, "ﾛﾝｸﾞﾌﾛｰﾄ(&L)\tL", true},
    {CmAscii, "ASCII表示(&C)\tC", true},
    {0, nullptr, false},
    {CmHex, "16進数表示(&H)\t6 , H", true},
    {CmDecimal, "10進数表示(&D)\t1", true},
    {0, nullptr, false},
    {CmAddress, "ｱﾄﾞﾚｽ設定(&A)..\tA , F7", false},
    {CmData, "ﾃﾞｰﾀ変更(&E)..\tE , F6", false},
    {CmRealtimeRam, "ﾘｱﾙﾀｲﾑRAM設定(&R)..\tR", false},
};

// The keys of the window and the commands they give.
struct CharCommand {
  char key;
  int command;
};
// Keys are stored in upper case, since EvChar folds a to z before it compares. Several keys may
// give the same command.
constexpr CharCommand CharCommands[] = {
    {'B', CmBytes},  {'W', CmWords},   {'D', CmDoubleWords}, {'S', CmShortFloats}, {'F', CmShortFloats},
    {'L', CmLongFloats}, {'C', CmAscii}, {'6', CmHex},       {'H', CmHex},         {'1', CmDecimal},
    {'A', CmAddress}, {'E', CmData},   {'R', CmRealtimeRam},
};

// The display mode of each mode command.
struct ModeCommand {
  int command;
  u32 mode;
};
// CommandState, CommandChecked and RunCommand all search this table, so a mode without a row here
// would be passed on to TSubWindow.
constexpr ModeCommand ModeCommands[] = {
    {CmBytes, MemoryBytes},           {CmWords, MemoryWords},           {CmDoubleWords, MemoryDoubleWords},
    {CmShortFloats, MemoryShortFloats}, {CmLongFloats, MemoryLongFloats}, {CmAscii, MemoryAscii},
};

bool Running() { return (TargetRunState & 1) != 0; }

bool IsFloatMode(u32 mode) { return mode == MemoryShortFloats || mode == MemoryLongFloats; }

// A mode outside the table falls back to its first letter instead of reading past the end.
u32 ItemSizeOf(u32 mode) { return DumpItemSize(MemoryViewLetters[mode < 7 ? mode : 0]); }
}  // namespace

TMemoryWindow* AsMemoryWindow(KMDIChild* window) { return qobject_cast<TMemoryWindow*>(window); }

TMemoryWindow::TMemoryWindow(int kind, const QString& title) : TSubWindow(kind, title) {
  setObjectName("MemoryWindow");
  const MemoryRange* range = FindMemoryRange(0xFFFFFFFF);
  // Starts at the beginning of the range that holds the highest address, or at 0 if there is none.
  view_.start = range ? range->start : 0;
  view_.radixIndex = 0;
  view_.itemsPerLine = 16;
  view_.sizeIndex = MemoryBytes;
  view_.itemWidth = 2;
  view_.itemSize = 1;
  view_.recompute = 1;
  // Must follow the item fields above, because LineBytes() multiplies them: 16 items of 1 byte
  // make 16 bytes a line.
  CountLines(view_.start);
  ItemsPerLine = 16;
  SetMenuItems(MemoryMenu, static_cast<int>(std::size(MemoryMenu)));
}

// ---- geometry --------------------------------------------------------------------------------

u32 TMemoryWindow::LineBytes() const {
  const u32 size = view_.itemSize ? view_.itemSize : ItemSizeOf(view_.sizeIndex);
  // At least 1, as other methods divide by it; itemsPerLine is 0 for a moment while the mode or
  // radix changes.
  return std::max<u32>(1, view_.itemsPerLine * size);
}

u32 TMemoryWindow::LineAddress(u64 line) const { return static_cast<u32>(view_.start + line * LineBytes()); }

bool TMemoryWindow::CountLines(u32 address) {
  const MemoryRange* range = FindMemoryRange(address);
  if (!range) {
    // Outside the memory map there are no lines; the caller decides whether to report it.
    LineCount = 0;
    return false;
  }
  // over the whole address space one byte a line gives 2^32 lines
  const u64 end = range->end;
  // end is the last address of the range, hence the + 1: from 0 to 0xFF with 16 bytes a line, 255
  // / 16 + 1 = 16 lines.
  LineCount = end >= view_.start ? (end - view_.start) / LineBytes() + 1 : 0;
  return true;
}

void TMemoryWindow::TakeGeometry() {
  ItemsPerLine = static_cast<u16>(view_.itemsPerLine);
  const bool ascii = view_.sizeIndex == MemoryAscii;
  itemGap_ = ascii ? 0 : 1;
  // The extra blank stands before the middle item: 16 items give 8. ASCII lines, odd counts and
  // single items have none, marked by 0xFFFF.
  middleGapItem_ = !ascii && view_.itemsPerLine > 1 && view_.itemsPerLine % 2 == 0
                       ? static_cast<u16>(view_.itemsPerLine / 2)
                       : 0xFFFF;
}

void TMemoryWindow::FormatLine(u64 line, char* text, u32 size) {
  // Read before the call, since the formatter may change the flag.
  const u32 recompute = view_.recompute;
  FormatMemoryLine(text, size, static_cast<u32>(line), &view_, -1);
  if (recompute) TakeGeometry();
}

int TMemoryWindow::CursorItemOffset() const {
  const int pitch = itemGap_ + static_cast<int>(view_.itemWidth);
  // Counted in cells from the first visible item. Bytes of width 2 and gap 1 have a pitch of 3, so
  // item 9 of an unscrolled line lies 27 cells after the address column.
  int offset = (ItemColumn - FirstVisibleItem) * pitch + kAddressColumnWidth;
  // The middle gap adds a cell only when it lies between the first visible item and the cursor,
  // which makes 28 for item 9 in that case.
  if (middleGapItem_ != 0xFFFF && FirstVisibleItem < middleGapItem_ && ItemColumn >= middleGapItem_) ++offset;
  return offset;
}

// ---- lines -------------------------------------------------------------------------------------

int TMemoryWindow::GetLine(int row, uint64_t line, char* text, u32 size) {
  if (TSubWindow::GetLine(row, line, text, size) != 0) return LineNormal;
  // a line shown from its first item is formatted where it goes
  const bool whole = row == SearchRow || FirstVisibleItem == 0;
  char full[kLineSize];
  FormatLine(line, whole ? text : full, whole ? size : sizeof full);
  // Formatting itself can raise a message; the base class then supplies the line instead.
  if (PendingMessageId) {
    TSubWindow::GetLine(row, line, text, size);
    return LineNormal;
  }
  if (row == SearchRow) return 0;
  if (!whole) {
    const u32 length = static_cast<u32>(std::strlen(full));
    // The address column stays in place and the items before FirstVisibleItem are skipped. With
    // pitch 3 and item 9 first, 27 cells are left out, and one more for the middle gap.
    u32 from = kAddressColumnWidth + FirstVisibleItem * (itemGap_ + view_.itemWidth);
    if (FirstVisibleItem >= middleGapItem_) ++from;
    std::snprintf(text, size, "%.*s%s", kAddressColumnWidth, full, from < length ? full + from : "");
  }
  return row == CursorRow ? LineCursor : LineNormal;
}

int TMemoryWindow::FetchRow(int row) {
  char text[kLineSize];
  text[0] = 0;
  const int attribute = GuardedLine(row, TopLine + row, text, sizeof text);
  const int length = std::min<int>(static_cast<int>(std::strlen(text)), RowBufferSize - 1);
  std::memcpy(RowTextBuffer, text, length);
  const int columns = std::min(Columns(), RowBufferSize);
  // Padded with spaces to the window's width, not terminated; the returned length tells where the
  // text ends.
  for (int i = length; i < columns; ++i) RowTextBuffer[i] = ' ';
  std::memset(RowAttrBuffer, 7, RowBufferSize);
  if (attribute == 0x70) {
    // Stored as row + 1, so row 0 is recorded as 1.
    HighlightedRow = static_cast<u16>(row + 1);
    // only the cursor item shows the cursor
    if (IsActiveWindow) {
      const int first = CursorItemOffset();
      // Bounded by the attribute buffer, as the cursor item may lie to the right of it.
      for (int i = first; i < first + static_cast<int>(view_.itemWidth) && i < RowBufferSize; ++i)
        RowAttrBuffer[i] = 0x70;
    }
  }
  return length;
}

void TMemoryWindow::DrawRow(QPainter& painter, int row) {
  char text[kLineSize];
  text[0] = 0;
  const int attribute = GuardedLine(row, TopLine + static_cast<uint64_t>(row), text, sizeof text);
  const QColor background = LayoutColour(Layout().background), foreground = LayoutColour(Layout().text);
  const int length = std::min(static_cast<int>(std::strlen(text)), Columns());
  const int y = row * CellHeight();
  DrawCellRun(painter, 0, y, CellWidth(), CellHeight(), text, length, background, foreground, false);
  // Clears what a longer line may have left to the right of the text.
  painter.fillRect(QRect(length * CellWidth(), y, View()->width(), CellHeight()), background);
  if (attribute != LineCursor) return;
  HighlightedRow = static_cast<u16>(row + 1);
  if (!IsActiveWindow) return;
  // only the cursor item shows the cursor, in the complement colours
  const int first = CursorItemOffset();
  // a float line is one item: its whole value
  const int count = IsFloatMode(view_.sizeIndex) ? length - first : std::min(static_cast<int>(view_.itemWidth), length - first);
  // In a narrow window the cursor item can lie beyond the cut text, and then there is nothing to
  // invert.
  if (first >= length || count <= 0) return;
  // Each channel is subtracted from 255, so a white background gives a black cursor.
  const QColor inverted(255 - background.red(), 255 - background.green(), 255 - background.blue());
  const QColor invertedText(255 - foreground.red(), 255 - foreground.green(), 255 - foreground.blue());
  DrawCellRun(painter, first, y, CellWidth(), CellHeight(), text + first, count, inverted, invertedText, false);
}

void TMemoryWindow::ViewKeyPress(QKeyEvent* event) {
  TSubWindow::ViewKeyPress(event);
  // The base class sees the key first; letters then go through EvChar, which maps them to
  // commands.
  if (const u16 c = LetterKeyOf(event)) EvChar(c);
}

int TMemoryWindow::AdjustColumns(int recompute) {
  const int pitch = itemGap_ + static_cast<int>(view_.itemWidth);
  if (recompute) {
    // One column is held back. With 49 columns after the address and pitch 3, 48 / 3 = 16 items
    // fit. At least 1 is kept, so the loops below come to an end.
    int visible = (Columns() - kAddressColumnWidth - 1) / std::max(1, pitch);
    visible = std::min<int>(visible, static_cast<int>(view_.itemsPerLine));
    visibleItems_ = static_cast<u16>(std::max(1, visible));
  }
  // Scrolls by a third of the visible items. With 10 visible and the cursor moving to item 12, the
  // step is 3 and the view then starts at item 3, showing items 3 to 12.
  const int step = std::max(1, visibleItems_ / 3);
  const u16 old = FirstVisibleItem;
  while (ItemColumn < FirstVisibleItem)
    FirstVisibleItem = static_cast<u16>(step >= FirstVisibleItem ? 0 : FirstVisibleItem - step);
  while (ItemColumn >= FirstVisibleItem + visibleItems_) FirstVisibleItem = static_cast<u16>(FirstVisibleItem + step);
  if (FirstVisibleItem == old) return 0;
  // With recompute set no repaint is asked for here; the return value 1 tells the caller that the
  // view moved.
  if (!recompute) Refresh(0);
  return 1;
}

void TMemoryWindow::GoToLine() {
  const int found = Find().foundColumn;
  const int pitch = itemGap_ + static_cast<int>(view_.itemWidth);
  // A match inside the address column selects item 0. Otherwise, with pitch 3 and gap 1, a match 6
  // columns after it gives (6 + 1) / 3 = item 2, limited to the last item.
  if (found > kAddressColumnWidth)
    ItemColumn = static_cast<u16>(std::min<int>((found + itemGap_ - kAddressColumnWidth) / pitch, ItemsPerLine - 1));
  else
    ItemColumn = 0;
  AdjustColumns(0);
  TSubWindow::GoToLine();
}

void TMemoryWindow::PlaceItemColumnAt(int x) {
  // A click on the address counts as one on the first visible item. With pitch 3, a click 7
  // columns after the address gives 7 / 3 = 2, added to FirstVisibleItem.
  const int column = std::max(kAddressColumnWidth, x / CellWidth());
  const int pitch = itemGap_ + static_cast<int>(view_.itemWidth);
  ItemColumn = static_cast<u16>(
      std::min<int>((column - kAddressColumnWidth) / pitch + FirstVisibleItem, static_cast<int>(view_.itemsPerLine) - 1));
}

void TMemoryWindow::ViewMouseRelease(QMouseEvent* event) {
  // Set first, so that whatever the base class does with the release already finds the new item.
  if (ClickPlacesCursor(event)) PlaceItemColumnAt(static_cast<int>(event->position().x()));
  TSubWindow::ViewMouseRelease(event);
}

void TMemoryWindow::PlaceCursorAt(QPoint point) {
  PlaceItemColumnAt(point.x());
  TSubWindow::PlaceCursorAt(point);
}

// ---- mode, radix and address -------------------------------------------------------------------------

void TMemoryWindow::SetMemoryDisplayMode(u32 mode) {
  if (mode == view_.sizeIndex) return;
  // Taken while view_ still has the old layout; afterwards the same line number would mean another
  // address.
  const u32 kept = LineAddress(TopLine);
  view_.sizeIndex = mode;
  view_.itemsPerLine = 0;
  // The value 2 serves as a marker: if it is still there after the call, the formatter has not
  // worked out the layout.
  view_.recompute = 2;
  view_.itemSize = ItemSizeOf(mode);
  char unused[1];
  // Called for its effect on view_, not for text, hence the size 0.
  FormatMemoryLine(unused, 0, 0, &view_, -1);
  if (view_.recompute == 2) {
    // nothing formatted (a pending message): the mode's geometry by hand
    view_.itemsPerLine = mode == MemoryAscii ? 32 : IsFloatMode(mode) ? 1 : 16 / ItemSizeOf(mode);
    view_.recompute = 1;
  }
  TakeGeometry();
  SavedTopLine = TopLine = static_cast<u64>(kept - view_.start) / LineBytes();
  if (!CountLines(kept)) SetCoreStatus(kMapErrorMessage, StatusMessage);
  ItemColumn = FirstVisibleItem = 0;
  Refresh(0);
  AdjustColumns(1);
}

void TMemoryWindow::SetMemoryRadix(u8 radixIndex) {
  if (radixIndex == view_.radixIndex) return;
  // The same order as in SetMemoryDisplayMode: keep the address, change the layout, then find the
  // line again. The item size does not depend on the radix and stays.
  const u32 kept = LineAddress(TopLine);
  view_.radixIndex = radixIndex;
  view_.itemsPerLine = 0;
  view_.recompute = 2;
  char unused[1];
  FormatMemoryLine(unused, 0, 0, &view_, -1);
  // Needs no case for floats or ASCII, because RunCommand calls this in the integer modes only.
  if (view_.recompute == 2) view_.itemsPerLine = 16 / ItemSizeOf(view_.sizeIndex);
  view_.recompute = 1;
  TakeGeometry();
  SavedTopLine = TopLine = static_cast<u64>(kept - view_.start) / LineBytes();
  if (!CountLines(kept)) SetCoreStatus(kMapErrorMessage, StatusMessage);
  ItemColumn = FirstVisibleItem = 0;
  Refresh(0);
  AdjustColumns(1);
}

bool TMemoryWindow::SetMemoryAddress(u32 address, u32 count) {
  // The address and count are both checked before view_ is changed, so a refused request leaves
  // the display as it was.
  const MemoryRange* range = FindMemoryRange(address);
  if (!range) {
    SetCoreStatus(kMapErrorMessage, StatusMessage);
    return false;
  }
  // A count of 0 keeps the present number of items per line.
  if (count != 0) {
    const u32 mode = view_.sizeIndex;
    const bool fits = mode == MemoryAscii ? count <= kAsciiItemsMax : IsFloatMode(mode) ? count == 1 : count <= kIntegerItemsMax;
    if (!fits) {
      SetCoreStatus(kBadDataMessage, StatusMessage);
      return false;
    }
    view_.itemsPerLine = count;
  }
  view_.itemSize = ItemSizeOf(view_.sizeIndex);
  const u32 b = LineBytes();
  // the asked address begins a line, whatever the range's start
  view_.start = range->start + (address - range->start) % b;
  CountLines(address);
  const u64 rows = static_cast<u64>(std::max(1, Rows()));
  u64 top = (static_cast<u64>(address) - view_.start) / b;
  u64 cursor = 0;
  if (LineCount > rows && top > LineCount - rows) {
    // the last page stays full: the address line sits lower
    cursor = top - (LineCount - rows);
    top = LineCount - rows;
  } else if (LineCount <= rows) {
    cursor = top;
    top = 0;
  }
  SavedTopLine = top;
  SavedCursorRow = static_cast<u16>(cursor);
  ItemColumn = FirstVisibleItem = 0;
  view_.recompute = 1;
  Refresh(0);
  AdjustColumns(1);
  return true;
}

// ---- data ---------------------------------------------------------------------------------------

u32 TMemoryWindow::CursorItemAddress() const {
  // With start 0x1000, 16 bytes a line, TopLine 2, CursorRow 1 and item 3 of size 2, this is
  // 0x1000 + 0x30 + 6 = 0x1036.
  return static_cast<u32>(LineAddress(static_cast<u64>(TopLine) + CursorRow) + ItemColumn * ItemSizeOf(view_.sizeIndex));
}

void TMemoryWindow::CursorAddressText(QString* address, QString* item) {
  const u32 at = CursorItemAddress();
  *address = QString::asprintf("%08X", at);
  char full[kLineSize];
  FormatLine(static_cast<u64>(TopLine) + CursorRow, full, sizeof full);
  const int pitch = itemGap_ + static_cast<int>(view_.itemWidth);
  // The line is formatted in full here, so the offset counts from item 0 and not, as in
  // CursorItemOffset, from the first visible item.
  int offset = ItemColumn * pitch + kAddressColumnWidth;
  if (middleGapItem_ != 0xFFFF && ItemColumn >= middleGapItem_) ++offset;
  const int length = static_cast<int>(std::strlen(full));
  // A float takes the rest of the line; other items are cut where the line ends. An offset beyond
  // the line gives an empty item.
  const int width = IsFloatMode(view_.sizeIndex) ? length - offset : std::min<int>(view_.itemWidth, length - offset);
  *item = offset < length ? FromCp932(std::string(full + offset, width).c_str()).trimmed() : QString();
}

bool TMemoryWindow::ChangeMemoryData(u32 address, const QString& data, QString* nextAddress, QString* item) {
  // The request is laid over the core's parameter block, so it is cleared before its fields are
  // set.
  auto& request = *reinterpret_cast<ChangeMemoryRequest*>(CoreRequestBlock.params.bytes);
  request = {};
  request.address = address;
  request.radix = view_.radixIndex != 0 ? 10 : 16;
  request.view = &view_;
  const std::string text = ToCp932(data);
  if (ExecGuiRequest(text.c_str(), ServiceChangeMemory) != 0) return false;
  const u32 written = request.bytesWritten & 0xFFFF;
  if (written == 0) return false;
  // The dialog may name an address other than the cursor's; the view goes there first, so that the
  // steps below start from the written item.
  if (address != CursorItemAddress() && !SetMemoryAddress(address, 0)) return false;
  const u32 size = ItemSizeOf(view_.sizeIndex);
  // One step for each item begun: 5 bytes written with items of 2 bytes move the cursor 3 items
  // on.
  for (u32 moved = 0; moved < written; moved += size) CursorRight();
  CursorAddressText(nextAddress, item);
  RepaintWindow();
  if (MainFrame) MainFrame->RefreshOtherDataWindows(this);  // a watch or local may lie there
  return true;
}

// ---- dialogs and commands ------------------------------------------------------------------------

void TMemoryWindow::AddressDialog() {
  if (!CheckTargetStopped()) return;
  MemAdrDialog dialog(this, &AddressHistory, static_cast<int>(view_.itemsPerLine),
                      [this](u32 address, u32 count) { return SetMemoryAddress(address, count); });
  ExecDialog(&dialog);
}

void TMemoryWindow::DataDialog() {
  // ASCII lines cannot be edited through this dialog; CommandState disables the command for the
  // same mode.
  if (!CheckTargetStopped() || view_.sizeIndex == MemoryAscii) return;
  QString address, item;
  CursorAddressText(&address, &item);
  // The cursor's address and value go into the histories before the dialog is built on them.
  for (auto [history, text] : {std::pair{&AddressHistory, address}, std::pair{&DataHistory, item}}) {
    PushComboHistory(history, text);
  }
  MemEnterDialog dialog(this, &AddressHistory, &DataHistory,
                        [this](u32 at, const QString& data, QString* next, QString* shown) {
                          return ChangeMemoryData(at, data, next, shown);
                        });
  ExecDialog(&dialog);
}

void TMemoryWindow::RealtimeRamDialog() {
  if (!CheckTargetStopped()) return;
  RunRealtimeRamDialog(this, &AddressHistory, &DataHistory);
}

void TMemoryWindow::ActivateLine(u16 flags, QPoint point) {
  // Runs first, since DataDialog takes its address from the cursor.
  TSubWindow::ActivateLine(flags, point);
  DataDialog();
}

void TMemoryWindow::EvChar(u16 c) {
  const int upper = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
  for (const CharCommand& k : CharCommands) {
    if (k.key != upper) continue;
    // The key counts as handled even if the target is running, so it does not reach the base
    // class.
    if (CheckTargetStopped()) RunCommand(k.command);
    return;
  }
  TSubWindow::EvChar(c);
}

int TMemoryWindow::CommandState(int id) {
  const bool idle = !Running();
  for (const ModeCommand& m : ModeCommands)
    if (m.command == id) return idle ? 1 : 0;
  switch (id) {
    case CmHex:
    // Relies on the three integer modes having the lowest values, up to MemoryDoubleWords.
    case CmDecimal: return idle && view_.sizeIndex <= MemoryDoubleWords ? 1 : 0;
    case CmAddress:
    case CmRealtimeRam: return idle ? 1 : 0;
    case CmData: return idle && view_.sizeIndex != MemoryAscii ? 1 : 0;
    default: return TSubWindow::CommandState(id);
  }
}

bool TMemoryWindow::CommandChecked(int id) {
  for (const ModeCommand& m : ModeCommands)
    if (m.command == id) return view_.sizeIndex == m.mode;
  // Index 0 is hexadecimal and 3 decimal, the same values that RunCommand sets and
  // ChangeMemoryData turns into radix 16 or 10.
  if (id == CmHex) return view_.radixIndex == 0;
  if (id == CmDecimal) return view_.radixIndex == 3;
  return false;
}

void TMemoryWindow::RunCommand(int id) {
  for (const ModeCommand& m : ModeCommands) {
    if (m.command != id) continue;
    if (CheckTargetStopped()) SetMemoryDisplayMode(m.mode);
    return;
  }
  switch (id) {
    case CmHex:
    case CmDecimal:
      // The mode is tested again here because EvChar calls RunCommand without asking CommandState.
      if (CheckTargetStopped() && view_.sizeIndex <= MemoryDoubleWords) SetMemoryRadix(id == CmHex ? 0 : 3);
      return;
    case CmAddress: AddressDialog(); return;
    case CmData: DataDialog(); return;
    case CmRealtimeRam: RealtimeRamDialog(); return;
    default: TSubWindow::RunCommand(id);
  }
}

