// The I/O window's detail pane: its grid, drawing, view, scroll bars and
// the register edits; the mouse and keys are in tio_info_input.cpp.
#include "frontend/windows/tio_info.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/host/host_interface.h"
#include "core/runtime/string_helpers.h"
#include "frontend/host/message_box.h"
#include "frontend/host/qt_text.h"
#include "frontend/windows/cell_painter.h"
#include "frontend/windows/tio_pane_support.h"
#include "frontend/windows/tio_value_editor.h"
#include "frontend/windows/tio_window.h"
#include "iowindow/db/io_database.h"
#include "iowindow/db/io_definition_file.h"
#include "iowindow/db/io_guard.h"
#include "iowindow/db/io_put_format.h"
#include "iowindow/db/io_reader.h"
#include "iowindow/db/io_target_access.h"
#include "iowindow/db/io_tree_line.h"

// Draws a register, a string item or a group into a grid of characters and attributes, then
// repaints just the cells that differ from the last drawing. IoCurrentEntry is the working copy
// shown: the editors change only that copy, WriteButton sends it to the target and ReadButton
// replaces it from there. Redraw leads to DrawNow, which clears the grid, draws the content, sets
// the scroll bars and calls RepaintChanges; paintEvent later paints from the grid. PageText runs
// the same drawing code with its output diverted into a string.
u16 IoDetailMode = IoDetailNone;
// Its defaultValue holds the register's present value: reads, edits and field changes all store
// there.
IoNode IoCurrentEntry{};
u16 IoLastSelectedNode = 0;
u16 IoShownGroup = 0;
// Counted from 1, as the group's own line takes row 0 and the first member row 1.
u16 IoGroupMember = 1;
u16 IoDetailFocus = 0;
// Nonzero replaces the pane's content by a one-line message, ahead of any error of the database.
u16 IoWindowError = 0;
std::function<int(const std::vector<IoMenuItem>&, QPoint)> IoPopupHook;

namespace {
enum : u8 { AttrNormal = 0, AttrMarked = 1, AttrPressed = 2 };

// Any width but 1 or 2 keeps all 32 bits.
u32 WidthMask(u32 width) { return width == 1 ? 0xFFu : width == 2 ? 0xFFFFu : 0xFFFFFFFFu; }

// The get descriptor "H:4-7" or "D:0-2": radix, shift and mask; a text that
// does not parse leaves 16, 0 and all ones.
void ParseGetFormat(const char* text, int* radix, int* shift, u32* mask) {
  *radix = 16;
  *shift = 0;
  *mask = 0xFFFFFFFFu;
  char r = 0;
  int first = 0, last = 0;
  // "H:4-7" gives radix 16, shift 4 and mask 0xF; "D:0-2" gives radix 10, shift 0 and mask 7. The
  // defaults above stand if any of the three parts is missing.
  if (std::sscanf(text, " %c : %d - %d", &r, &first, &last) != 3) return;
  if ((r != 'H' && r != 'h' && r != 'D' && r != 'd') || first < 0 || last < first || last > 31) return;
  *radix = (r == 'D' || r == 'd') ? 10 : 16;
  *shift = first;
  // Bits 0 to 31 make a count of 32, and shifting a 32-bit value by 32 is undefined, so that case
  // takes its mask directly.
  const int count = last - first + 1;
  *mask = count >= 32 ? 0xFFFFFFFFu : (1u << count) - 1u;
}
}  // namespace

void IoReadCurrentRegister(bool ignoreNoAutoRead) {
  IoNode& e = IoCurrentEntry;
  // A register marked against automatic reading is left alone unless the caller insists, as the RD
  // button does.
  if (!ignoreNoAutoRead && (e.flags & IoNodeNoAutoRead)) return;
  const bool shadow = (e.flags & IoNodeShadow) != 0;
  bool ok = false;
  const u32 value = IoGuardedCall<u32>(
      [&] {
        // A shadowed register is read from its shadow address, not from the register itself.
        const u32 v = shadow ? IoReadMapped(e.shadowAddress, e.width) : IoReadRaw(e.address, e.width);
        ok = true;
        return v;
      },
      0u);
  // The flag is set only after the read has returned, so a failed read keeps the old value instead
  // of the fallback 0.
  if (ok) e.defaultValue = value & WidthMask(e.width);
}

void IoWriteCurrentRegister() {
  IoNode& e = IoCurrentEntry;
  IoGuardedCall<int>(
      [&] {
        // The register is written first and its shadow after it, both with the same value.
        IoWriteRaw(e.address, e.defaultValue, e.width);
        if (e.flags & IoNodeShadow) IoWriteMapped(e.shadowAddress, e.defaultValue, e.width);
        return 0;
      },
      1);
  // Read back so the pane shows what the register now holds, which may differ from what was
  // written. With a shadow the written value stays as it is.
  if (!(e.flags & IoNodeShadow)) IoReadCurrentRegister(true);
}

// The old planes start at 0 and the new ones at blanks, so the first comparison finds every
// visible cell changed.
TIOInfo::TIOInfo(TIOWindow* owner, QWidget* parent)
    : QWidget(parent),
      owner_(owner),
      chars_(PlaneColumns * PlaneRows, ' '),
      attrs_(PlaneColumns * PlaneRows, 0),
      oldChars_(PlaneColumns * PlaneRows, 0),
      oldAttrs_(PlaneColumns * PlaneRows, 0) {
  setFocusPolicy(Qt::ClickFocus);
  // Qt no longer erases the background, so paintEvent has to fill its whole area.
  setAttribute(Qt::WA_OpaquePaintEvent);
  text_ = Qt::black;
  background_ = Qt::white;
  vbar_ = new QScrollBar(Qt::Vertical, this);
  hbar_ = new QScrollBar(Qt::Horizontal, this);
  for (QScrollBar* bar : {vbar_, hbar_}) {
    bar->setObjectName(bar == vbar_ ? "vertical" : "horizontal");
    bar->setFocusPolicy(Qt::NoFocus);
    bar->hide();
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) {
      // UpdateScrollBars sets ranges and values itself; without this test those signals would call
      // back into ScrollView.
      if (settingBars_) return;
      if (bar == vbar_)
        ScrollView(left_, value);
      else
        ScrollView(value, top_);
    });
  }
}

void TIOInfo::SetPaneFont(const QFont& font) {
  QFont f = font;
  // The grid places each cell at a multiple of one character width, which needs a fixed pitch.
  f.setFixedPitch(true);
  setFont(f);
  const QFontMetrics m(f);
  // Both sizes are used as divisors, hence at least 1. A row is the font height plus a quarter: 16
  // becomes 20.
  charWidth_ = std::max(1, m.horizontalAdvance(QLatin1Char('0')));
  rowHeight_ = std::max(1, m.height() + m.height() / 4);
  InvalidateAll();
  UpdateScrollBars();
}

void TIOInfo::SetPaneColours(const QColor& text, const QColor& background) {
  text_ = text;
  background_ = background;
  // The grid stores no colours, so a comparison of cells would not notice the change.
  InvalidateAll();
}

void TIOInfo::ResetContent() {
  // WriteChar only ever enlarges these two, so they have to be reset before smaller content can
  // shrink the scroll range.
  contentWidth_ = contentHeight_ = 1;
  if (left_ || top_) InvalidateAll();
  left_ = top_ = 0;
}

void TIOInfo::InvalidateAll() {
  std::fill(oldChars_.begin(), oldChars_.end(), 0);
  std::fill(oldAttrs_.begin(), oldAttrs_.end(), 0);
  // Makes the next copy in RepaintChanges cover the whole plane, since all its rows have just been
  // zeroed.
  oldUsedRows_ = PlaneRows;
  update();
}

// ---- the view and its scroll bars ----------------------------------------------------

int TIOInfo::VisibleColumns() const {
  // isVisibleTo also answers correctly while the pane itself is still hidden.
  const int width = this->width() - (vbar_->isVisibleTo(this) ? vbar_->width() : 0);
  return std::max(1, width / charWidth_);
}

int TIOInfo::VisibleRows() const {
  const int height = this->height() - (hbar_->isVisibleTo(this) ? hbar_->height() : 0);
  return std::max(1, height / rowHeight_);
}

void TIOInfo::UpdateScrollBars() {
  const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const bool content = IoDetailMode != IoDetailNone && !IoWindowError && !IoHasError();
  // a bar takes room from the other direction: decide both twice
  bool vertical = false, horizontal = false;
  // For example, a vertical bar found necessary in the first pass narrows the view, and the second
  // pass may then need the horizontal one.
  for (int pass = 0; pass < 2; ++pass) {
    const int w = width() - (vertical ? extent : 0), h = height() - (horizontal ? extent : 0);
    vertical = content && contentHeight_ > std::max(1, h / rowHeight_);
    horizontal = content && contentWidth_ > std::max(1, w / charWidth_);
  }
  // Held until both bars have their range and value, so that the view is not moved halfway
  // through.
  settingBars_ = true;
  vbar_->setGeometry(width() - extent, 0, extent, height() - (horizontal ? extent : 0));
  hbar_->setGeometry(0, height() - extent, width() - (vertical ? extent : 0), extent);
  vbar_->setVisible(vertical);
  hbar_->setVisible(horizontal);
  const int rows = VisibleRows(), columns = VisibleColumns();
  vbar_->setRange(0, content ? std::max(0, contentHeight_ - rows) : 0);
  vbar_->setPageStep(rows);
  hbar_->setRange(0, content ? std::max(0, contentWidth_ - columns) : 0);
  hbar_->setPageStep(columns);
  vbar_->setValue(top_);
  hbar_->setValue(left_);
  settingBars_ = false;
}

void TIOInfo::ScrollView(int left, int top) {
  left = std::clamp(left, 0, std::max(0, contentWidth_ - VisibleColumns()));
  top = std::clamp(top, 0, std::max(0, contentHeight_ - VisibleRows()));
  // Also makes calls that change nothing cheap; DrawNow and resizeEvent call this just to clamp
  // the view.
  if (left == left_ && top == top_) return;
  left_ = left;
  top_ = top;
  // RepaintChanges compares cells by grid position, which scrolling does not alter, so the whole
  // view is repainted instead.
  InvalidateAll();
  UpdateScrollBars();
}

void TIOInfo::MakeVisible(int column, int row, int length) {
  const int columns = VisibleColumns(), rows = VisibleRows();
  int left = left_, top = top_;
  // The far edge is handled first and the near edge second, so an item wider than the view shows
  // its start: 20 columns visible, item at 30 with length 25 gives left 35, then 30.
  if (column + length > left + columns) left = column + length - columns;
  if (column < left) left = column;
  if (row >= top + rows) top = row - rows + 1;
  if (row < top) top = row;
  ScrollView(left, top);
}

void TIOInfo::ScrollStep(int key) {
  switch (key) {
    case Qt::Key_Left: ScrollView(left_ - 1, top_); break;
    case Qt::Key_Right: ScrollView(left_ + 1, top_); break;
    case Qt::Key_Up: ScrollView(left_, top_ - 1); break;
    case Qt::Key_Down: ScrollView(left_, top_ + 1); break;
    default: break;
  }
}

void TIOInfo::resizeEvent(QResizeEvent*) {
  // The bars come first because the clamping in ScrollView depends on the room they leave.
  UpdateScrollBars();
  ScrollView(left_, top_);
  InvalidateAll();
}

// ---- grid writing --------------------------------------------------------------------

void TIOInfo::MoveTo(int column, int row) {
  // No bounds are tested here; WriteChar drops what falls outside.
  column_ = column;
  row_ = row;
}

void TIOInfo::WriteChar(char c, u8 attribute) {
  if (capture_) {
    // plain text, clipped to the rows and short of each row's CR LF
    if (column_ >= 0 && column_ < captureRowLength_ - 2 && row_ >= 0 && row_ < captureRows_)
      (*capture_)[static_cast<size_t>(row_ * captureRowLength_ + column_)] = c;
    // The column advances even for a clipped character, so the rest of a text keeps its place.
    ++column_;
    return;
  }
  if (column_ >= 0 && column_ < PlaneColumns && row_ >= 0 && row_ < PlaneRows) {
    chars_[row_ * PlaneColumns + column_] = c;
    attrs_[row_ * PlaneColumns + column_] = attribute;
    usedRows_ = std::max(usedRows_, row_ + 1);
    // The separator on row 3 follows the content's width and must not count towards its size. A
    // register without fields thus keeps a height of three rows.
    if (c != '-' || row_ != 3) {
      contentWidth_ = std::max(contentWidth_, std::min(column_ + 1, static_cast<int>(PlaneColumns)));
      contentHeight_ = std::max(contentHeight_, row_ + 1);
    }
  }
  ++column_;
}

void TIOInfo::Write(const char* text, u8 attribute) {
  for (const char* p = text; *p && column_ < PlaneColumns; ++p) WriteChar(*p, attribute);
}

std::string TIOInfo::PageText() {
  // Two extra columns take each row's CR LF, and one blank row ends the page: 60 by 10 cells
  // become 62 * 11 = 682 characters. The sizes are those left by the last drawing.
  const int width = contentWidth_ + 2, rows = contentHeight_ + 1;
  std::string text(static_cast<size_t>(width * rows), ' ');
  for (int r = 0; r < rows; ++r) {
    text[static_cast<size_t>(r * width + width - 2)] = '\r';
    text[static_cast<size_t>(r * width + width - 1)] = '\n';
  }
  // Nothing to draw, so the page stays blank apart from its line ends.
  if (IoDetailMode == IoDetailNone || IoWindowError || IoHasError()) return text;
  capture_ = &text;
  captureRowLength_ = width;
  captureRows_ = rows;
  DrawContent();
  // Must be cleared again, or the next drawing would go into a string that is gone.
  capture_ = nullptr;
  return text;
}

void TIOInfo::PageCopy() {
  std::string text;
  try {
    text = PageText();
  } catch (const std::bad_alloc&) {
    ShowMessageBox(this, QString::fromUtf8("メモリが確保できません"), "Memory Error", BoxButtons::Ok, BoxIcon::Exclamation);
    return;
  }
  SetHostClipboardText(text.c_str());
}

void TIOInfo::Clear() {
  // Rows from usedRows_ on are still blank, so only the rows written since the last call are
  // wiped.
  std::fill(chars_.begin(), chars_.begin() + usedRows_ * PlaneColumns, ' ');
  std::fill(attrs_.begin(), attrs_.begin() + usedRows_ * PlaneColumns, AttrNormal);
  usedRows_ = 0;
}

std::string TIOInfo::RowText(int row) const {
  // A row outside the plane gives an empty text; trailing blanks are trimmed from the others.
  if (row < 0 || row >= PlaneRows) return {};
  std::string s(chars_.data() + row * PlaneColumns, PlaneColumns);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

u8 TIOInfo::CellAttribute(int column, int row) const {
  if (column < 0 || column >= PlaneColumns || row < 0 || row >= PlaneRows) return 0;
  return attrs_[row * PlaneColumns + column];
}

QPoint TIOInfo::CellCentre(int column, int row) const {
  return QPoint((column - left_) * charWidth_ + charWidth_ / 2, (row - top_) * rowHeight_ + rowHeight_ / 2);
}

QPoint TIOInfo::CellOf(QPoint pixel) const {
  // Pixels left of or above the pane count as 0. With 8-pixel cells and left_ 5, x = 20 is column
  // 5 + 2 = 7. The result is not limited to the plane.
  return QPoint(left_ + std::max(0, pixel.x()) / charWidth_, top_ + std::max(0, pixel.y()) / rowHeight_);
}

// ---- the content ---------------------------------------------------------------------

void TIOInfo::Redraw() {
  // While drawing is held, any number of requests merge into this one flag.
  if (redrawHolds_) {
    redrawWanted_ = true;
    return;
  }
  DrawNow();
}

void TIOInfo::DrawNow() {
  redrawWanted_ = false;
  ++drawCount_;
  Clear();
  if (IoWindowError || IoHasError()) {
    // the one-line message replaces every cell; it is painted again only
    // when it is another
    UpdateScrollBars();
    const std::string error = ErrorText();
    if (error != shownError_) {
      shownError_ = error;
      InvalidateAll();
    }
    return;
  }
  shownError_.clear();
  if (IoDetailMode != IoDetailNone) DrawContent();
  UpdateScrollBars();
  // New content may be smaller than the old, so the view is clamped again before the cells are
  // compared.
  ScrollView(left_, top_);
  RepaintChanges();
}

void TIOInfo::RepaintChanges() {
  QRegion region;
  // One more row and column, for cells only partly in view.
  const int rows = VisibleRows() + 1, columns = VisibleColumns() + 1;
  for (int r = top_; r < std::min(top_ + rows, static_cast<int>(PlaneRows)); ++r) {
    const int base = r * PlaneColumns;
    int c = left_;
    const int end = std::min(left_ + columns, static_cast<int>(PlaneColumns));
    while (c < end) {
      if (chars_[base + c] == oldChars_[base + c] && attrs_[base + c] == oldAttrs_[base + c]) {
        ++c;
        continue;
      }
      // a run of changed cells; the cells on either side go with it, so a
      // double-byte character is never repainted by half
      const int first = std::max(left_, c - 1);
      while (c < end && (chars_[base + c] != oldChars_[base + c] || attrs_[base + c] != oldAttrs_[base + c])) ++c;
      const int last = std::min(end, c + 1);
      region += QRect((first - left_) * charWidth_, (r - top_) * rowHeight_, (last - first) * charWidth_, rowHeight_);
    }
  }
  // Rows used by either drawing are copied. If the last one had 12 rows and this one has 5, rows 5
  // to 11 are blank now and must be recorded as blank, or they would count as changed next time.
  // Cells out of view are copied without a repaint, which is right because scrolling repaints
  // everything.
  const int copied = std::max(usedRows_, oldUsedRows_) * PlaneColumns;
  std::copy(chars_.begin(), chars_.begin() + copied, oldChars_.begin());
  std::copy(attrs_.begin(), attrs_.begin() + copied, oldAttrs_.begin());
  oldUsedRows_ = usedRows_;
  lastRepaint_ = region;
  if (!region.isEmpty()) update(region);
}

void TIOInfo::DrawContent() {
  // The group test comes first, as IoCurrentEntry describes an entry and not the group shown.
  if (IoDetailMode == IoDetailGroup)
    DrawGroup();
  else if (IoCurrentEntry.flags & IoNodeStringItem)
    DrawStringItem();
  else
    DrawRegister();
}

void TIOInfo::DrawRegister() {
  const IoNode& e = IoCurrentEntry;
  const bool unread = (e.flags & IoNodeNotRead) != 0;
  const bool focus = IoDetailFocus != 0;
  char text[256];
  MoveTo(0, 0);
  Write(" ", AttrNormal);
  std::snprintf(text, sizeof text, "%s (%s)", IoPoolText(e.title), IoPoolText(e.name));
  Write(text, AttrNormal);
  MoveTo(1, 1);
  Write("Address :", AttrNormal);
  MoveTo(DataColumn, 1);
  if (e.flags & IoNodeShadow)
    std::snprintf(text, sizeof text, "%08lX (%08lX)", static_cast<unsigned long>(e.address),
                  static_cast<unsigned long>(e.shadowAddress));
  else
    std::snprintf(text, sizeof text, "%08lX", static_cast<unsigned long>(e.address));
  Write(text, AttrNormal);
  MoveTo(1, 2);
  Write("Data    :", AttrNormal);
  MoveTo(DataColumn, 2);
  // Two digits per byte: width 2 shows four digits, or four question marks while the register is
  // unread.
  const int digits = 2 * std::clamp<int>(e.width, 1, 4);
  if (unread)
    std::snprintf(text, sizeof text, "%.*s", digits, "????????");
  else
    std::snprintf(text, sizeof text, "%0*lX", digits, static_cast<unsigned long>(e.defaultValue));
  // Stays marked from an edit until the next RD or WR, to show that the value differs from the one
  // last read or written.
  Write(text, changed_ ? AttrMarked : AttrNormal);
  // Fills the value up to eight columns.
  Write(digits == 2 ? "      " : digits == 4 ? "    " : "", AttrNormal);
  MoveTo(WrColumn, 2);
  Write("WR", pressed_ == 2 ? AttrPressed : AttrMarked);
  MoveTo(RdColumn, 2);
  Write("RD", pressed_ == 1 ? AttrPressed : AttrMarked);
  MoveTo(31, 2);
  Write("Bit :", AttrNormal);
  const IoField* selected = IoFieldRecord(e.selectedItem);
  const int bits = BitCount();
  int column = BitColumn;
  // The highest bit comes first: with 16 bits, n = 0 is bit 15.
  for (int n = 0; n < bits; ++n) {
    const int bit = bits - 1 - n;
    const u32 b = 1u << bit;
    MoveTo(column, 0);
    WriteChar((e.readableBits & b) ? 'R' : '-', AttrNormal);
    MoveTo(column, 1);
    WriteChar((e.writableBits & b) ? 'W' : '-', AttrNormal);
    MoveTo(column, 2);
    // The bits of the selected field are highlighted along with its name, but only while the
    // pane's content has the focus.
    const bool mark = focus && selected && (selected->mask & b);
    WriteChar(unread ? '?' : (e.defaultValue & b) ? '1' : '0', mark ? AttrMarked : AttrNormal);
    // A blank column follows each group of four, so n = 3 is at offset 3 and n = 4 at offset 5.
    // BitAtColumn reverses this layout and has to change with it.
    column += (n % 4 == 3) ? 2 : 1;
  }
  for (int c = 0; c < contentWidth_; ++c) {
    MoveTo(c, 3);
    WriteChar('-', AttrNormal);
  }
  // Bounded by the entry's own count and by the number of field records present.
  for (u16 i = 0; i < e.fieldCount && i < IoFieldCount(); ++i)
    if (const IoField* f = IoFieldRecord(i)) DrawField(f, i);
  // the separator spans the final content width
  for (int c = 0; c < contentWidth_; ++c) {
    MoveTo(c, 3);
    WriteChar('-', AttrNormal);
  }
}

void TIOInfo::DrawField(const IoField* f, u16 index) {
  const IoNode& e = IoCurrentEntry;
  const int extra = e.extraLabelWidth;
  // The " : " written at 17 + extra is three columns wide, so values start at 20 + extra.
  // ShownValue and EditField repeat this sum.
  const int valueColumn = 20 + extra;
  char text[256];
  if (f->helpPosition) {
    MoveTo(0, f->row);
    WriteChar('*', AttrNormal);
  }
  MoveTo(2, f->row);
  Write(IoPoolText(f->name), IoDetailFocus && index == e.selectedItem ? AttrMarked : AttrNormal);
  MoveTo(17 + extra, f->row);
  Write(" : ", AttrNormal);
  // the title lines: a packed list of length-prefixed texts
  if (f->titles) {
    const char* t = IoPoolText(f->titles);
    int row = f->titleRow;
    // A zero length byte ends the list, and the guard limits it to the plane's rows. The bytes 3,
    // 'A', 'B', 'C', 0 give the one line "ABC".
    for (int guard = 0; *t && guard < PlaneRows; ++guard, ++row) {
      const u8 length = static_cast<u8>(*t++);
      // A length byte may claim more than the text holds; strnlen stops at the terminator, and the
      // break below ends the list before t can pass it.
      const u32 have = static_cast<u32>(strnlen(t, length));
      std::snprintf(text, sizeof text, "%.*s", static_cast<int>(have), t);
      MoveTo(valueColumn, row);
      Write(text, AttrNormal);
      t += have;
      if (have < length) break;
    }
  }
  if (f->kind == IoFieldFlagAll && !(e.flags & IoNodeNotRead)) {
    // every value, the current one marked
    const u32 v = IoGatherBits(e.defaultValue, f->mask);
    // valuesEnd is one past the last value.
    for (u32 id = f->firstValue; id < f->valuesEnd; ++id) {
      const IoValue* value = IoValueRecord(id);
      if (!value) break;
      const bool match = value->value == v;
      // Drawing also records which value is current in the field record, which is why the const is
      // cast away.
      if (match) const_cast<IoField*>(f)->currentValue = static_cast<u16>(id);
      // the text copy has no attributes: '_' goes before the current value
      if (capture_) {
        MoveTo(valueColumn + value->nameOffset - 1, value->row);
        WriteChar(match ? '_' : ' ', AttrNormal);
      }
      MoveTo(valueColumn + value->nameOffset, value->row);
      Write(IoPoolText(value->name), match ? AttrMarked : AttrNormal);
    }
    return;
  }
  int row, match;
  const std::string shown = ShownValueText(f, &row, &match);
  if (match >= 0) const_cast<IoField*>(f)->currentValue = static_cast<u16>(match);
  MoveTo(valueColumn, row);
  Write(shown.c_str(), AttrNormal);
}

// Gives the text DrawField shows for a field, with the row it belongs on and the record number of
// the matching value, or -1. It only works the answer out; DrawField does the writing and stores
// the match.
std::string TIOInfo::ShownValueText(const IoField* f, int* row, int* match) const {
  const IoNode& e = IoCurrentEntry;
  *row = f->row;
  *match = -1;
  if (e.flags & IoNodeNotRead) return "???";
  const u32 v = IoGatherBits(e.defaultValue, f->mask);
  if (f->kind == IoFieldValue) {
    char text[256];
    IoFormatPutValue(IoPoolText(f->putFormat), v, text, sizeof text);
    return text;
  }
  // the names of the values that match; a flag that matches none shows
  // "RFU/設定禁止" on the row of its last value
  std::string text;
  int lastRow = f->row;
  for (u32 id = f->firstValue; id < f->valuesEnd; ++id) {
    const IoValue* value = IoValueRecord(id);
    if (!value) break;
    lastRow = value->row;
    if (value->value != v) continue;
    // If several values match, their names are joined and the last one becomes the match.
    text += IoPoolText(value->name);
    *match = static_cast<int>(id);
  }
  // Only this kind gets the fixed text; for another kind without a match the text stays empty, on
  // the field's own row.
  if (f->kind == IoFieldFlag && *match < 0) {
    *row = lastRow;
    text = IoNoMatchText;
  }
  return text;
}

bool TIOInfo::ShownValue(const IoField* f, int* column, int* row, int* length) const {
  if (!(IoCurrentEntry.flags & IoNodeNotRead) && f->kind != IoFieldValue && f->kind != IoFieldFlag) return false;
  int match;
  *column = 20 + IoCurrentEntry.extraLabelWidth;
  *length = static_cast<int>(ShownValueText(f, row, &match).size());
  return true;
}

void TIOInfo::DrawStringItem() {
  const IoNode& e = IoCurrentEntry;
  for (u16 i = 0; i < e.fieldCount && i < IoFieldCount(); ++i) {
    const IoField* f = IoFieldRecord(i);
    if (!f) continue;
    MoveTo(f->column, f->row);
    if (f->kind == IoFieldText) {
      Write(IoPoolText(f->name), AttrNormal);
    } else if (f->kind == IoFieldStr || f->kind == IoFieldStrd) {
      char text[IoItemTextLimit + 1];
      const char* item = IoReadItemText(f->itemParameter);
      const u32 width = std::min<u32>(f->width, IoItemTextLimit);
      // Padded and cut to exactly the width: with width 5, "AB" gets three blanks and "ABCDEFG"
      // becomes "ABCDE". The limit on width keeps it inside the buffer.
      std::snprintf(text, sizeof text, "%-*.*s", static_cast<int>(width), static_cast<int>(width), item);
      Write(text, IoDetailFocus && i == e.selectedItem ? AttrMarked : AttrNormal);
    }
  }
}

void TIOInfo::DrawGroup() {
  char text[256];
  MoveTo(1, 0);
  IoFormatTreeLine(IoShownGroup, text, sizeof text, 2, owner_->TitlesShown());
  Write(text, AttrNormal);
  const IoNode* group = IoNodeRecord(IoShownGroup);
  int row = 1;
  // Counted anew at each drawing; it ends as the row of the last member drawn, or 0 for an empty
  // group.
  memberCount_ = 0;
  // siblings are walked by a loop with a bound: a damaged chain cannot spin
  for (u16 id = group ? group->firstChild : 0; id && row < PlaneRows; ++row) {
    const IoNode* member = IoNodeRecord(id);
    if (!member) break;
    IoFormatTreeLine(id, text, sizeof text, 1, owner_->TitlesShown());
    MoveTo(3, row);
    // The row doubles as the member's number, which is why it can be compared with IoGroupMember.
    Write(text, IoDetailFocus && row == IoGroupMember ? AttrMarked : AttrNormal);
    memberCount_ = row;
    id = member->nextSibling;
  }
}

std::string TIOInfo::ErrorText() const {
  if (!IoWindowError && !IoHasError()) return {};
  // file and line, the expected character, the message
  const IoErrorInfo error = IoErrorState();
  char text[300] = "";
  int used = 0;
  // The place in the definition file belongs to a database error, so a window error shows its
  // message alone.
  if (error.line && !IoWindowError)
    used = std::snprintf(text, sizeof text, "%s:%lu: ", IoDefinitionFileName(), static_cast<unsigned long>(error.line));
  if (error.argument && !IoWindowError && used < 200)
    used += std::snprintf(text + used, sizeof text - used, "'%c' ", error.argument);
  // "メモリが確保できません" when a plane is missing
  const char* message = IoWindowError ? "\x83\x81\x83\x82\x83\x8a\x82\xaa\x8a\x6d\x95\xdb\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1"
                                      : IoErrorMessage();
  std::snprintf(text + used, sizeof text - used, "%.128s", message);
  return text;
}

// ---- painting ------------------------------------------------------------------------

void TIOInfo::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect area = event->rect();
  painter.fillRect(area, background_);
  painter.setFont(font());
  if (IoWindowError || IoHasError()) {
    const std::string text = ErrorText();
    painter.setPen(text_);
    painter.drawText(QRect(0, 0, width(), rowHeight_), Qt::AlignLeft | Qt::AlignVCenter, FromCp932(text));
    return;
  }
  // only the rows of the changed cells
  const int columns = width() / charWidth_ + 2, rows = std::min(height() / rowHeight_ + 2, area.bottom() / rowHeight_ + 1);
  // Rows are limited to the painted area and the plane; a partly visible row is still painted.
  for (int r = std::max(0, area.top() / rowHeight_); r < rows && top_ + r < PlaneRows; ++r) {
    const int row = top_ + r;
    // a double-byte character that starts left of the view is skipped whole
    int first = 0;
    while (first < left_) first += IsLeadByte(static_cast<u8>(chars_[row * PlaneColumns + first])) ? 2 : 1;
    int c = first - left_;
    while (c < columns && left_ + c < PlaneColumns) {
      const int start = left_ + c;
      const u8 attribute = attrs_[row * PlaneColumns + start];
      int end = start;
      // Cells with one attribute are painted together as a run, and the run's attribute is that of
      // its first cell.
      while (end < PlaneColumns && end - left_ < columns && attrs_[row * PlaneColumns + end] == attribute) {
        // a double-byte character stays whole in its run
        if (IsLeadByte(static_cast<u8>(chars_[row * PlaneColumns + end])) && end + 1 < PlaneColumns) ++end;
        ++end;
      }
      QColor back = background_, fore = text_;
      if (attribute == AttrMarked) {
        // Marked inverts each colour, and pressed below inverts them and swaps their roles. Black
        // on white becomes white on black when marked and black on white when pressed.
        back = QColor(255 - background_.red(), 255 - background_.green(), 255 - background_.blue());
        fore = QColor(255 - text_.red(), 255 - text_.green(), 255 - text_.blue());
      } else if (attribute == AttrPressed) {
        back = QColor(255 - text_.red(), 255 - text_.green(), 255 - text_.blue());
        fore = QColor(255 - background_.red(), 255 - background_.green(), 255 - background_.blue());
      }
      const int count = std::min(end, static_cast<int>(PlaneColumns)) - start;
      DrawCellRun(painter, start - left_, r * rowHeight_, charWidth_, rowHeight_,
                  chars_.data() + row * PlaneColumns + start, count, back, fore, false);
      c = end - left_;
    }
  }
}

// ---- editing -------------------------------------------------------------------------

void TIOInfo::PutFieldValue(const IoField* field, u32 value) {
  // Changes the working copy only: the target sees nothing before WriteButton, and the caller has
  // to redraw.
  const u32 next = IoScatterBits(IoCurrentEntry.defaultValue, field->mask, value);
  if (next != IoCurrentEntry.defaultValue) changed_ = true;
  IoCurrentEntry.defaultValue = next;
  // The value now comes from the user, so it is shown even if the register was never read.
  IoCurrentEntry.flags &= static_cast<u16>(~IoNodeNotRead);
}

void TIOInfo::ReadButton() {
  // The buttons act on a single register, not on groups or string items.
  if (IoDetailMode != IoDetailEntry || (IoCurrentEntry.flags & IoNodeStringItem)) return;
  // The user asked for this read, so the mark against automatic reading is overridden.
  IoReadCurrentRegister(true);
  IoCurrentEntry.flags &= static_cast<u16>(~IoNodeNotRead);
  changed_ = false;
  Redraw();
}

void TIOInfo::WriteButton() {
  if (IoDetailMode != IoDetailEntry || (IoCurrentEntry.flags & IoNodeStringItem)) return;
  IoWriteCurrentRegister();
  IoCurrentEntry.flags &= static_cast<u16>(~IoNodeNotRead);
  changed_ = false;
  Redraw();
}

bool TIOInfo::RunEditor(int column, int row, int widthChars, const QString& text, int limit,
                        const std::function<bool(const QString&)>& accept) {
  // Grid position to pane pixels, moved 3 pixels up and to the left of the cell.
  const QRect cell((column - left_) * charWidth_ - 3, (row - top_) * rowHeight_ - 3, widthChars * charWidth_, rowHeight_);
  IOinputDialog editor(this, QRect(mapToGlobal(cell.topLeft()), cell.size()), text, limit, accept);
  // The editor lives only inside this call, so the accept functions may hold references to the
  // caller's locals.
  return editor.Run();
}

void TIOInfo::EditData() {
  if (IoDetailMode != IoDetailEntry || (IoCurrentEntry.flags & IoNodeStringItem)) return;
  const u32 width = std::clamp<u32>(IoCurrentEntry.width, 1, 4);
  const u32 mask = WidthMask(width);
  char text[16];
  // Filled with zeros to the register's width: 0xFF in a 2-byte register is offered as "00FF", and
  // up to five characters can be typed.
  std::snprintf(text, sizeof text, "%0*lX", static_cast<int>(2 * width),
                static_cast<unsigned long>(IoCurrentEntry.defaultValue));
  RunEditor(DataColumn, 2, 2 * width + 1, QString::fromLatin1(text), 2 * width + 1, [&](const QString& typed) {
    u32 value;
    // Besides text that does not parse, a value with bits beyond the register is refused: 1FF for
    // one byte leaves 0x100 outside the mask.
    if (IoParseValueText(ToCp932(typed).c_str(), 16, &value) != 0 || (value & ~mask)) return false;
    if (value != IoCurrentEntry.defaultValue) changed_ = true;
    IoCurrentEntry.defaultValue = value;
    IoCurrentEntry.flags &= static_cast<u16>(~IoNodeNotRead);
    return true;
  });
  Redraw();
}

void TIOInfo::EditAddress() {
  if (IoDetailMode != IoDetailEntry || (IoCurrentEntry.flags & IoNodeStringItem)) return;
  char text[16];
  std::snprintf(text, sizeof text, "%08lX", static_cast<unsigned long>(IoCurrentEntry.address));
  const bool accepted = RunEditor(DataColumn, 1, 9, QString::fromLatin1(text), 9, [&](const QString& typed) {
    u32 value;
    if (IoParseValueText(ToCp932(typed).c_str(), 16, &value) != 0) return false;
    IoCurrentEntry.address = value;
    // The node record gets the address too, so it is not lost when the working copy is replaced.
    if (IoNode* node = IoNodeRecord(IoLastSelectedNode)) node->address = value;
    return true;
  });
  // The value shown belongs to the old address, so the register is read at the new one at once.
  if (accepted) ReadButton();
  Redraw();
}

void TIOInfo::EditField(const IoField* field) {
  int radix, shift;
  u32 mask;
  // The put format makes the text offered, while the get format decides how the typed text is
  // read.
  ParseGetFormat(IoPoolText(field->getFormat), &radix, &shift, &mask);
  char text[64];
  IoFormatPutValue(IoPoolText(field->putFormat), IoGatherBits(IoCurrentEntry.defaultValue, field->mask), text, sizeof text);
  const int length = static_cast<int>(std::strlen(text));
  RunEditor(20 + IoCurrentEntry.extraLabelWidth, field->row, length + 1, FromCp932(text), std::max(length + 1, 11),
            [&](const QString& typed) {
              u32 value;
              if (IoParseValueText(ToCp932(typed).c_str(), radix, &value) != 0) return false;
              // The number is typed at its place in the register, not as the bare field value.
              // With "H:4-7", 50 passes the mask 0xF0 and stores 5, while a typed 5 lies outside
              // it and is refused.
              if (shift >= 32 || (value & ~(mask << shift))) return false;
              PutFieldValue(field, (value >> shift) & mask);
              return true;
            });
  Redraw();
}

void TIOInfo::SelectField(int index) {
  // An index outside the entry's fields leaves the selection unchanged.
  if (index < 0 || index >= IoCurrentEntry.fieldCount) return;
  IoCurrentEntry.selectedItem = static_cast<u16>(index);
}

int TIOInfo::BitAtColumn(int column) const {
  const int bits = BitCount();
  const int offset = column - BitColumn;
  if (offset < 0 || offset % 5 == 4) return -1;
  // Each group is five columns wide, the fifth being the gap refused above. With 16 bits, offset 6
  // gives n = 1 * 4 + 1 = 5, which is bit 10.
  const int n = offset / 5 * 4 + offset % 5;
  return n < bits ? bits - 1 - n : -1;
}

void TIOInfo::ShowFieldHelp() {
  const IoField* f = IoFieldRecord(IoCurrentEntry.selectedItem);
  // A help position of 0 means the field has no help text, matching the '*' that DrawField leaves
  // out.
  if (IoDetailMode != IoDetailEntry || !f || !f->helpPosition) return;
  const QPoint at = mapToGlobal(QPoint(charWidth_ * f->helpColumn, rowHeight_ * f->helpRow));
  owner_->ShowHelp(FromCp932(IoPoolText(f->name)), f->helpPosition,
                   QRect(at, QSize(charWidth_ * (f->helpWidth + 1), rowHeight_ * (f->helpLines + 1))));
}
