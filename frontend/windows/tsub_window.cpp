// The line-list window base.
#include "frontend/windows/tsub_window.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cstring>

#include "core/runtime/abort_point.h"
#include "core/runtime/front_end_protocol.h"
#include "core/target/target_run_state.h"
#include "frontend/app/command_table.h"
#include "frontend/app/core_bridge.h"
#include "frontend/host/qt_text.h"
#include "frontend/windows/cell_painter.h"
#include "frontend/windows/console_key_map.h"
#include "frontend/windows/layout_font.h"
#include "frontend/windows/tmain_window.h"
#include "frontend/windows/window_kinds.h"
#include "frontend/windows/window_table.h"
#include "resources/string_table.h"

namespace {
// Gives the list windows their cursor, scrolling, searching and painting over lines that a derived
// GetLine produces on demand. The position is TopLine plus CursorRow; a move changes these, then
// either UpdateCursor repaints the few rows concerned or Refresh rebuilds the view. Refresh starts
// from the saved copies, so a new position has to go through TakeSavedCopies first. Painting
// records what each fully drawn row shows, and a later refresh compares fresh text with those
// records to repaint the changed rows alone. Keys, mouse and scroll bar all end in the same single
// steps.
constexpr u32 kLineSize = 1024;
// The bar runs from 0 to this value however long the list is; ScrollThumb and EvVScroll convert
// between it and line numbers, so a 64-bit line count never has to fit the bar's int range.
constexpr int kThumbRange = 1000;
constexpr u16 kCtrlAlt = KeyCtrl | KeyAlt;
// The attribute a drawn row keeps for a row below the list (background only).
constexpr int kBlankRow = -2;

QColor ComplementOf(const QColor& c) { return QColor(255 - c.red(), 255 - c.green(), 255 - c.blue()); }

// The control characters the list windows act on.
enum : u16 {
  // A control letter's code is its place in the alphabet, so Ctrl+B is 2 and Ctrl+X is 24.
  CharCtrlB = 2,
  CharCtrlC = 3,
  CharCtrlD = 4,
  CharCtrlE = 5,
  CharCtrlF = 6,
  CharCtrlL = 12,
  CharEnter = 13,
  CharCtrlO = 15,
  CharCtrlQ = 17,
  CharCtrlR = 18,
  CharCtrlS = 19,
  CharCtrlX = 24,
  CharEsc = 27,
};
}  // namespace

// Gives null when the window is not a line-list window, or is null itself.
TSubWindow* AsSubWindow(KMDIChild* window) { return qobject_cast<TSubWindow*>(window); }

// Works in place: out never gets ahead of p, so no unread character is overwritten. The cast to u8
// matters where char is signed, since the byte 0xFF would otherwise compare as -1 and stay in the
// text.
void StripSymbolMarkers(char* text) {
  char* out = text;
  for (const char* p = text; *p; ++p)
    if (static_cast<u8>(*p) != 0xFF && static_cast<u8>(*p) != 0xFE) *out++ = *p;
  *out = 0;
}

TSubWindow::TSubWindow(int kind, const QString& title, int headerRows)
    : TKSWindow(kind, title), headerRows_(headerRows), lineBuffer_(kLineSize + 1) {
  // the grid and its vertical scroll bar, shown when needed
  scrollBar_ = FrameGridWithScrollBar(&sideBar_);
  sideBar_->setSingleStep(1);
  // The bar's value is the first text column shown. Changing shift_ also changes the look that
  // RepaintChangedRows compares, so rows drawn at the old shift are not taken as current.
  connect(sideBar_, &QScrollBar::valueChanged, this, [this](int value) {
    shift_ = value;
    View()->update();
  });
  scrollBar_->setPageStep(100);
  scrollBar_->hide();
  // actionTriggered reports what the user does with the bar and stays silent on setValue, so
  // placing the thumb from UpdateScrollThumb does not scroll the list again.
  connect(scrollBar_, &QScrollBar::actionTriggered, this, [this](int action) { ScrollBarAction(action); });
  connect(scrollBar_, &QScrollBar::sliderReleased, this,
          [this] { EvVScroll(ScrollThumbPosition, scrollBar_->sliderPosition()); });
  connect(this, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates old, Qt::WindowStates now) {
    const bool active = (now & Qt::WindowActive) != 0;
    // Just the loss of activation is handled here; gaining it goes through Activated.
    if (!active && IsActiveWindow) ActivationChanged(false);
    // a minimised window missed the refreshes: it re-reads its lines
    if ((old & Qt::WindowMinimized) && !(now & Qt::WindowMinimized)) Refresh(1);
  });
  // Rows are counted from 0 with the header rows first, so the cursor starts on the row right
  // below them.
  CursorRow = SavedCursorRow = static_cast<u16>(headerRows_);
}

TSubWindow::~TSubWindow() {
  // the MDI window's own destruction changes its state: nothing of this
  // window may answer any more
  disconnect(this);
  // The call above covers signals this window sends to itself; the scroll bar is a separate sender
  // and needs its own.
  scrollBar_->disconnect(this);
}

// ---- lines -----------------------------------------------------------------------------------

int TSubWindow::GetLine(int row, int line, char* text, u32 size) {
  return GetLine(row, static_cast<uint64_t>(line < 0 ? 0 : line), text, size);
}

// A result of 1 tells the derived GetLine that the text is final: a pending message, or empty past
// the end of the list. With 0 the line exists, and the derived class formats it into text, which
// is already an empty string.
int TSubWindow::GetLine(int, uint64_t line, char* text, u32 size) {
  if (size == 0) return 1;
  text[0] = 0;
  if (PendingMessageId) {
    const char* message = ResString(PendingMessageId);
    std::snprintf(text, size, "%s", message ? message : "");
    return 1;
  }
  if (line >= LineCount) return 1;
  return 0;
}

// Passes SearchRow in place of a screen row, so the line is fetched without belonging to a row on
// screen. -1 tells the caller that the line is outside the list.
int TSubWindow::SearchLine(int64_t line, char* text, u32 size) {
  if (line < 0 || static_cast<uint64_t>(line) >= LineCount) return -1;
  return GuardedLine(SearchRow, static_cast<uint64_t>(line), text, size);
}

int TSubWindow::GuardedLine(int row, uint64_t line, char* text, u32 size) {
  int attribute = LineNormal;
  // GetLine may be aborted halfway. The text is then emptied and the row treated as a normal one,
  // so that a half-written line is not shown.
  if (!RunAbortBracket([&] { attribute = GetLine(row, line, text, size); })) {
    if (size) text[0] = 0;
    attribute = LineNormal;
  }
  // PaintView sets capture_ for a row it paints completely. Recording here, at the fetch, keeps
  // exactly the text that DrawRow goes on to paint.
  if (capture_ && row == captureRow_) {
    // the row being painted: what it shows
    capture_->line = line;
    capture_->attribute = attribute;
    capture_->text.assign(text, size ? strnlen(text, size - 1) : 0);
  }
  return attribute;
}

// ---- single steps ----------------------------------------------------------------------------

int TSubWindow::LastRow() const { return std::max(Rows(), 1) - 1; }

int TSubWindow::StepDown() {
  // On the last line nothing moves, and callers detect that by comparing the position before and
  // after. At the bottom row the list scrolls under the cursor instead of the cursor moving.
  if (TopLine + CursorRow + 1 >= LineCount) return 0;
  if (CursorRow + 1 >= Rows())
    ++TopLine;
  else
    ++CursorRow;
  return 0;
}

// Returns 1 just when a scroll brings TopLine from 1 to 0; callers pass this on as the reset flag
// of Refresh. Moving the cursor row, or already being at the top, gives 0.
int TSubWindow::StepUp() {
  if (CursorRow > headerRows_) {
    --CursorRow;
  } else if (TopLine > 0) {
    --TopLine;
    return TopLine == 0 ? 1 : 0;
  }
  return 0;
}

// Refresh goes back to these copies, so a move that skips this call is undone by the next refresh.
void TSubWindow::TakeSavedCopies() {
  SavedCursorRow = CursorRow;
  SavedTopLine = TopLine;
}

// ---- moves -------------------------------------------------------------------------------------

void TSubWindow::CursorDown() {
  if (isMinimized()) return;
  const int oldRow = CursorRow;
  const uint64_t oldTop = TopLine;
  StepDown();
  UpdateCursor(oldRow, oldTop);
}

void TSubWindow::CursorUp() {
  if (isMinimized()) return;
  const int oldRow = CursorRow;
  const uint64_t oldTop = TopLine;
  const int reachedTop = StepUp();
  if (reachedTop) {
    // Without the copies Refresh would put the cursor back to where it stood before the step.
    TakeSavedCopies();
    Refresh(1);  // the scroll bar may go
  } else {
    UpdateCursor(oldRow, oldTop);
  }
}

void TSubWindow::CursorRight() {
  // Zero items per line means the window has no item cursor, and the key does nothing.
  if (ItemsPerLine == 0) return;
  const int oldRow = CursorRow;
  const uint64_t oldTop = TopLine;
  ++ItemColumn;
  // Past the last item the cursor wraps to the next line: with 16 items, column 15 becomes 16,
  // then 0 one line down. If StepDown could not move, this is the last line and the column goes
  // back to 15.
  if (ItemColumn >= ItemsPerLine) {
    StepDown();
    if (CursorRow == oldRow && TopLine == oldTop) {
      --ItemColumn;
      return;
    }
    ItemColumn = 0;
  }
  // a shift of the items refreshes from the saved copies: the new line first
  TakeSavedCopies();
  // A nonzero result means that the column adjustment has taken care of the redraw.
  if (AdjustColumns(0) == 0) UpdateCursor(oldRow, oldTop);
}

void TSubWindow::CursorLeft() {
  if (ItemsPerLine == 0) return;
  const int oldRow = CursorRow;
  const uint64_t oldTop = TopLine;
  if (ItemColumn > 0) {
    --ItemColumn;
  } else {
    // From the first item the cursor goes to the last item of the line above. On the first line
    // StepUp changes nothing, and the column stays 0.
    StepUp();
    if (CursorRow == oldRow && TopLine == oldTop) return;
    ItemColumn = static_cast<u16>(ItemsPerLine - 1);
  }
  TakeSavedCopies();
  if (AdjustColumns(0) == 0) UpdateCursor(oldRow, oldTop);
}

void TSubWindow::PageDown() {
  if (CursorRow == 0 && headerRows_ > 0) CursorRow = static_cast<u16>(headerRows_);
  const u16 row = CursorRow;
  // With the cursor on the last row every StepDown scrolls instead of moving the cursor. Twenty
  // rows with one header row give 19 steps, fewer when the list's end reaches the last row. The
  // cursor's screen row is put back afterwards, so it keeps its place in the window.
  CursorRow = static_cast<u16>(LastRow());
  for (int i = headerRows_; i < Rows(); ++i) StepDown();
  CursorRow = row;
  TakeSavedCopies();
}

int TSubWindow::PageUp() {
  const u16 row = CursorRow;
  CursorRow = 0;
  int reachedTop = 0;
  for (int i = headerRows_; i < Rows(); ++i) reachedTop |= StepUp();
  CursorRow = row;
  TakeSavedCopies();
  return reachedTop;
}

// ---- redraw ------------------------------------------------------------------------------------

void TSubWindow::UpdateRows(int first, int last) {
  first = std::max(first, 0);
  last = std::min(last, LastRow());
  if (first > last || isMinimized()) return;
  // The rectangle is widened by the view's width, so the area right of the last column is
  // repainted too. update only queues the paint, so several calls in a row are merged.
  View()->update(CellRect(0, first, 1).united(CellRect(0, last, 1)).adjusted(0, 0, View()->width(), 0));
}

// Call it after CursorRow and TopLine have changed, with their old values; comparing the two
// decides how little has to be repainted.
void TSubWindow::UpdateCursor(int oldRow, uint64_t oldTop) {
  if (LineCount == 0) return;
  Find().continueLine = 0;  // Find next starts again from the cursor line
  if (Find().foundLine) {
    // the found text is marked until the cursor moves
    const int64_t row = Find().foundLine - 1 - static_cast<int64_t>(TopLine);
    Find().foundLine = 0;
    if (row >= 0 && row < Rows()) UpdateRows(static_cast<int>(row), static_cast<int>(row));
  }
  const int rows = Rows();
  if (CursorRow == oldRow && TopLine != oldTop) {
    const bool towardStart = oldTop > TopLine;
    const uint64_t distance = towardStart ? oldTop - TopLine : TopLine - oldTop;
    // Moving the pixels pays for a single line when there are enough list rows; a longer jump
    // repaints the whole list area.
    if (distance == 1 && rows > headerRows_ + 2 && !isMinimized()) {
      // one line: the list area's pixels move, the header rows stay
      const int h = CellHeight();
      const QRect strip(0, headerRows_ * h, View()->width(), (rows - headerRows_) * h);
      View()->scroll(0, towardStart ? h : -h, strip);
      // The records must move together with the pixels, or the next comparison would match each
      // row against its neighbour's text.
      ScrollDrawnRows(towardStart);
      LineScrolled(towardStart ? 2 : 0);
      // the row uncovered, the row the old cursor line moved to, the cursor row
      UpdateRows(towardStart ? headerRows_ : rows - 1, towardStart ? headerRows_ : rows - 1);
      // HighlightedRow is a row number plus 1, with 0 for none. The old cursor bar moved with the
      // pixels: a value of 5, row 4, is found on row 3 after a scroll toward the end.
      if (HighlightedRow) {
        const int moved = HighlightedRow - 1 + (towardStart ? 1 : -1);
        UpdateRows(moved, moved);
      }
      UpdateRows(CursorRow, CursorRow);
    } else {
      UpdateRows(headerRows_, rows - 1);
      LineScrolled(towardStart ? 2 : 0);
    }
    UpdateScrollThumb();
  } else if (CursorRow != oldRow) {
    if (HighlightedRow) UpdateRows(HighlightedRow - 1, HighlightedRow - 1);
    UpdateRows(oldRow, oldRow);
  }
  if (CursorRow < rows) UpdateRows(CursorRow, CursorRow);
  TakeSavedCopies();
}

void TSubWindow::Refresh(int reset) {
  // Starts from the saved position, not the current one. reset asks for a new decision on whether
  // the vertical bar is needed.
  CursorRow = SavedCursorRow;
  TopLine = SavedTopLine;
  const uint64_t rows = static_cast<uint64_t>(std::max(Rows(), 1));
  // The list got shorter than the cursor position, so the last page is shown with the cursor on
  // the last line. Fifty lines in 20 rows give TopLine 30 and row 19; five lines give TopLine 0
  // and row 4.
  if (TopLine + CursorRow >= LineCount) {
    CursorRow = 0;
    if (LineCount != 0) {
      TopLine = LineCount > rows ? LineCount - rows : 0;
      CursorRow = static_cast<u16>(LineCount - TopLine - 1);
    }
    reset = 1;
  }
  if (reset) {
    // A top line other than 0 also needs the bar, since lines are hidden above even if the rest
    // would fit.
    const bool needed = LineCount > rows || TopLine != 0;
    if (needed) {
      // State 0 means the bar has no range yet. 3 means it is in use; clearing bit 2 leaves 1, so
      // the range is set once and UpdateScrollThumb skips the unused bar.
      if (ScrollBarState == 0) scrollBar_->setRange(0, kThumbRange);
      ScrollBarState = 3;
    } else {
      ScrollBarState &= static_cast<u16>(~2);
    }
    ShowScrollBar(needed);
  }
  RepaintChangedRows();
  UpdateScrollThumb();
}

// Collects what shapes the painted rows apart from their text: sizes, shift, activity, item
// position, found text, colours and font. If any of it differs from the last paint, comparing the
// rows' text says nothing about the pixels.
TSubWindow::DrawnLook TSubWindow::CurrentLook() const {
  const WindowLayoutRecord& r = Layout();
  const FindState& find = const_cast<TSubWindow*>(this)->Find();
  DrawnLook look;
  look.rows = Rows();
  look.columns = Columns();
  look.width = View()->width();
  look.cellWidth = CellWidth();
  look.cellHeight = CellHeight();
  look.shift = shift_;
  look.active = IsActiveWindow;
  look.itemColumn = ItemColumn;
  look.firstItem = FirstVisibleItem;
  look.foundLine = find.foundLine;
  look.foundColumn = find.foundColumn;
  look.matchLength = find.matchLength;
  look.background = LayoutColour(r.background);
  look.text = LayoutColour(r.text);
  look.lineNumber = LayoutColour(r.lineNumber);
  look.font = WindowFont();
  return look;
}

void TSubWindow::ForgetDrawnRows() {
  for (DrawnRow& d : drawn_) d.valid = false;
}

void TSubWindow::ScrollDrawnRows(bool towardStart) {
  const int first = headerRows_, last = std::min(Rows(), static_cast<int>(drawn_.size())) - 1;
  if (first > last) return;
  if (towardStart) {
    // The rotation reuses the record that falls off the end for the uncovered row. With five rows
    // and no header, records 0 to 3 become 1 to 4, and record 4 moves to 0, where it is marked
    // invalid.
    std::rotate(drawn_.begin() + first, drawn_.begin() + last, drawn_.begin() + last + 1);
    drawn_[first].valid = false;
  } else {
    std::rotate(drawn_.begin() + first, drawn_.begin() + first + 1, drawn_.begin() + last + 1);
    drawn_[last].valid = false;
  }
}

void TSubWindow::RepaintChangedRows() {
  if (isMinimized()) return;
  const u16 state = selection_ & 0xFF;
  const int rows = Rows();
  // Row comparison needs the same look, one record per row and no drag in progress; otherwise the
  // whole view is repainted.
  if (!(CurrentLook() == drawnLook_) || (state != SelectIdle && state != SelectArmed) ||
      static_cast<int>(drawn_.size()) != rows) {
    View()->update();
    return;
  }
  // each row as a whole repaint would draw it, and what that leaves behind:
  // the widest line and the cursor row
  char* text = lineBuffer_.data();
  int widest = 0;
  u16 highlighted = 0;
  int changedFirst = -1;
  for (int row = 0; row < rows; ++row) {
    const uint64_t line = TopLine + static_cast<uint64_t>(row);
    int attribute = kBlankRow;
    text[0] = 0;
    if (line < LineCount) {
      attribute = GuardedLine(row, line, text, kLineSize);
      text[kLineSize] = 0;
      if (attribute != LineHidden) widest = std::max(widest, static_cast<int>(std::strlen(text)));
      if (attribute == LineCursor) highlighted = static_cast<u16>(row + 1);
    }
    const DrawnRow& d = drawn_[static_cast<size_t>(row)];
    // A row below the list matches on its attribute alone, because its line and text mean nothing.
    // Other rows must also agree in line number and text.
    const bool same = d.valid && d.attribute == attribute && (attribute == kBlankRow || (d.line == line && d.text == text));
    // runs of changed rows repaint together
    if (!same && changedFirst < 0) changedFirst = row;
    // Ends a run of changed rows: if rows 3, 4 and 5 differ and row 6 does not, one update covers
    // 3 to 5.
    if (same && changedFirst >= 0) {
      UpdateRows(changedFirst, row - 1);
      changedFirst = -1;
    }
  }
  if (changedFirst >= 0) UpdateRows(changedFirst, rows - 1);
  // PaintView counts the line below the last row while the sideways bar is shown. It has to be
  // measured the same way here, or the two widths would differ and bring on needless whole
  // repaints.
  if (sideBar_->isVisibleTo(this)) {
    const uint64_t below = TopLine + static_cast<uint64_t>(rows);
    if (below < LineCount && GuardedLine(rows, below, text, kLineSize) != LineHidden) {
      text[kLineSize] = 0;
      widest = std::max(widest, static_cast<int>(std::strlen(text)));
    }
  }
  const int fit = std::max(1, View()->width() / CellWidth());
  // A new widest line matters to the bar if the bar is there, or if the old or new width exceeds
  // the window.
  const bool barMayChange = sideBar_->isVisibleTo(this) || widest > fit || widest_ > fit;
  if (ScrollsSideways() && widest != widest_ && barMayChange) {
    // the sideways bar may change: as a whole repaint finds it
    View()->update();
    return;
  }
  // what a whole repaint would leave
  if (ScrollsSideways()) widest_ = widest;
  HighlightedRow = highlighted;
}

void TSubWindow::ShowScrollBar(bool show) {
  // isVisibleTo asks whether the bar is shown within this window, which still answers correctly
  // while the window itself is hidden.
  if (scrollBar_->isVisibleTo(this) != show) scrollBar_->setVisible(show);
}

int TSubWindow::ScrollThumb() const {
  const uint64_t rows = static_cast<uint64_t>(std::max(Rows(), 1));
  // With 220 lines, 20 rows and TopLine 50 the thumb stands at 50 * 1000 / 200 = 250. The test
  // also keeps the divisor above zero; on the last page the result is the end of the range.
  if (rows + TopLine < LineCount) return static_cast<int>(TopLine * kThumbRange / (LineCount - rows));
  return kThumbRange;
}

void TSubWindow::UpdateScrollThumb() {
  if (ScrollBarState != 3) return;
  const QSignalBlocker block(scrollBar_);
  scrollBar_->setValue(ScrollThumb());
}

// ---- scroll bar --------------------------------------------------------------------------------

void TSubWindow::ScrollBarAction(int action) {
  // The slider's own idea of a step is discarded: every action becomes a scroll code, and the
  // thumb is then set from TopLine.
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: EvVScroll(ScrollLineUp); break;
    case QAbstractSlider::SliderSingleStepAdd: EvVScroll(ScrollLineDown); break;
    case QAbstractSlider::SliderPageStepSub: EvVScroll(ScrollPageUp); break;
    case QAbstractSlider::SliderPageStepAdd: EvVScroll(ScrollPageDown); break;
    case QAbstractSlider::SliderToMinimum: EvVScroll(ScrollTop); break;
    case QAbstractSlider::SliderToMaximum: EvVScroll(ScrollBottom); break;
    case QAbstractSlider::SliderMove:
      // a dragged thumb moves the view when it is let go; a wheel over the
      // bar places it at once
      if (scrollBar_->isSliderDown()) return;
      EvVScroll(ScrollThumbPosition, scrollBar_->sliderPosition());
      break;
    default: break;
  }
  // the bar shows our position, not the one the action computed
  scrollBar_->setSliderPosition(ScrollThumb());
}

void TSubWindow::AfterScroll(int pageUpResult) {
  const uint64_t rows = static_cast<uint64_t>(std::max(Rows(), 1));
  if (LineCount <= rows) TopLine = 0;
  TakeSavedCopies();
  Refresh(pageUpResult);
}

void TSubWindow::EvVScroll(int code, int position) {
  const uint64_t rows = static_cast<uint64_t>(std::max(Rows(), 1));
  // The highest top line that still fills the window; 0 when the list fits.
  const uint64_t lastTop = LineCount > rows ? LineCount - rows : 0;
  switch (code) {
    case ScrollLineUp: {
      const int oldRow = CursorRow;
      const uint64_t oldTop = TopLine;
      // Placing the cursor on the first list row makes StepUp scroll. Its row is restored
      // afterwards, so it keeps its place on screen and its line changes with the view.
      CursorRow = static_cast<u16>(headerRows_);
      StepUp();
      CursorRow = static_cast<u16>(oldRow);
      UpdateCursor(oldRow, oldTop);
      return;
    }
    case ScrollLineDown: {
      const int oldRow = CursorRow;
      const uint64_t oldTop = TopLine;
      // The mirror of the step up: from the last row StepDown scrolls, unless the list's end is
      // already shown.
      CursorRow = static_cast<u16>(LastRow());
      StepDown();
      CursorRow = static_cast<u16>(oldRow);
      UpdateCursor(oldRow, oldTop);
      return;
    }
    case ScrollPageUp:
      AfterScroll(PageUp());
      return;
    case ScrollPageDown:
      PageDown();
      AfterScroll(0);
      return;
    // The reverse of ScrollThumb: position 250 with a last top line of 200 gives TopLine 50.
    // Positions outside the range are clamped first.
    case ScrollThumbPosition:
      // 64-bit: a list of any length reaches every part of itself
      TopLine = static_cast<uint64_t>(std::clamp(position, 0, kThumbRange)) * lastTop / kThumbRange;
      AfterScroll(0);
      return;
    case ScrollTop:
      TopLine = 0;
      AfterScroll(0);
      return;
    case ScrollBottom:
      TopLine = lastTop;
      AfterScroll(0);
      return;
    default:
      return;
  }
}

// ---- painting ------------------------------------------------------------------------------------

void TSubWindow::RowColours(int attribute, QColor* background, QColor* text) const {
  const WindowLayoutRecord& r = Layout();
  const QColor b = LayoutColour(r.background), t = LayoutColour(r.text);
  // The cursor line is inverted just in the active window; elsewhere it looks like a normal line.
  // Attributes other than these two take the line-number colour.
  if (attribute == LineCursor && IsActiveWindow) {
    *background = ComplementOf(b);
    *text = ComplementOf(t);
  } else if (attribute == LineNormal || attribute == LineCursor) {
    *background = b;
    *text = t;
  } else {
    *background = b;
    *text = LayoutColour(r.lineNumber);
  }
}

// Fetches the line at the moment it is painted and draws it from the shifted column. Besides the
// pixels it leaves HighlightedRow and the widest length behind, which the partial repaints and the
// sideways bar rely on.
void TSubWindow::DrawRow(QPainter& painter, int row) {
  char* text = lineBuffer_.data();
  const uint64_t line = TopLine + static_cast<uint64_t>(row);
  const int attribute = GuardedLine(row, line, text, kLineSize);
  if (attribute == LineHidden) return;
  text[kLineSize] = 0;
  if (attribute == LineCursor) HighlightedRow = static_cast<u16>(row + 1);
  QColor background, foreground;
  RowColours(attribute, &background, &foreground);
  const int columns = Columns();
  const int textLength = static_cast<int>(std::strlen(text));
  widest_ = std::max(widest_, textLength);
  // from the first column shown (the horizontal scroll bar's)
  const int shift = std::min(shift_, textLength);
  const int length = std::min(textLength - shift, columns);
  const int y = row * CellHeight();
  DrawCellRun(painter, 0, y, CellWidth(), CellHeight(), text + shift, length, background, foreground, false);
  // Clears the rest of the row, so that the end of a longer text drawn earlier does not stay
  // behind.
  painter.fillRect(QRect(length * CellWidth(), y, View()->width(), CellHeight()), background);
  // the found text in the complement colours (">>>" when it lies beyond the width)
  const FindState& find = Find();
  if (find.foundLine > 0 && static_cast<uint64_t>(find.foundLine) == line + 1) {
    // Background and text swap roles here compared with the cursor bar. With black text on white
    // the bar is white on black, and the match inside it is black on white again.
    const QColor b = LayoutColour(Layout().background), t = LayoutColour(Layout().text);
    const int column = find.foundColumn - shift_;
    if (column >= 0 && column + 1 < columns) {
      // The mark ends at the match, the text or the window edge, whichever comes first.
      const int count = std::min<int>({find.matchLength, textLength - find.foundColumn, columns - column});
      if (count > 0)
        DrawCellRun(painter, column, y, CellWidth(), CellHeight(), text + find.foundColumn, count,
                    ComplementOf(t), ComplementOf(b), false);
    } else {
      DrawCellRun(painter, std::max(columns - 3, 0), y, CellWidth(), CellHeight(), ">>>", 3, ComplementOf(t),
                  ComplementOf(b), false);
    }
  }
}

void TSubWindow::PaintView(QPainter& painter, const QRect& update) {
  if (isMinimized()) return;
  if (const u16 state = selection_ & 0xFF; state != SelectIdle && state != SelectArmed) {
    // a mouse selection draws its rows itself
    ForgetDrawnRows();
    TKSWindow::PaintView(painter, update);
    return;
  }
  const DrawnLook look = CurrentLook();
  // Records made under another look or row count are thrown away before painting, so that each row
  // must be drawn again to count as valid.
  if (!(look == drawnLook_) || static_cast<int>(drawn_.size()) != Rows()) {
    drawnLook_ = look;
    drawn_.assign(static_cast<size_t>(std::max(Rows(), 0)), DrawnRow());
  }
  painter.setFont(WindowFont());
  const int h = CellHeight();
  const int first = std::max(0, update.top() / h);
  const int last = std::min(Rows() - 1, (update.bottom() + h - 1) / h);
  // Only a paint that covers every row may start HighlightedRow and widest_ afresh. A partial
  // paint can raise the width but cannot tell that the widest line has gone.
  const bool whole = first == 0 && last >= Rows() - 1;
  if (whole) HighlightedRow = 0;
  const int widest = widest_;
  if (whole) widest_ = 0;
  int drawnEnd = first;
  const QRegion& region = PaintRegion();
  // How much of a row the paint reaches: 2 all of it that can be seen (not
  // under an opaque pane or window), 1 a part, 0 none.
  const QRegion visible = View()->visibleRegion();
  const auto reach = [&](int row) {
    const QRect rect(0, row * h, View()->width(), h);
    const QRegion inside = region & rect;
    return inside.isEmpty() ? 0 : (visible & rect).subtracted(inside).isEmpty() ? 2 : 1;
  };
  for (int row = first; row <= last && TopLine + static_cast<uint64_t>(row) < LineCount; ++row) {
    // a row painted whole is kept as drawn, a row painted in part is not;
    // a row the paint does not reach keeps what it showed
    DrawnRow& d = drawn_[static_cast<size_t>(row)];
    const int reached = reach(row);
    if (reached == 1) d.valid = false;
    // While this is set, GuardedLine fills the row's record. It is cleared after the row, so later
    // fetches do not overwrite it.
    capture_ = reached == 2 ? &d : nullptr;
    captureRow_ = row;
    DrawRow(painter, row);
    if (capture_) d.valid = true;
    capture_ = nullptr;
    drawnEnd = row + 1;
  }
  for (int row = drawnEnd; row <= last; ++row) {
    DrawnRow& d = drawn_[static_cast<size_t>(row)];
    if (const int reached = reach(row); reached != 0) {
      d.valid = reached == 2;
      d.attribute = kBlankRow;
      d.text.clear();
    }
  }
  // Fills below the last line and right of the last full column, which no row's cells cover.
  painter.fillRect(QRect(0, drawnEnd * h, View()->width(), View()->height()), BackgroundColour());
  painter.fillRect(QRect(Columns() * CellWidth(), 0, View()->width(), drawnEnd * h), BackgroundColour());
  if (whole && sideBar_->isVisibleTo(this)) {
    // the row the scroll bar takes away counts too, so that the bar does
    // not come and go with it
    const uint64_t below = TopLine + static_cast<uint64_t>(Rows());
    if (below < LineCount) {
      char* text = lineBuffer_.data();
      if (GuardedLine(Rows(), below, text, kLineSize) != LineHidden) {
        text[kLineSize] = 0;
        widest_ = std::max(widest_, static_cast<int>(std::strlen(text)));
      }
    }
  }
  const bool wanted = ScrollsSideways() && widest_ > std::max(1, View()->width() / CellWidth());
  const bool shown = sideBar_->isVisibleTo(this);
  // Showing or hiding the bar changes the layout, so the call is queued until painting is over. A
  // partial paint can ask for a bar or a longer range, but just a whole one can take the bar away.
  if ((whole && wanted != shown) || (wanted && widest_ != widest))
    QMetaObject::invokeMethod(this, [this] { UpdateSidewaysBar(); }, Qt::QueuedConnection);
}

void TSubWindow::UpdateSidewaysBar() {
  const int fit = std::max(1, View()->width() / CellWidth());
  // The range is what does not fit: a widest line of 100 in a window of 80 columns can shift by 0
  // to 20.
  const int over = ScrollsSideways() && !isMinimized() ? std::max(0, widest_ - fit) : 0;
  if (over == 0) {
    if (sideBar_->isVisibleTo(this)) sideBar_->hide();
    // Setting the value goes through the valueChanged handler, which resets shift_ and repaints
    // from column 0.
    if (shift_ != 0) sideBar_->setValue(0);
    shift_ = 0;
    return;
  }
  sideBar_->setPageStep(fit);
  sideBar_->setRange(0, over);
  if (sideBar_->isVisibleTo(this)) return;
  sideBar_->show();
  // Reached when the bar goes from hidden to shown, not when its range changes; the hook gets the
  // height that it takes.
  SidewaysBarShown(sideBar_->sizeHint().height());
}

void TSubWindow::SidewaysBarShown(int) {}

// Gives the row as it appears on screen in RowTextBuffer and RowAttrBuffer, shifted and padded
// with blanks. The result is the text length before the padding.
int TSubWindow::FetchRow(int row) {
  char* text = lineBuffer_.data();
  const uint64_t line = TopLine + static_cast<uint64_t>(std::max(row, 0));
  int attribute = line < LineCount ? GuardedLine(row, line, text, kLineSize) : (text[0] = 0, LineNormal);
  if (attribute == LineHidden) text[0] = 0;
  // One place of the buffer is kept for the terminating zero.
  const int columns = std::min(Columns(), RowBufferSize - 1);
  // the row as it is shown, from the first column the scroll bar shows
  const int textLength = static_cast<int>(std::strlen(text));
  const int shift = std::min(shift_, textLength);
  int length = std::min(textLength - shift, columns);
  std::memcpy(RowTextBuffer, text + shift, static_cast<size_t>(length));
  std::memset(RowTextBuffer + length, ' ', static_cast<size_t>(columns - length));
  RowTextBuffer[columns] = 0;
  const u8 a = attribute == LineCursor && IsActiveWindow ? LineCursor : LineNormal;
  std::memset(RowAttrBuffer, a, static_cast<size_t>(columns));
  return length;
}

// ---- geometry ------------------------------------------------------------------------------------

int TSubWindow::GetMinHeight() const {
  // Room for the header rows and two lines, or less for a shorter list: one header row and
  // LineCount 2 give 2 rows. An empty list keeps the full minimum.
  uint64_t lines = static_cast<uint64_t>(headerRows_ + 2);
  if (LineCount != 0 && LineCount < lines) lines = LineCount;
  return static_cast<int>(lines) * CellHeight();
}

void TSubWindow::ResizeGrid() {
  const int oldRows = Rows();
  // The base call has to come first, since Rows gives the new count only after it.
  TKSWindow::ResizeGrid();
  const int rows = Rows();
  if (rows != oldRows && rows > 0) {
    if (TopLine + static_cast<uint64_t>(rows) >= LineCount && LineCount <= static_cast<uint64_t>(rows)) {
      // everything fits: the top line goes to 0, the cursor keeps its line
      CursorRow = static_cast<u16>(CursorRow + TopLine);
      TopLine = 0;
    } else if (CursorRow >= rows) {
      // the cursor to the last row, but never into the header rows: with
      // no row below them it stays on the first line under them, unseen
      const int last = std::max(rows - 1, headerRows_);
      // The rows lost are added to TopLine, so the cursor keeps its line: row 15 in a window cut
      // to 10 rows becomes row 9, and TopLine grows by 6.
      TopLine += static_cast<uint64_t>(CursorRow - last);
      CursorRow = static_cast<u16>(last);
    }
    TakeSavedCopies();
  }
  AdjustColumns(1);
  Refresh(1);
}

// With no items to shift nothing is redrawn here, and 0 tells CursorLeft and CursorRight to update
// the cursor themselves.
int TSubWindow::AdjustColumns(int) { return 0; }

void TSubWindow::LineScrolled(int) {}

// ---- selection and search ------------------------------------------------------------------------

bool TSubWindow::LineUp() {
  const int oldRow = CursorRow;
  const uint64_t oldTop = TopLine;
  CursorRow = static_cast<u16>(headerRows_);
  StepUp();
  if (TopLine == oldTop) {
    CursorRow = static_cast<u16>(oldRow);
    return false;
  }
  CursorRow = static_cast<u16>(std::min(oldRow + 1, LastRow()));
  UpdateCursor(oldRow, oldTop);
  TKSWindow::LineUp();
  return true;
}

bool TSubWindow::LineDown() {
  const int oldRow = CursorRow;
  const uint64_t oldTop = TopLine;
  // The counterpart of LineUp: the cursor row goes up by one with its line, but not into the
  // header rows. False means the end was already shown and nothing changed.
  CursorRow = static_cast<u16>(LastRow());
  StepDown();
  if (TopLine == oldTop) {
    CursorRow = static_cast<u16>(oldRow);
    return false;
  }
  CursorRow = static_cast<u16>(std::max(oldRow - 1, headerRows_));
  UpdateCursor(oldRow, oldTop);
  TKSWindow::LineDown();
  return true;
}

void TSubWindow::EndSelect() {
  // A selection may leave the cursor row beyond the window, so it is brought back before the
  // position is saved for the next refresh.
  if (CursorRow > LastRow()) CursorRow = static_cast<u16>(LastRow());
  TakeSavedCopies();
}

TSubWindow::LinePlace TSubWindow::PlaceOnLine(uint64_t line, uint64_t rowsDown, bool lastPageFull) const {
  const uint64_t rows = static_cast<uint64_t>(std::max(Rows(), 1));
  // Lines hidden behind the header rows do not count as shown.
  if (line >= TopLine + static_cast<uint64_t>(headerRows_) && line <= TopLine + rows - 1)
    return {TopLine, static_cast<u16>(line - TopLine), true};
  uint64_t top = line > rowsDown ? line - rowsDown : 0;
  const uint64_t lastTop = LineCount > rows ? LineCount - rows : 0;
  if (lastPageFull && top > lastTop) top = lastTop;
  return {top, static_cast<u16>(line - top), false};
}

void TSubWindow::GoToLine() {
  if (Find().foundLine <= 0) return;
  const uint64_t rows = static_cast<uint64_t>(std::max(Rows(), 1));
  const LinePlace place = PlaceOnLine(static_cast<uint64_t>(Find().foundLine - 1), rows / 3, true);
  const int oldRow = CursorRow;
  const uint64_t oldTop = TopLine;
  CursorRow = place.row;
  if (place.shown) {
    // UpdateCursor clears foundLine as for any cursor move, so it is kept and put back for the
    // mark to be painted.
    const int64_t found = Find().foundLine;
    UpdateCursor(oldRow, oldTop);
    Find().foundLine = found;
    UpdateRows(CursorRow, CursorRow);
    return;
  }
  TopLine = place.top;
  // Refresh reads the saved copies, so the new place must be stored before it.
  TakeSavedCopies();
  Refresh(0);
}

void TSubWindow::RunFind(bool next, bool checkRunning) {
  if (checkRunning && !CheckTargetStopped()) return;
  if (!FindText(next, static_cast<int64_t>(CursorLine()), static_cast<int64_t>(LineCount))) return;
  const int64_t found = Find().foundLine;
  GoToLine();
  // Set after GoToLine, because UpdateCursor resets continueLine on the way.
  Find().continueLine = found;
  // kept for painting the found text until the cursor moves again
  Find().foundLine = found;
}

// ---- keys ------------------------------------------------------------------------------------------

void TSubWindow::ViewKeyPress(QKeyEvent* event) {
  // The base call can delete this window; alive turns null then, and no member may be touched
  // afterwards.
  const QPointer<TSubWindow> alive(this);
  TKSWindow::ViewKeyPress(event);  // the window hot keys (which may close this Inspect window)
  if (!alive || modifierWord_ == kCtrlAlt || modifierWord_ == 24) return;
  const u16 state = selection_ & 0xFF;
  if (state != SelectIdle && state != SelectArmed) return;  // a drag runs
  const bool ctrl = (modifierWord_ & KeyCtrl) != 0;
  switch (event->key()) {
    case Qt::Key_Home:
    case Qt::Key_Clear:
      if (ActiveCodeWindow) ActivateWindowKind(ActiveCodeWindow->Kind());
      return;
    case Qt::Key_PageUp:
      // PageUp returns 1 on reaching the first line, which makes Refresh decide anew whether the
      // bar is needed.
      Refresh(PageUp());
      return;
    case Qt::Key_PageDown:
      PageDown();
      Refresh(0);
      return;
    case Qt::Key_Up: CursorUp(); return;
    case Qt::Key_Down: CursorDown(); return;
    case Qt::Key_Left: CursorLeft(); return;
    case Qt::Key_Right: CursorRight(); return;
    case Qt::Key_Insert:
      if (ctrl)
        PageCopy();
      else
        InsertKey();
      return;
    case Qt::Key_Delete: DeleteKey(); return;
    case Qt::Key_F1: KeyF1(); return;
    case Qt::Key_F2: KeyF2(); return;
    case Qt::Key_F3: KeyF3(); return;
    case Qt::Key_F4: KeyF4(); return;
    case Qt::Key_F5: KeyF5(); return;
    case Qt::Key_F6: KeyF6(); return;
    case Qt::Key_F7: KeyF7(); return;
    case Qt::Key_F8: KeyF8(); return;
    case Qt::Key_F9: KeyF9(); return;
    case Qt::Key_F10:
      if (modifierWord_ == KeyAlt) {
        // the window's popup at a third of its width, below the cursor row
        const QPoint at((Columns() / 3 + 1) * CellWidth(), (CursorRow + 1) * CellHeight());
        ShowPopup(&at);
        return;
      }
      KeyF10();
      return;
    case Qt::Key_Escape: EvChar(CharEsc); return;
    default: break;
  }
  const u16 control = ControlCharacterOf(event->key(), ctrl);
  // Codes up to 27 go to EvChar, the same handler as Escape above; 0 means the key has no control
  // character.
  if (control && control < 28) EvChar(control);
}

void TSubWindow::EvChar(u16 character) {
  const bool quoted = QuotePrefixPending != 0;
  // The prefix holds for one character: it is cleared here before the switch, and Ctrl+Q sets it
  // again. Ctrl+Q then Ctrl+R goes to the top, while Ctrl+R by itself goes one page up.
  QuotePrefixPending = 0;
  switch (character) {
    case CharCtrlE: CursorUp(); return;
    case CharCtrlX: CursorDown(); return;
    case CharCtrlS: CursorLeft(); return;
    case CharCtrlD: CursorRight(); return;
    case CharCtrlR:
      if (quoted)
        EvVScroll(ScrollTop);
      else
        Refresh(PageUp());
      return;
    case CharCtrlC:
      if (quoted) {
        EvVScroll(ScrollBottom);
      } else {
        PageDown();
        Refresh(0);
      }
      return;
    case CharCtrlQ: QuotePrefixPending = 1; return;
    case CharCtrlF: RunFind(false, true); return;
    case CharCtrlL: RunFind(true, true); return;
    case CharCtrlO: CycleWindow(0); return;
    case CharCtrlB: CycleWindow(1); return;
    case CharEnter: ActivateLine(ActivateFromKeyboard, QPoint(0, 0)); return;
    case CharEsc: PostInternalCommand(4); return;
    default: return;
  }
}

void TSubWindow::KeyF1() { ToggleMaximize(); }
void TSubWindow::KeyF2() { CycleWindow((modifierWord_ & KeyCtrl) ? 1 : 0); }
void TSubWindow::KeyF4() { RunFind((modifierWord_ & KeyCtrl) != 0, true); }
void TSubWindow::KeyF5() { PostInternalCommand(3); }
void TSubWindow::KeyF8() { PostInternalCommand(2); }
void TSubWindow::KeyF10() { PostInternalCommand(1); }

// ---- mouse ----------------------------------------------------------------------------------------

void TSubWindow::WalkCursorTo(int row) {
  const int oldRow = CursorRow;
  const uint64_t oldTop = TopLine;
  // Goes one step at a time so that it stops at the list's end: when a step leaves the row
  // unchanged there is no line further on. The guard limits the loop in any case.
  for (int guard = 0; guard < 4096 && CursorRow < row; ++guard) {
    const int before = CursorRow;
    StepDown();
    if (CursorRow == before) break;
  }
  for (int guard = 0; guard < 4096 && CursorRow > row; ++guard) {
    const int before = CursorRow;
    StepUp();
    if (CursorRow == before) break;
  }
  UpdateCursor(oldRow, oldTop);
}

void TSubWindow::ViewMousePress(QMouseEvent* event) {
  // The cursor goes to the clicked line before the base handles the press, so a popup acts on that
  // line.
  if (event->button() == Qt::RightButton && CurrentWindow() == this && PopupAllowed())
    PlaceCursorAt(event->position().toPoint());
  TKSWindow::ViewMousePress(event);
}

void TSubWindow::PlaceCursorAt(QPoint point) {
  const int row = point.y() / CellHeight();
  // Clicks on the header rows or below the last row leave the cursor alone.
  if (row >= headerRows_ && row < Rows()) WalkCursorTo(row);
}

void TSubWindow::ViewMouseRelease(QMouseEvent* event) {
  if (ClickPlacesCursor(event) && anchorRow_ >= headerRows_) WalkCursorTo(anchorRow_);
  TKSWindow::ViewMouseRelease(event);
}

void TSubWindow::ViewMouseDoubleClick(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  ActivateLine(0, event->position().toPoint());
}

void TSubWindow::ActivateLine(u16 flags, QPoint point) {
  // From the keyboard the cursor line is the target and the point has no meaning; callers there
  // pass 0, 0.
  if (flags != ActivateFromKeyboard) {
    const int row = point.y() / CellHeight();
    if (row != CursorRow && row >= headerRows_ && row < Rows()) WalkCursorTo(row);
  }
  ClearSelectionState();
}

// ---- activation ------------------------------------------------------------------------------------

void TSubWindow::ActivationChanged(bool active) {
  IsActiveWindow = active ? 1 : 0;
  // The cursor bar is what changes with activation, so repainting that one row is enough.
  if (HighlightedRow && LineCount && !isMinimized()) UpdateRows(HighlightedRow - 1, HighlightedRow - 1);
}

void TSubWindow::Activated() {
  StopBusyCore();
  ActivationChanged(true);
  TKSWindow::Activated();
}

// ---- menu and commands ----------------------------------------------------------------------------

void TSubWindow::SetMenuItems(const SubWindowMenuItem* items, int count) { menuItems_.assign(items, items + count); }

QMenu* TSubWindow::ChildMenu() {
  // Built on first use and kept; the window is its parent and deletes it. A window without items
  // has no menu and gives null.
  if (menu_ || menuItems_.empty()) return menu_;
  menu_ = new QMenu(WindowMenuTitleOf(Kind()), this);
  menu_->setObjectName(QString("menu%1").arg(WindowMenuId(Kind())));
  for (const SubWindowMenuItem& item : menuItems_) {
    if (item.id == 0) {
      menu_->addSeparator();
      continue;
    }
    QAction* action = menu_->addAction(QString::fromUtf8(item.text));
    const int id = item.id;
    action->setObjectName(QString("cm%1").arg(id));
    action->setStatusTip(CommandHint(id));
    action->setToolTip(CommandToolTip(id));
    action->setCheckable(item.checkable);
    connect(action, &QAction::triggered, this, [this, id] {
      // The state is asked again at the trigger, since the target may have started running after
      // the menu was updated.
      if (CommandState(id) > 0) RunCommand(id);
    });
  }
  connect(menu_, &QMenu::aboutToShow, this, [this] { UpdateMenu(); });
  return menu_;
}

QAction* TSubWindow::MenuAction(int id) const {
  // Relies on the object names given in ChildMenu, such as cm454 for id 454; null before the menu
  // is built.
  return menu_ ? menu_->findChild<QAction*>(QString("cm%1").arg(id)) : nullptr;
}

void TSubWindow::UpdateMenu() {
  if (!menu_) return;
  for (const SubWindowMenuItem& item : menuItems_) {
    QAction* action = item.id ? MenuAction(item.id) : nullptr;
    if (!action) continue;
    action->setEnabled(CommandState(item.id) > 0);
    if (item.checkable) action->setChecked(CommandChecked(item.id));
  }
  InitMenuPopup();
}

int TSubWindow::CommandState(int id) {
  const bool running = (TargetRunState & 1) != 0;
  switch (id) {
    case CmFind: return running ? 0 : 1;
    // Find next needs a pattern to repeat: the first entry of the history must exist and not be
    // empty.
    case CmFindNext: return !running && !FindHistory.empty() && !FindHistory.front().empty() ? 1 : 0;
    default: return TKSWindow::CommandState(id);
  }
}

void TSubWindow::RunCommand(int id) {
  switch (id) {
    // Passes false because the menu handler has already asked CommandState, which refuses both
    // commands while the target runs.
    case CmFind: RunFind(false, false); return;
    case CmFindNext: RunFind(true, false); return;
    default: TKSWindow::RunCommand(id);
  }
}
