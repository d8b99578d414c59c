// The character-grid window base.
#include "frontend/windows/tks_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QGridLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cstring>

#include "core/console/text_screen.h"
#include "core/host/host_interface.h"
#include "core/runtime/core_status.h"
#include "core/runtime/front_end_protocol.h"
#include "frontend/app/command_table.h"
#include "frontend/app/core_bridge.h"
#include "frontend/dialogs/find_dialog.h"
#include "frontend/host/message_box.h"
#include "frontend/host/qt_text.h"
#include "frontend/windows/cell_painter.h"
#include "frontend/windows/layout_font.h"
#include "frontend/windows/window_table.h"
#include "resources/string_table.h"

// Implements the cell grid under the debugger's child windows: fetching and painting rows,
// selecting with the mouse, copying and searching. KGridView forwards its events to the owning
// TKSWindow, whose FetchRow fills the two shared row buffers that PaintRow then draws. A left
// press arms a selection, SelectionStep moves it through its states on mouse moves and heartbeats,
// SelectTo extends it within one row or as a block of rows, and FinishSelection puts the text on
// the clipboard. As the row buffers and SelectionColumns are shared between windows, their
// contents must be fetched again before each use.
char RowTextBuffer[RowBufferSize];
u8 RowAttrBuffer[RowBufferSize];
// Elements 0 and 1 form a half-open byte range in the anchor row. PaintRow reads it while this
// window's selection state is not idle and no block is active.
u16 SelectionColumns[3];
TKSWindow* MouseCaptureWindow = nullptr;
std::vector<std::string> FindHistory;

namespace {
constexpr int kMaxColumns = 256;
constexpr u32 kClickTicks = 4;      // a press this soon after activation selects nothing
constexpr u32 kSelectDelayTicks = 5;
constexpr size_t kFindHistoryMax = 30;
constexpr int kFindLineSize = 1024;

// The find dialog owned by the window: upward is offered unless the core's
// request marked the search as one over disassembly rows (bit 15).
bool AskFindText(TKSWindow* owner, std::string* text, bool* backward) {
  // The dialog starts with the direction of the previous search, since bit 0 of the stored word is
  // set for forward.
  const u16 direction = owner->Find().direction;
  *backward = (direction & 1) == 0;
  return AskSearchText(owner, (direction & 0x8000) == 0, text, backward);
}

// Erasing before inserting moves a repeated text to the front instead of listing it twice.
// FindText relies on the front entry being the latest search when it repeats without a dialog.
void AddFindHistory(const std::string& text) {
  if (text.empty()) return;
  std::erase(FindHistory, text);
  FindHistory.insert(FindHistory.begin(), text);
  if (FindHistory.size() > kFindHistoryMax) FindHistory.resize(kFindHistoryMax);
}

// Esc pressed while a search runs.
bool FindEscPressed = false;
// Installed on the application while FindText runs. FindText pumps events during the search, so
// without this filter a key or click could reach the windows and change them, or start another
// search, in the middle of the loop. Returning true swallows the event, Esc included.
class FindEscFilter : public QObject {
 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      FindEscPressed = true;
      return true;
    }
    // other input waits until the search ends
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
        return true;
      default:
        return false;
    }
  }
};

// A code page 932 aware step: the next character's start.
int NextCharacter(const char* text, int i) {
  // Steps two bytes over a double-byte character and one otherwise: for the bytes 82 A0 41, index
  // 0 leads to 2 and 2 leads to 3. A lead byte directly before the terminator counts as one byte,
  // so the step cannot jump past the end of the string.
  return IsLeadByte(static_cast<u8>(text[i])) && text[i + 1] ? i + 2 : i + 1;
}
}  // namespace

std::function<bool(TKSWindow*, std::string*, bool*)> FindDialogHook = AskFindText;

u16 ModifierBitsOf(Qt::KeyboardModifiers modifiers) {
  u16 bits = 0;
  if (modifiers & Qt::ShiftModifier) bits |= KeyShift;
  if (modifiers & Qt::AltModifier) bits |= KeyAlt;
  if (modifiers & Qt::ControlModifier) bits |= KeyCtrl;
  return bits;
}

u16 ModifierBits() { return ModifierBitsOf(QGuiApplication::queryKeyboardModifiers()); }

u32 CurrentTick() { return HeartbeatTick; }

// ---- the client area ----------------------------------------------------------------

KGridView::KGridView(TKSWindow* owner) : owner_(owner) {
  setFocusPolicy(Qt::StrongFocus);
  // Qt does not erase the background of an opaque widget, so painting has to cover every pixel
  // itself. That is why PaintRow fills the rest of its row and PaintView fills the strip below the
  // last row.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_InputMethodEnabled);
  // With tracking on, moves also arrive while no button is down. ViewMouseMove uses them to end a
  // selection whose button release never reached the grid.
  setMouseTracking(true);
}

void KGridView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  // Stored before PaintView runs so that an override can ask PaintRegion for the exact area; the
  // rectangle passed along is just its bounding box.
  owner_->paintRegion_ = event->region();
  owner_->PaintView(painter, event->rect());
}

void KGridView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  owner_->ResizeGrid();
}

void KGridView::mousePressEvent(QMouseEvent* event) { owner_->ViewMousePress(event); }
void KGridView::mouseMoveEvent(QMouseEvent* event) { owner_->ViewMouseMove(event); }
void KGridView::mouseReleaseEvent(QMouseEvent* event) { owner_->ViewMouseRelease(event); }
void KGridView::mouseDoubleClickEvent(QMouseEvent* event) { owner_->ViewMouseDoubleClick(event); }
void KGridView::wheelEvent(QWheelEvent* event) { owner_->ViewWheel(event); }
void KGridView::keyPressEvent(QKeyEvent* event) { owner_->ViewKeyPress(event); }
void KGridView::keyReleaseEvent(QKeyEvent* event) { owner_->ViewKeyRelease(event); }
void KGridView::inputMethodEvent(QInputMethodEvent* event) { owner_->ViewInputMethod(event); }

QVariant KGridView::inputMethodQuery(Qt::InputMethodQuery query) const {
  if (query == Qt::ImCursorRectangle) return owner_->CaretRect();
  if (query == Qt::ImEnabled) return true;
  return QWidget::inputMethodQuery(query);
}

void KGridView::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  owner_->ViewFocusIn();
}

void KGridView::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  owner_->ViewFocusOut();
}

// ---- the window ---------------------------------------------------------------------

TKSWindow::TKSWindow(int kind, const QString& title) : KMDIChild(kind, title), view_(new KGridView(this)) {
  setWidget(view_);
  MeasureFont();
}

TKSWindow::~TKSWindow() {
  // SelectionStep may be driven through this pointer, so it must not outlive the window.
  if (MouseCaptureWindow == this) MouseCaptureWindow = nullptr;
  // the grid goes first: its focus and mouse events must not reach a window
  // that is half destroyed (a closing Inspect window)
  delete view_;
}

void TKSWindow::MeasureFont() {
  view_->setFont(WindowFont());
  QFontMetrics metrics(WindowFont());
  // Both cell sizes are kept at 1 or more because ResizeGrid and the mouse handlers divide by
  // them.
  cellWidth_ = std::max(1, metrics.horizontalAdvance(QLatin1Char('0')));
  cellHeight_ = std::max(1, metrics.height());
}

void TKSWindow::SetWindowFont(const QFont& font) {
  KMDIChild::SetWindowFont(font);
  MeasureFont();
  ResizeGrid();
}

// Columns round up so that a partly visible one is still drawn, while rows round down to whole
// ones. With 8 by 16 cells, a view of 805 by 330 pixels gives 101 columns and 20 rows, and
// PaintView fills the remaining 10 pixels. Columns stay within 1 to 256, but rows can be 0 in a
// very low window.
void TKSWindow::ResizeGrid() {
  columns_ = std::min((view_->width() + cellWidth_ - 1) / cellWidth_, kMaxColumns);
  rows_ = view_->height() / cellHeight_;
  if (columns_ < 1) columns_ = 1;
}

QRect TKSWindow::CellRect(int column, int row, int count) const {
  return QRect(column * cellWidth_, row * cellHeight_, count * cellWidth_, cellHeight_);
}

QScrollBar* TKSWindow::FrameGridWithScrollBar(QScrollBar** sideways) {
  auto* frame = new QWidget;
  auto* layout = new QGridLayout(frame);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  view_->setParent(frame);
  layout->addWidget(view_, 0, 0);
  layout->setRowStretch(0, 1);
  layout->setColumnStretch(0, 1);
  auto* scrollBar = new QScrollBar(Qt::Vertical, frame);
  scrollBar->setRange(0, 1000);
  scrollBar->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(scrollBar, 0, 1);
  if (sideways) {
    *sideways = new QScrollBar(Qt::Horizontal, frame);
    (*sideways)->setFocusPolicy(Qt::NoFocus);
    (*sideways)->hide();
    layout->addWidget(*sideways, 1, 0);
  }
  // Focus given to the frame lands on the grid, so keys keep arriving there although the frame is
  // now the window's widget.
  frame->setFocusProxy(view_);
  setWidget(frame);
  return scrollBar;
}

int TKSWindow::GetLine(int, int, char* text, u32 size) {
  if (size == 0) return 7;
  const char* message = PendingMessageId ? ResString(PendingMessageId) : nullptr;
  std::snprintf(text, size, "%s", message ? message : "");
  return 7;
}

// False means that nothing scrolled. ViewWheel then drops the rest of its movement and
// StepBlockToward stops growing the block at the window's edge.
bool TKSWindow::LineUp() {
  if (rows_ > 2) view_->update(CellRect(0, 1, columns_));
  return false;
}

bool TKSWindow::LineDown() {
  if (rows_ > 2) view_->update(CellRect(0, rows_ - 2, columns_));
  return false;
}

int TKSWindow::FetchRow(int) {
  RowTextBuffer[0] = 0;
  return 0;
}

int TKSWindow::CharClass(u8 c) const {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') return 1;
  if (c == ' ') return 2;
  return 3;
}

void TKSWindow::RepaintWindow() {
  if (isMinimized()) return;
  // FindText compares this with the line number plus one, so 0 matches no line and the next search
  // reads its first line from column 0.
  find_.continueLine = 0;
  view_->update();
}

void TKSWindow::Activated() {
  KMDIChild::Activated();
  find_.continueLine = 0;
  // Overwrites whatever selection state was there. The flag and the tick together let
  // PressOnActivation recognise the click that brought the window to the front.
  selection_ = SelectJustActivated;
  activationTick_ = HeartbeatTick;
}

void TKSWindow::ClearSelectionState() {
  // A state holding nothing but the activation flag has no selection to drop, so the repaint is
  // skipped. The flag itself is cleared below in either case.
  if (selection_ & ~SelectJustActivated) {
    block_ = false;
    blockLines_.clear();
    SelectionColumns[0] = SelectionColumns[1] = SelectionColumns[2] = 0;
    if (MouseCaptureWindow == this) MouseCaptureWindow = nullptr;
    view_->update();
  }
  selection_ = SelectIdle;
}

bool TKSWindow::RowSelected(int row) const {
  return block_ && (selection_ & 0xFF) != SelectIdle && row >= blockFirst_ && row <= blockLast_;
}

// Splits the cells into runs of equal attribute and draws each run with one call; attributes 7 7 7
// 2 2 give runs of three and two cells. A double-byte character takes the attribute of its lead
// byte, so its halves are not drawn apart. Highlighting swaps the layout's text and background
// colours and ignores the attributes.
void TKSWindow::DrawCells(QPainter& painter, int row, int firstColumn, const char* text, const u8* attributes,
                          int count, bool highlight) {
  const WindowLayoutRecord& r = Layout();
  CellColours colours{LayoutColour(r.background), LayoutColour(r.text), LayoutColour(r.lineNumber)};
  const int y = row * cellHeight_;
  int i = 0;
  while (i < count) {
    int j = i + 1;
    // runs of equal attribute; a lead byte keeps its trail byte
    if (IsLeadByte(static_cast<u8>(text[i])) && j < count) ++j;
    while (j < count && attributes[j] == attributes[i]) {
      if (IsLeadByte(static_cast<u8>(text[j])) && j + 1 < count) ++j;
      ++j;
    }
    QColor background, foreground;
    bool trim = false;
    if (highlight) {
      background = colours.text;
      foreground = colours.background;
    } else {
      AttributeColours(attributes[i], colours, &background, &foreground, &trim);
    }
    DrawCellRun(painter, firstColumn + i, y, cellWidth_, cellHeight_, text + i, j - i, background, foreground, trim);
    i = j;
  }
  // the break-point underline, on the row's own bottom edge
  if (!highlight && count > 5 && attributes[5] == 0x0F) {
    painter.setPen(colours.text);
    const int bottom = y + cellHeight_ - 1;
    painter.drawLine(firstColumn * cellWidth_, bottom, (firstColumn + count) * cellWidth_ - 1, bottom);
  }
}

void TKSWindow::PaintRow(QPainter& painter, int row) {
  // The fetched length is cut to the visible columns and to the buffer size, so a FetchRow that
  // reports a longer row does not make the drawing read past the shared buffers.
  const int length = std::min<int>(FetchRow(row), std::min(columns_, RowBufferSize));
  if (RowSelected(row)) {
    DrawCells(painter, row, 0, RowTextBuffer, RowAttrBuffer, length, true);
  } else if ((selection_ & 0xFF) != SelectIdle && !block_ && row == anchorRow_) {
    // The row may have become shorter since SelectTo stored the range, so both ends are clamped
    // again to keep the three counts below from going negative.
    const int start = std::min<int>(SelectionColumns[0], length), end = std::min<int>(SelectionColumns[1], length);
    DrawCells(painter, row, 0, RowTextBuffer, RowAttrBuffer, start, false);
    DrawCells(painter, row, start, RowTextBuffer + start, RowAttrBuffer + start, end - start, true);
    DrawCells(painter, row, end, RowTextBuffer + end, RowAttrBuffer + end, length - end, false);
  } else {
    DrawCells(painter, row, 0, RowTextBuffer, RowAttrBuffer, length, false);
  }
  painter.fillRect(QRect(length * cellWidth_, row * cellHeight_, view_->width(), cellHeight_), BackgroundColour());
}

void TKSWindow::PaintView(QPainter& painter, const QRect& update) {
  painter.setFont(WindowFont());
  // Pixel bounds become rows by division: with 16-pixel cells an update from y 40 to 79 repaints
  // rows 2 to 4. The strip below the last whole row belongs to no row and is filled separately.
  const int first = std::max(0, update.top() / cellHeight_);
  const int last = std::min(rows_ - 1, update.bottom() / cellHeight_);
  for (int row = first; row <= last; ++row) PaintRow(painter, row);
  painter.fillRect(QRect(0, rows_ * cellHeight_, view_->width(), view_->height()), BackgroundColour());
}

// ---- mouse selection ------------------------------------------------------------------

void TKSWindow::ViewMousePress(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    const QPoint at = event->position().toPoint();
    ShowPopup(&at);
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  const int column = static_cast<int>(event->position().x()) / cellWidth_;
  const int row = static_cast<int>(event->position().y()) / cellHeight_;
  // Must be asked before selection_ changes below, since the answer depends on the activation flag
  // in it.
  activatingPress_ = PressOnActivation();
  if (activatingPress_) {
    // it selects nothing, but its release still puts the cursor there
    selection_ = SelectIdle;
    // A press in the strip below the last whole row is not on a cell, so its release must not
    // place the cursor.
    activatingPress_ = column < columns_ && row < rows_;
    anchorColumn_ = column;
    anchorRow_ = row;
    return;
  }
  if (column >= columns_ || row >= rows_) return;
  ClearSelectionState();
  anchorColumn_ = column;
  anchorRow_ = row;
  // The press only arms the selection. SelectionStep waits 5 ticks from here before it selects, so
  // a quick click is still armed at its release and ClickPlacesCursor can tell it from a drag.
  MouseCaptureWindow = this;
  selection_ = SelectArmed;
  activationTick_ = HeartbeatTick;
}

bool TKSWindow::PressOnActivation() const {
  return (selection_ & SelectJustActivated) && HeartbeatTick - activationTick_ < kClickTicks;
}

// Has to be asked before ViewMouseRelease, which resets both the state and activatingPress_.
bool TKSWindow::ClickPlacesCursor(const QMouseEvent* event) const {
  return event->button() == Qt::LeftButton && ((selection_ & 0xFF) == SelectArmed || activatingPress_);
}

void TKSWindow::ViewMouseMove(QMouseEvent* event) {
  const u16 state = selection_ & 0xFF;
  if (state == SelectArmed) {
    SelectionStep();
    return;
  }
  if (state != SelectInside && state != SelectBelow && state != SelectAbove) return;
  // The button is already up, so the release went elsewhere; the selection is finished and copied
  // here instead of following the mouse.
  if (!(event->buttons() & Qt::LeftButton)) {
    selection_ = SelectFinishing;
    SelectionStep();
    return;
  }
  const double y = event->position().y();
  int column = static_cast<int>(event->position().x()) / cellWidth_;
  // Integer division truncates toward zero, so a y of -5 would give row 0. The explicit -1 is what
  // marks the mouse as above the window.
  int row = y < 0 ? -1 : static_cast<int>(y) / cellHeight_;
  if (column < CopyMarginColumns()) column = CopyMarginColumns();
  SelectTo(column, row);
  if ((selection_ & 0xFF) < 9) selection_ = row < 0 ? SelectAbove : row >= rows_ ? SelectBelow : SelectInside;
}

void TKSWindow::ViewMouseRelease(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  activatingPress_ = false;
  MouseCaptureWindow = nullptr;
  const u16 state = selection_ & 0xFF;
  if (state == SelectInside || state == SelectBelow || state == SelectAbove) {
    // A selection that really began is copied now. One that is still armed falls through to idle
    // and leaves the clipboard alone.
    selection_ = SelectFinishing;
    SelectionStep();
  }
  selection_ = SelectIdle;
}

void TKSWindow::ViewMouseDoubleClick(QMouseEvent*) {}

void TKSWindow::ViewWheel(QWheelEvent* event) {
  event->accept();
  // Scrolling during a selection would move the text away under the anchor row, so the wheel is
  // ignored until it ends.
  if ((selection_ & 0xFF) != SelectIdle) return;
  constexpr int kNotch = 120, kLinesPerNotch = 3;
  // Angle units add up across events, three lines to a notch of 120. A full notch adds 360 and
  // scrolls three lines; a fine movement of 40 adds 120 and scrolls one, and smaller remainders
  // wait for the next event.
  wheelRest_ += event->angleDelta().y() * kLinesPerNotch;
  // When LineUp fails, the rest is set to exactly one notch, which the loop's own step then brings
  // to 0, ending the loop with nothing left over. The downward loop mirrors this.
  for (; wheelRest_ >= kNotch; wheelRest_ -= kNotch)
    if (!LineUp()) wheelRest_ = kNotch;  // at the top: the rest is dropped
  for (; wheelRest_ <= -kNotch; wheelRest_ += kNotch)
    if (!LineDown()) wheelRest_ = -kNotch;
  if (wheelRest_ >= kNotch || wheelRest_ <= -kNotch) wheelRest_ = 0;
}

void TKSWindow::SelectionStep() {
  switch (selection_ & 0xFF) {
    case SelectArmed:
      if (HeartbeatTick - activationTick_ < kSelectDelayTicks && !(selection_ & SelectPageCopy)) return;
      // A press in the margin that copies leave out starts no selection.
      if (anchorColumn_ < CopyMarginColumns()) {
        selection_ = SelectIdle;
        MouseCaptureWindow = nullptr;
        return;
      }
      // BeginSelect is called before the first SelectTo; its counterpart EndSelect is called from
      // FinishSelection.
      BeginSelect();
      SelectTo(anchorColumn_, anchorRow_);
      selection_ = SelectInside;
      break;
    case SelectBelow:
      SelectTo(0, rows_);
      break;
    case SelectAbove:
      SelectTo(0, -1);
      break;
    case SelectFinishing:
      SelectTo(SelectFinishColumn, 0);
      selection_ = SelectIdle;
      if (MouseCaptureWindow == this) MouseCaptureWindow = nullptr;
      break;
    default:
      break;
  }
}

// Turns the selection into whole rows, starting with the anchor row. The text of each row is
// stored as it joins, because rows that scroll out of the window can no longer be fetched by their
// window row. The margin is clamped to the length, so a short row yields an empty string.
void TKSWindow::StartBlock() {
  block_ = true;
  blockFirst_ = blockLast_ = anchorRow_;
  const int length = FetchRow(anchorRow_);
  const int margin = std::min(CopyMarginColumns(), length);
  blockLines_.assign(1, std::string(RowTextBuffer + margin, RowTextBuffer + length));
  view_->update(CellRect(0, anchorRow_, columns_));
}

// One row toward row: a row joins or leaves the block at its moving end;
// beyond the window's edges the window scrolls. False when nothing moved.
bool TKSWindow::StepBlockToward(int row) {
  const auto fetch = [this](int r) {
    const int length = FetchRow(r);
    const int margin = std::min(CopyMarginColumns(), length);
    return std::string(RowTextBuffer + margin, RowTextBuffer + length);
  };
  // The anchor row stays one end of the block and the other end moves. With anchor 3 and target 5
  // the block grows from 3..3 to 3..4 and 3..5. A later target of 1 first shrinks it back to 3..3
  // and then grows it upward.
  if (blockFirst_ == anchorRow_ && row > blockLast_) {
    if (blockLast_ + 1 >= rows_) {
      if (!LineDown()) return false;
      // After scrolling down, the same text sits one window row higher, so all three indices
      // follow it. With 20 rows and the block ending at 19, the end becomes 18 and then 19 again
      // for the newly shown line. The block's start may become negative.
      --blockFirst_;
      --blockLast_;
      --anchorRow_;
    }
    ++blockLast_;
    blockLines_.push_back(fetch(blockLast_));
    view_->update(CellRect(0, blockLast_, columns_));
    return true;
  }
  if (blockLast_ == anchorRow_ && row < blockFirst_) {
    if (blockFirst_ <= 0) {
      if (!LineUp()) return false;
      ++blockFirst_;
      ++blockLast_;
      ++anchorRow_;
    }
    --blockFirst_;
    // Inserted at the front, so the stored lines stay in top to bottom order even when dragging
    // upward.
    blockLines_.insert(blockLines_.begin(), fetch(blockFirst_));
    view_->update(CellRect(0, blockFirst_, columns_));
    return true;
  }
  if (blockLast_ > anchorRow_ && row < blockLast_) {
    blockLines_.pop_back();
    // The row is marked for repainting before the index moves, so that the row leaving the block
    // loses its highlight.
    view_->update(CellRect(0, blockLast_, columns_));
    --blockLast_;
    return true;
  }
  if (blockFirst_ < anchorRow_ && row > blockFirst_) {
    blockLines_.erase(blockLines_.begin());
    view_->update(CellRect(0, blockFirst_, columns_));
    ++blockFirst_;
    return true;
  }
  return false;
}

std::string TKSWindow::BlockText() const {
  std::string text;
  for (const std::string& line : blockLines_) text += line + "\r\n";
  return text;
}

void TKSWindow::SelectTo(int column, int row) {
  activationTick_ = HeartbeatTick;
  if (column == SelectFinishColumn) {
    FinishSelection();
    return;
  }
  // As long as the mouse has stayed in the anchor row the selection covers part of that row. Once
  // it is a block it remains one, even when the mouse comes back to the anchor.
  if (!block_ && row == anchorRow_) {
    const int length = FetchRow(anchorRow_);
    const u8* t = reinterpret_cast<const u8*>(RowTextBuffer);
    // The end is exclusive and dragging left works too: anchor 7 and column 3 give 3 to 8.
    int start = std::min(anchorColumn_, column), end = std::max(anchorColumn_, column) + 1;
    start = std::min(start, length);
    end = std::min(end, length);
    // never half a double-byte character
    for (int i = 0; i < length;) {
      const int next = NextCharacter(RowTextBuffer, i);
      // For a character in bytes 4 and 5, a start of 5 moves back to 4 and an end of 5 moves on to
      // 6.
      if (start > i && start < next) start = i;
      if (end > i && end < next) end = next;
      i = next;
    }
    if (start < length) {
      // Both ends grow over neighbours of the same class, for word characters and blanks but not
      // for class 3. In foo_bar+1, a range of 1 to 3 becomes 0 to 7, the whole name without the
      // plus sign.
      const int cls = CharClass(t[start]);
      if (cls != 3)
        while (start > 0 && CharClass(t[start - 1]) == cls) --start;
    }
    if (end > 0 && end <= length) {
      const int cls = CharClass(t[end - 1]);
      if (cls != 3)
        while (end < length && CharClass(t[end]) == cls) ++end;
    }
    SelectionColumns[0] = static_cast<u16>(start);
    SelectionColumns[1] = static_cast<u16>(end);
    SelectionColumns[2] = static_cast<u16>(length);
    view_->update(CellRect(0, anchorRow_, columns_));
    return;
  }
  if (!block_) StartBlock();
  // Each pass moves the block by one row until the target is reached or scrolling fails. A target
  // outside the window is never reached while scrolling succeeds, so the guard caps one call at
  // 4096 steps.
  for (int guard = 0; guard < 4096 && StepBlockToward(row); ++guard) {
  }
}

void TKSWindow::FinishSelection() {
  EndSelect();
  std::string text;
  if (block_) {
    text = BlockText();
  } else {
    // The row is fetched again because the shared buffer may hold another row by now, for instance
    // after a repaint.
    const int length = FetchRow(anchorRow_);
    const int start = std::min<int>(SelectionColumns[0], length), end = std::min<int>(SelectionColumns[1], length);
    if (end > start) text.assign(RowTextBuffer + start, RowTextBuffer + end);
  }
  SetHostClipboardText(text.c_str());
  block_ = false;
  blockLines_.clear();
  SelectionColumns[0] = SelectionColumns[1] = SelectionColumns[2] = 0;
  view_->update();
}

void TKSWindow::PageCopy() {
  ClearSelectionState();
  BeginSelect();
  anchorColumn_ = 0;
  anchorRow_ = 0;
  selection_ = SelectPageCopy | SelectInside;
  SelectTo(0, 0);
  // The block is started by hand because SelectTo on the anchor row selects only inside it, which
  // would copy part of a row in a window one row high. The next call extends the block to the last
  // visible row without scrolling.
  StartBlock();
  SelectTo(0, rows_ - 1);
  selection_ = SelectFinishing;
  SelectionStep();
  selection_ = SelectIdle;
}

// ---- popup -------------------------------------------------------------------------------

void TKSWindow::ShowPopup(const QPoint* at) {
  // A request on a window that is not current just activates it; the menu takes a second request.
  if (CurrentWindow() != this) {
    if (MdiClient) MdiClient->setActiveSubWindow(this);
    return;
  }
  if (!PopupAllowed()) return;
  QMenu* menu = ChildMenu();
  if (!menu) return;
  // Without a mouse point the menu opens near the upper middle: 80 columns and 25 rows of 8 by 16
  // cells give x 216 and y 208.
  QPoint point = at ? *at : QPoint((columns_ / 3 + 1) * cellWidth_, (rows_ / 2 + 1) * cellHeight_);
  NotePopup();
  menu->popup(view_->mapToGlobal(point));
}

bool TKSWindow::PopupAllowed() const {
  return (selection_ & 0xFF) == SelectIdle && HeartbeatTick - popupTick_ >= kClickTicks;
}

void TKSWindow::NotePopup() { popupTick_ = HeartbeatTick; }

// ---- keys and commands ------------------------------------------------------------------

void TKSWindow::ViewKeyPress(QKeyEvent* event) {
  // A key ends the grace period after activation, so the next press selects normally.
  if (selection_ & SelectJustActivated) selection_ = SelectIdle;
  modifierWord_ = ModifierBitsOf(event->modifiers());
  // a hot key that makes another window current closes an Inspect window,
  // this one perhaps
  const QPointer<TKSWindow> alive(this);
  // KeyDown runs first and may destroy this window; the pointer is then null and the member is not
  // touched.
  if (KeyDown(event) && alive) modifierWord_ = 24;
}

void TKSWindow::keyPressEvent(QKeyEvent* event) {
  // The grid is either the window's widget itself or sits inside the frame with the scroll bars.
  const bool gridShown = widget() && (widget() == view_ || widget()->isAncestorOf(view_));
  if (!isMinimized() && !gridShown) {
    KMDIChild::keyPressEvent(event);
    return;
  }
  // restored, the window may still hold the keyboard itself: the grid takes
  // it back (its focus-in makes a code window the core's) before the key
  if (!isMinimized()) view_->setFocus();
  ViewKeyPress(event);
  event->accept();
}

int TKSWindow::CommandState(int id) {
  if (id == CmPageCopy) return 1;
  return KMDIChild::CommandState(id);
}

void TKSWindow::RunCommand(int id) {
  if (id == CmPageCopy) {
    PageCopy();
    return;
  }
  KMDIChild::RunCommand(id);
}

// ---- find ---------------------------------------------------------------------------------

int TKSWindow::FindText(bool next, int64_t start, int64_t limit) {
  std::string text;
  if (!next) {
    bool backward = false;
    if (!FindDialogHook || !FindDialogHook(this, &text, &backward)) return 0;
    // Only the direction bit is replaced; bit 15 belongs to the core's request and must survive.
    find_.direction = static_cast<u16>((find_.direction & 0x8000) | (backward ? 0 : 1));
    // For kinds from 11 up the resume position is kept, so a new search can continue behind the
    // previous match.
    if (Kind() < 11) find_.continueLine = 0;
    AddFindHistory(text);
  } else if (!FindHistory.empty()) {
    text = FindHistory.front();
  }
  if (text.empty()) return 0;
  FindEscPressed = false;
  FindEscFilter filter;
  qApp->installEventFilter(&filter);
  QElapsedTimer clock;
  clock.start();
  bool waitCursor = false;
  bool found = false, cancelled = false;
  std::vector<char> line(kFindLineSize + 2);
  const bool forward = find_.direction & 1;
  for (int64_t n = start; n < limit && n >= 0; n = forward ? n + 1 : n - 1) {
    line[0] = 0;
    if (SearchLine(n, line.data(), kFindLineSize) == -1) break;
    // SearchLine may fill the buffer to its end, so a terminator is forced; the spare bytes leave
    // room for it.
    line[kFindLineSize] = 0;
    int from = 0;
    // Line numbers are stored plus one, leaving 0 to mean no position. When resuming, the scan
    // starts one character after the previous match, so overlapping matches are found: aa in aaa
    // at column 0, then at 1.
    if (find_.continueLine == n + 1) {
      from = find_.foundColumn;
      if (line[from]) from = NextCharacter(line.data(), from);
    }
    const int length = static_cast<int>(std::strlen(line.data()));
    // Advancing by characters keeps a match from starting on a trail byte: a search for a
    // backslash, 5C, does not stop inside the character 83 5C. The direction orders the lines
    // only; within a line the scan runs left to right.
    for (int i = from; i + static_cast<int>(text.size()) <= length; i = NextCharacter(line.data(), i)) {
      if (std::memcmp(line.data() + i, text.data(), text.size()) == 0) {
        find_.foundLine = n + 1;
        find_.foundColumn = static_cast<u16>(i);
        find_.matchLength = static_cast<u16>(text.size());
        found = true;
        break;
      }
    }
    if (found) break;
    // Events are handled on every sixteenth line number, so Esc takes effect there and not in
    // between.
    if (n % 16 == 0) {
      // the heartbeat and Esc keep running during a long search
      QApplication::processEvents(QEventLoop::AllEvents, 5);
      if (FindEscPressed) {
        cancelled = true;
        break;
      }
      if (!waitCursor && clock.elapsed() > 550) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        waitCursor = true;
      }
    }
    if (!forward && n == 0) break;
  }
  // The filter is a local object that swallows input for the whole application, so it is removed
  // on the way out of every search, whether found, cancelled or exhausted.
  qApp->removeEventFilter(&filter);
  if (waitCursor) QApplication::restoreOverrideCursor();
  if (!found && !cancelled) SetCoreStatus(1, StatusString);  // 722 "検索文字列が見つかりませんでした"
  return found ? 1 : 0;
}
