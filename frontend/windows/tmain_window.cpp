// The console window base and its bridge to the core.
#include "frontend/windows/tmain_window.h"

#include <QDateTime>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cstring>

#include "core/codeview/code_area.h"
#include "core/runtime/code_view_state.h"
#include "core/commands/execute_line.h"
#include "core/console/output_history.h"
#include "core/console/text_screen.h"
#include "core/keys/line_editor.h"
#include "core/runtime/pending_input.h"
#include "core/run/periodic_target_check.h"
#include "core/runtime/abort_point.h"
#include "core/runtime/coroutine.h"
#include "core/session/exec_gui_request.h"
#include "core/runtime/front_end_protocol.h"
#include "core/target/run_state.h"
#include "core/target/target_run_state.h"
#include "frontend/app/command_table.h"
#include "frontend/app/core_bridge.h"
#include "frontend/host/qt_text.h"
#include "frontend/windows/cell_painter.h"
#include "frontend/windows/console_key_map.h"
#include "frontend/windows/layout_font.h"
#include "frontend/windows/tcode_window.h"
#include "frontend/windows/window_table.h"

// Feeds Qt events on a console window to the core and paints the core's text screen back into the
// window. Keys, text, selection and scroll actions are put in KeySlots and RunInterpreter then
// resumes the core, so the slots must be filled before that call. What the core wrote comes back
// as dirty rectangles, which RepaintConsoleAreas hands to PaintCells; that queues rows, and
// RepaintChangedRows repaints those that differ from what PaintView last drew. Both areas share
// one screen, the command rows below the code rows. CaretOwnerWindow names the one window that may
// show a caret.
TMainWindow* CaretOwnerWindow = nullptr;
std::string* PasteBuffer = nullptr;

namespace {
constexpr int kMaxRows = 78;
constexpr int kMaxColumns = 200;
constexpr int kStopBusyLimitMs = 10000;
constexpr u16 kCtrlAlt = KeyCtrl | KeyAlt;

// The rectangle of cells a console window shows, in screen coordinates.
struct ScreenSpan {
  int firstRow, endRow;  // end exclusive
};

// The areas are stacked on one screen: with CodeAreaRows 20 and ScreenRows 45, a code window shows
// rows 0 to 19 and the command window rows 20 to 44.
ScreenSpan ShownRows(const TMainWindow* w) {
  if (w->IsCodeWindow()) return {0, CodeAreaRows};
  return {CodeAreaRows, ScreenRows};
}

// True while a timer chain of StopBusyLater is under way, so that StopBusyCore does not start a
// second one.
bool StopBusyRunning = false;
qint64 StopBusyStart = 0;

// One try: Esc to the busy core through the active code window.
bool StopBusyTry() {
  TMainWindow* code = AsConsole(ActiveCodeWindow);
  // True means "stop trying", not "the core has stopped": it is also returned when there is no
  // code window to send through or a message is pending.
  if (!(CoreWaitState & 8) || !code || PendingMessageId) return true;
  KeySlots.modifiers = 0;
  KeySlots.keyCode = 0;
  KeySlots.character = 27;
  code->RunInterpreter();
  // Both constants are positive 16-bit values, 254 and 252, since the cast does not sign-extend a
  // byte.
  if (CommandBreakCode == static_cast<i16>(0xFE)) CommandBreakCode = static_cast<i16>(0xFC);
  // The wait bit is read again because the resume above may have changed it.
  return !(CoreWaitState & 8);
}

void StopBusyLater() {
  // The try comes before the time check, so one last Esc is still sent when the limit has just
  // passed. The limit counts from StopBusyStart, which is set before the first three tries.
  if (StopBusyTry() || QDateTime::currentMSecsSinceEpoch() - StopBusyStart > kStopBusyLimitMs) {
    // Clearing the flag lets a later focus change or activation start a new chain.
    StopBusyRunning = false;
    TargetFailureLatched = 0;
    return;
  }
  QTimer::singleShot(55, [] { StopBusyLater(); });
}
}  // namespace

// Null for a null pointer and for a window that is not a console window, so callers test the
// result.
TMainWindow* AsConsole(KMDIChild* window) { return qobject_cast<TMainWindow*>(window); }

void PlaceCommandArea() {
  // The interpreter cannot be entered a second time from inside itself, so the area stays as it is
  // then.
  if (!InterpreterExists() || InsideInterpreter) return;
  // the command area is drawn again from the history at its new place,
  // with the core's cursor after the text of its last row
  GuardFrontEndCall([] { ShowCommandHistoryLine(CommandViewBottomLine()); });
  // While the history is scrolled back, the last row shown is not where input goes on, so the
  // core's cursor is left alone.
  if (OutputHistory.notAtBottom || ScreenArea != AreaCommand) return;
  const int last = ScreenRows - 1;
  int column = 0;
  const ScreenCell* cells = ScreenRowCells(last);
  // Keeps the column after the last visible character: with "S>" in cells 0 and 1, column becomes
  // 2. A blank row gives 0.
  for (int c = 0; c < ScreenMaxColumns; ++c)
    if (cells[c].character > ' ') column = c + 1;
  ConsoleScreenState.regionTop = AreaSlots[AreaCommand].top;
  ConsoleScreenState.regionBottom = AreaSlots[AreaCommand].bottom;
  ConsoleScreenState.cursorRow = last;
  ConsoleScreenState.cursorColumn = column;
  // Counts two per cell: with 100 columns to a row, row 24 and column 2 give 24 * 200 + 4 = 4804.
  // It must agree with cursorRow and cursorColumn above.
  ConsoleScreenState.cellOffset = static_cast<u32>(last * ScreenMaxColumns * 2 + column * 2);
  if (LineEditorState.active) {
    // the line being edited continues after the prompt's new place
    LineEditorState.row = last;
    LineEditorState.startColumn = column;
    LineEditorState.drawnEnd = column;
  }
  // While the code view has the keys, CoreCursor belongs to the code area and must not be pulled
  // into the command area.
  if (!CodeViewFocus) CoreCursor = {static_cast<i16>(column), static_cast<i16>(last)};
  if (TMainWindow* command = AsConsole(CommandWindow)) command->View()->update();
}

void StopBusyCore() {
  // A chain already under way goes on with its own start time, so repeated focus events do not
  // extend the limit.
  if (StopBusyRunning) return;
  StopBusyStart = QDateTime::currentMSecsSinceEpoch();
  // A few tries now; a core that stays busy is asked again on later turns
  // of the event loop, so the interface never freezes waiting for it.
  for (int i = 0; i < 3; ++i)
    if (StopBusyTry()) {
      TargetFailureLatched = 0;
      return;
    }
  StopBusyRunning = true;
  QTimer::singleShot(55, [] { StopBusyLater(); });
}

TMainWindow::TMainWindow(int kind, const QString& title) : TKSWindow(kind, title) {
  scrollBar_ = FrameGridWithScrollBar();
  // actionTriggered reports user actions and not a plain setValue(), so moving the bar from code
  // does not send a scroll back to the core.
  connect(scrollBar_, &QScrollBar::actionTriggered, this, [this](int action) { Scrolled(action); });
}

TMainWindow::~TMainWindow() {
  // Other functions follow this pointer without knowing whether the window still exists, so it
  // must not outlive the window.
  if (CaretOwnerWindow == this) CaretOwnerWindow = nullptr;
}

int TMainWindow::ScreenRowOf(int windowRow) const {
  // With CodeAreaRows 20, row 3 of the command window is screen row 23. The result is not
  // range-checked; callers compare it with the screen's limits.
  return IsCodeWindow() ? windowRow : CodeAreaRows + windowRow;
}

// ---- resuming the core -----------------------------------------------------------------

void TMainWindow::RunInterpreter() {
  // With a message pending the core is not resumed, and whatever the caller put in KeySlots stays
  // there unprocessed.
  if (PendingMessageId) return;
  // An open request means that the core is waiting for the front end, so it is not resumed from
  // here.
  if (GuiRequest == 0) {
    ::RunInterpreter();
    // After a quit no window is touched any more.
    if (QuitFlag) return;
    if (!(CoreWaitState & 4)) {
      // The caret owner may be another window than this one, for example when StopBusyTry sends
      // through the code window.
      if (CaretOwnerWindow) CaretOwnerWindow->PlaceCaret();
    }
  }
  // Done even when the core was not resumed above, so a title left waiting by an earlier turn is
  // still applied.
  if (PendingCodeTitle) RetitleCodeWindow(AsCodeWindow(ActiveCodeWindow));
}

void TMainWindow::FeedKey(u16 character, u16 keyCode, u16 modifiers) {
  // All three slots are written for each event, so nothing of the previous key is mixed into this
  // one.
  KeySlots.character = character;
  KeySlots.keyCode = keyCode;
  KeySlots.modifiers = modifiers;
  RunInterpreter();
}

void TMainWindow::FeedText(const QString& text) {
  const std::string bytes = ToCp932(text);
  // A double-byte character takes two calls: "あ" is sent as 0x82, then 0xA0. The cast to u8 keeps
  // 0x82 from becoming 0xFF82 where char is signed. Ctrl is masked out so that the bytes arrive as
  // text and not as Ctrl combinations.
  for (char c : bytes) FeedKey(static_cast<u8>(c), 0, modifierWord_ & ~KeyCtrl);
}

// ---- keys --------------------------------------------------------------------------------

void TMainWindow::ViewKeyPress(QKeyEvent* event) {
  if (PendingInputText) {
    // a key during a paste only cancels the rest of it
    DropPendingInput();
    return;
  }
  TKSWindow::ViewKeyPress(event);
  if (modifierWord_ == kCtrlAlt || modifierWord_ == 24) return;
  // The selection state is in the low byte of selection_; the higher bits are masked off before
  // each comparison.
  const bool selecting = (selection_ & 0xFF) != SelectIdle;
  const ConsoleKey* key = FindConsoleKey(event->key());
  // Ordinary typing is dropped here; just the table keys marked whileMinimised still reach the
  // core.
  if (isMinimized() || selecting) {
    if (key && key->whileMinimised) FeedKey(key->character, key->keyCode, modifierWord_);
    return;
  }
  if (event->key() == Qt::Key_F10 && modifierWord_ == KeyAlt) {
    // the popup at the cell right of the core's cursor
    const QRect caret = CaretRect();
    // CaretRect() is empty when this window does not own the caret or the cursor lies in the other
    // area; the popup then opens at the top left corner.
    const QPoint at = caret.isValid() ? caret.bottomRight() : QPoint(0, 0);
    ShowPopup(&at);
    return;
  }
  ShowConsoleCaret(true);
  // The order counts: table keys come first, then control characters, then printable text. A key
  // that matches none of them falls through to the last call.
  if (key) {
    FeedKey(key->character, key->keyCode, modifierWord_);
    return;
  }
  const u16 control = ControlCharacterOf(event->key(), modifierWord_ & KeyCtrl);
  if (control) {
    FeedKey(control, 0, modifierWord_);
    return;
  }
  const QString text = event->text();
  // The first character decides, but the whole string is sent, as one key event may carry several
  // characters.
  if (!text.isEmpty() && text[0].isPrint()) {
    FeedText(text);
    return;
  }
  FeedKey(0, 0, modifierWord_);  // a modifier alone: the core's key mode follows it
}

void TMainWindow::ViewKeyRelease(QKeyEvent* event) {
  modifierWord_ = ModifierBitsOf(event->modifiers());
  if (modifierWord_ == kCtrlAlt) return;
  if (PendingInputText) return;
  // A release carries no character, so only the modifiers slot is updated before the core is
  // resumed.
  KeySlots.modifiers = modifierWord_;
  RunInterpreter();
}

void TMainWindow::ViewInputMethod(QInputMethodEvent* event) {
  if ((selection_ & 0xFF) != SelectIdle) return;
  // Only committed text reaches the core; text still being composed in the input method is not
  // sent.
  if (!event->commitString().isEmpty()) FeedText(event->commitString());
  event->accept();
}

// ---- focus and caret ------------------------------------------------------------------------

void TMainWindow::MatchInputFocus() {
  const bool code = IsCodeWindow();
  // Acts just on a mismatch: focus value 0 in a code window or 1 in the command window. Toggling
  // when they already agree would send the keys to the wrong area.
  if ((CodeViewFocus == 0 && code) || (CodeViewFocus == 1 && !code)) {
    if (InterpreterExists() && !GuiRequest) {
      GuardFrontEndCall([] { ToggleCodeView(); });
      RunInterpreter();
    }
  }
}

void TMainWindow::ViewFocusIn() {
  // Leaves before anything changes, so the caret keeps its former owner.
  if (PendingMessageId & 0x8000) return;
  StopBusyCore();
  MatchInputFocus();
  TMainWindow* old = CaretOwnerWindow;
  CaretOwnerWindow = this;
  // The former owner repaints to remove its caret, which its CaretRect() no longer reports now
  // that ownership has moved.
  if (old && old != this) old->View()->update();
  // Reset first, so that ShowConsoleCaret(true) below sees a change and asks for a repaint.
  caretShown_ = false;
  PlaceCaret();
  if ((selection_ & 0xFF) == SelectIdle) ShowConsoleCaret(true);
}

void TMainWindow::ViewFocusOut() {
  if (CaretOwnerWindow == this) {
    // Must come before ownership is given up, because ShowConsoleCaret does nothing for a window
    // that is not the owner.
    ShowConsoleCaret(false);
    CaretOwnerWindow = nullptr;
  }
}

void TMainWindow::Activated() {
  StopBusyCore();
  TKSWindow::Activated();
  MatchInputFocus();
}

QRect TMainWindow::CaretRect() const {
  // An empty rectangle means "no caret here", and so does a cursor in the other area or below the
  // last row. With CodeAreaRows 20, cursor row 23 gives row 3 in the command window and nothing in
  // a code window.
  if (CaretOwnerWindow != this || CoreCursor.column < 0) return QRect();
  const int row = CoreCursor.row;
  int windowRow;
  if (row >= CodeAreaRows) {
    if (IsCodeWindow()) return QRect();
    windowRow = row - CodeAreaRows;
  } else {
    if (!IsCodeWindow()) return QRect();
    windowRow = row;
  }
  if (windowRow < 0 || windowRow >= Rows()) return QRect();
  return CellRect(CoreCursor.column, windowRow);
}

void TMainWindow::PlaceCaret() {
  if (CaretOwnerWindow != this) return;
  // Qt paints later: the caret is drawn where the cursor is at paint time.
  // The rows it was drawn in and the cursor's row repaint.
  // A caret already drawn where the cursor is, and nowhere else, stays.
  const QRect caret = CaretRect();
  if (caretShown_ && caret.isValid() && caretMarks_ == QRegion(caret)) return;
  QRegion rows;
  // Whole rows are asked for, not just the caret cells, because PaintView marks a partly painted
  // row as not kept and it would then count as changed at the next comparison.
  for (const QRect& mark : caretMarks_) rows += QRect(0, mark.top(), View()->width(), mark.height());
  if (caret.isValid()) rows += QRect(0, caret.top(), View()->width(), caret.height());
  // PaintView fills this again when it draws the caret.
  caretMarks_ = QRegion();
  if (!rows.isEmpty()) View()->update(rows);
}

void TMainWindow::ShowConsoleCaret(bool show) {
  // A selection freezes the caret state; callers ask again once it is over.
  if (CaretOwnerWindow != this || (selection_ & 0xFF) != SelectIdle) return;
  if (show && CoreCursor.column < 0) return;
  if (caretShown_ == show) return;
  caretShown_ = show;
  View()->update();
}

// ---- lines, rows and scrolling ----------------------------------------------------------------

int TMainWindow::GetLine(int, int line, char* text, u32 size) {
  // Without room for the terminator nothing can be written, not even an empty string.
  if (size == 0) return -1;
  char buffer[1024];
  u32 result = IsCodeWindow() ? GetCodeViewLineText(buffer, line) : CommandHistoryLineText(line, buffer, sizeof buffer);
  if (result == 0xFFFF) {
    text[0] = 0;
    return -1;
  }
  // cut to the caller's buffer without splitting a double-byte character
  u32 n = 0;
  while (buffer[n]) {
    // A lead byte right before the terminator counts as one byte, so the loop cannot step over the
    // end.
    const u32 need = IsLeadByte(static_cast<u8>(buffer[n])) && buffer[n + 1] ? 2 : 1;
    // With size 4 and "ab" followed by a double-byte character, n stops at 2 because 2 + 2 > 3,
    // and the result is "ab".
    if (n + need > size - 1) break;
    n += need;
  }
  std::memcpy(text, buffer, n);
  text[n] = 0;
  return 0;
}

bool TMainWindow::LineUp() {
  KeySlots.senderKind = static_cast<u16>(Kind());
  // Set to 0x8000 before the resume and cut to bit 0 after it. If the core leaves the value alone,
  // or is not resumed at all, 0 remains and the call reports that nothing scrolled.
  ScrollFeedback = 0x8000;
  FeedKey(0, 0x8004, 0);
  ScrollFeedback &= 1;
  if (!ScrollFeedback) return false;
  View()->update();
  return true;
}

bool TMainWindow::LineDown() {
  KeySlots.senderKind = static_cast<u16>(Kind());
  // The same exchange as in LineUp, with 0x8002 for the other direction.
  ScrollFeedback = 0x8000;
  FeedKey(0, 0x8002, 0);
  ScrollFeedback &= 1;
  if (!ScrollFeedback) return false;
  View()->update();
  return true;
}

void TMainWindow::BeginSelect() {
  if (Kind() == 11) return;
  // The sender must be in its slot before FeedKey, which resumes the core at once.
  KeySlots.senderKind = static_cast<u16>(Kind());
  FeedKey(0, 0x8204, 0);
}

void TMainWindow::EndSelect() {
  if (Kind() == 11) return;
  KeySlots.senderKind = static_cast<u16>(Kind());
  FeedKey(0, 0x8203, 0);
}

int TMainWindow::FetchRow(int row) {
  const int screenRow = ScreenRowOf(row);
  const ScreenSpan span = ShownRows(this);
  // One position of the row buffer is held back for the terminator.
  const int width = std::min({Columns(), static_cast<int>(ScreenColumns), RowBufferSize - 1});
  if (screenRow < span.firstRow || screenRow >= span.endRow || screenRow >= ScreenMaxRows) {
    RowTextBuffer[0] = 0;
    return 0;
  }
  int length = 0;
  const ScreenCell* cells = ScreenRowCells(screenRow);
  for (int c = 0; c < width; ++c) {
    const ScreenCell& cell = cells[c];
    // Empty cells hold 0 and become spaces, since a 0 would end the string early. Attributes are
    // stored for the full width, also beyond the returned length.
    RowTextBuffer[c] = static_cast<char>(cell.character ? cell.character : ' ');
    RowAttrBuffer[c] = cell.attribute;
    if (cell.character && cell.character != ' ') length = c + 1;
  }
  // a double-byte character cut at the last cell is left out
  if (length > 0 && IsLeadByte(static_cast<u8>(RowTextBuffer[length - 1]))) {
    int i = 0;
    while (i < length - 1) i += IsLeadByte(static_cast<u8>(RowTextBuffer[i])) ? 2 : 1;
    if (i == length - 1) --length;
  }
  RowTextBuffer[length] = 0;
  return length;
}

void TMainWindow::CopyScreenRows(std::vector<char>& text, std::vector<u8>& attributes) const {
  const int columns = Columns(), rows = Rows();
  // One flat array, row after row: with 80 columns, row 2 and column 5 are at index 165. Cells
  // that the screen does not cover stay blanks with attribute 7.
  text.assign(static_cast<size_t>(columns) * rows, ' ');
  attributes.assign(static_cast<size_t>(columns) * rows, 7);
  for (int r = 0; r < rows; ++r) {
    const int screenRow = ScreenRowOf(r);
    if (screenRow < 0 || screenRow >= ScreenMaxRows) continue;
    const ScreenCell* cells = ScreenRowCells(screenRow);
    for (int c = 0; c < columns && c < ScreenMaxColumns; ++c) {
      const ScreenCell& cell = cells[c];
      text[static_cast<size_t>(r) * columns + c] = static_cast<char>(cell.character ? cell.character : ' ');
      attributes[static_cast<size_t>(r) * columns + c] = cell.attribute;
    }
  }
}

void TMainWindow::Scrolled(int action) {
  static const struct {
    int action;
    u16 code;
  } Actions[] = {
      {QAbstractSlider::SliderSingleStepSub, 0x8004}, {QAbstractSlider::SliderSingleStepAdd, 0x8002},
      {QAbstractSlider::SliderPageStepSub, 0x8003},   {QAbstractSlider::SliderPageStepAdd, 0x8001},
      {QAbstractSlider::SliderMove, 0x8008},          {QAbstractSlider::SliderToMinimum, 0x8005},
      {QAbstractSlider::SliderToMaximum, 0x8006},
  };
  u16 code = 0;
  for (const auto& a : Actions)
    if (a.action == action) code = a.code;
  // A move without the slider held down, such as one from the mouse wheel, is sent as 0x8007 and a
  // drag as 0x8008.
  if (action == QAbstractSlider::SliderMove && !scrollBar_->isSliderDown()) code = 0x8007;
  if (!code) return;
  // sliderPosition() and not value(): Qt emits actionTriggered before the new position is taken
  // over as the value.
  KeySlots.scrollValue = static_cast<u16>(scrollBar_->sliderPosition());
  KeySlots.senderKind = static_cast<u16>(Kind());
  FeedKey(0, code, 0);
  View()->update();
}

// ---- geometry -------------------------------------------------------------------------------

void TMainWindow::ResizeGrid() {
  // PaintView returns early while this is set, so no paint runs on a half-changed geometry.
  resizing_ = true;
  TKSWindow::ResizeGrid();
  resizing_ = false;
  if (isMinimized()) return;
  // At least 1 and at most kMaxRows: 0 rows become 1, and 90 become 78.
  const i16 rows = static_cast<i16>(std::clamp(Rows(), 1, kMaxRows));
  const i16 columns = static_cast<i16>(std::clamp(Columns(), 1, kMaxColumns));
  if (IsCodeWindow()) {
    // A passive code window must not resize the area that the active one uses. Its kept picture
    // has the old size and is dropped, after which PaintView shows the live screen in it.
    if (ActiveCodeWindow != this) {
      cachedText.clear();
      cachedAttributes.clear();
      View()->update();
      return;
    }
    CodeAreaColumns = columns;
    CodeAreaRows = rows;
  } else {
    CommandAreaColumns = columns;
    CommandAreaRows = rows;
  }
  RecomputeScreenRows(Kind());
  KeySlots.senderKind = static_cast<u16>(Kind());
  if (InterpreterExists() && !InsideInterpreter) {
    PlaceCommandArea();
    if (CodeViewMode != 0) {
      // The request shares this buffer, so its text is set aside and put back afterwards.
      std::string saved(SharedTextBuffer);
      ExecGuiRequest("", ServiceRedrawCode);
      std::snprintf(SharedTextBuffer, SharedTextBufferSize, "%s", saved.c_str());
      // Placed a second time because the core ran in between.
      PlaceCommandArea();
    }
  }
  // The command rows start at CodeAreaRows, so a new height of the code area changes which screen
  // rows the command window shows.
  if (TMainWindow* command = AsConsole(CommandWindow); command && command != this) command->View()->update();
  View()->update();
}

// ---- painting ----------------------------------------------------------------------------------

void TMainWindow::PaintView(QPainter& painter, const QRect& update) {
  if (isMinimized() || resizing_) return;
  painter.setFont(WindowFont());
  const int cw = CellWidth(), ch = CellHeight();
  // With cells 16 pixels high, an update from y 20 to 47 covers rows 1 and 2: 20 / 16 = 1, and the
  // exclusive end is 47 / 16 + 1 = 3.
  const int firstRow = std::max(0, update.top() / ch);
  const int endRow = std::min(Rows(), update.bottom() / ch + 1);
  // a passive code window shows the picture it kept when it gave the code
  // area away; one that never had a picture of its own shows the area live
  const bool passive = IsCodeWindow() && ActiveCodeWindow != this && cachedColumns > 0 && !cachedText.empty();
  const ConsoleLook look = CurrentLook();
  // A new look or row count makes all kept rows meaningless, so they are forgotten together.
  if (!(look == drawnLook_) || static_cast<int>(drawnRows_.size()) != Rows()) {
    drawnLook_ = look;
    drawnRows_.assign(static_cast<size_t>(std::max(Rows(), 0)), std::string());
    drawnValid_.assign(static_cast<size_t>(std::max(Rows(), 0)), false);
  }
  // a row painted whole while no selection shows is kept as drawn, one
  // painted in part is not; a row the paint does not reach keeps its own
  const QRegion& region = PaintRegion();
  const QRegion visible = View()->visibleRegion();
  const bool plain = !passive && (selection_ & 0xFF) == SelectIdle;
  for (int row = firstRow; row < endRow; ++row) {
    const QRect rowRect(0, row * ch, View()->width(), ch);
    const QRegion inside = region & rowRect;
    // True when the paint region covers all that is visible of the row; parts hidden behind other
    // windows do not count against it.
    const bool whole = plain && !inside.isEmpty() && (visible & rowRect).subtracted(inside).isEmpty();
    if (!inside.isEmpty()) drawnValid_[static_cast<size_t>(row)] = false;
    if (passive) {
      const int columns = cachedColumns;
      // Rows beyond the kept picture are filled with background, so that nothing is read past its
      // end.
      if (columns > 0 && static_cast<size_t>(row + 1) * columns <= cachedText.size()) {
        const int width = std::min(columns, Columns());
        DrawCells(painter, row, 0, cachedText.data() + static_cast<size_t>(row) * columns,
                  cachedAttributes.data() + static_cast<size_t>(row) * columns, width, false);
        painter.fillRect(QRect(width * cw, row * ch, View()->width(), ch), BackgroundColour());
      } else {
        painter.fillRect(QRect(0, row * ch, View()->width(), ch), BackgroundColour());
      }
      continue;
    }
    PaintRow(painter, row);
    if (whole) {
      // Must follow PaintRow directly, as RowCells reads the shared row buffers, which another
      // row's fetch would overwrite.
      drawnRows_[static_cast<size_t>(row)] = RowCells(row, std::min<int>(static_cast<int>(std::strlen(RowTextBuffer)), Columns()));
      drawnValid_[static_cast<size_t>(row)] = true;
    }
  }
  painted_ = true;
  painter.fillRect(QRect(0, Rows() * ch, View()->width(), View()->height()), BackgroundColour());
  // the caret: the cursor cell inverted while this window has the keys
  const QRect caret = CaretRect();
  if (caretShown_ && caret.isValid() && caret.intersects(update)) {
    // Tested against the exact region and not its bounding rectangle, so a caret that was clipped
    // away is not recorded as drawn.
    if (region.intersects(caret)) caretMarks_ += caret;
    const WindowLayoutRecord& r = Layout();
    // A bar at the foot of the cell: with 16-pixel cells it takes the lowest 3 pixels, with
    // 24-pixel cells the lowest 5.
    painter.fillRect(QRect(caret.left(), caret.bottom() - std::max(2, ch / 6), cw, std::max(2, ch / 6) + 1),
                     LayoutColour(r.text));
  }
  (void)cw;
}

void TMainWindow::PaintCells(int firstColumn, int firstRow, int endColumn, int endRow) {
  // Before the first paint there is nothing to compare with, and that paint will read the whole
  // screen anyway.
  if (!painted_ || isMinimized()) return;
  const ScreenSpan span = ShownRows(this);
  // Rows arrive as screen rows and are cut to this window's area; offset then turns them into
  // window rows.
  firstRow = std::max(firstRow, span.firstRow);
  endRow = std::min(endRow, span.endRow);
  if (firstRow >= endRow || firstColumn >= Columns()) return;
  const int offset = ScreenRowOf(0);
  // a double-byte character's trail cell repaints from column 0
  const int count = std::max(endColumn, firstColumn + 1) + 1;
  // The kept rows say nothing under a changed look or a selection, so the area is repainted at
  // once without a comparison.
  if (!(CurrentLook() == drawnLook_) || (selection_ & 0xFF) != SelectIdle) {
    View()->update(CellRect(0, firstRow - offset, count).united(CellRect(0, endRow - 1 - offset, count)));
    return;
  }
  // only the rows that differ from what they show, each whole so that it
  // is kept as drawn; they are compared once the core has done writing, as
  // a row the core writes over and back (the code cursor's, at a step)
  // shows what it showed
  for (int screenRow = firstRow; screenRow < endRow; ++screenRow)
    if (const int row = screenRow - offset; row >= 0 && row < Rows()) pendingRows_.insert(row);
  // One queued call serves all rows gathered until it runs. Qt drops it if the window is destroyed
  // first.
  if (!pendingRows_.empty() && !rowCheckPosted_) {
    rowCheckPosted_ = true;
    QMetaObject::invokeMethod(this, [this] { RepaintChangedRows(); }, Qt::QueuedConnection);
  }
}

void TMainWindow::RepaintChangedRows() {
  // Cleared before the early return below; otherwise no further check could be posted.
  rowCheckPosted_ = false;
  std::set<int> rows;
  rows.swap(pendingRows_);
  if (!painted_ || isMinimized()) return;
  // Tested again because the look or the selection may have changed since the rows were queued.
  const bool whole = !(CurrentLook() == drawnLook_) || (selection_ & 0xFF) != SelectIdle;
  for (const int row : rows)
    if (row < Rows() && (whole || RowChanged(row)))
      View()->update(QRect(0, row * CellHeight(), View()->width(), CellHeight()));
}

// Holds what a row's drawing depends on besides its cells and the caret. A new setting that
// affects drawing belongs here too, or RowChanged would keep rows drawn the old way.
TMainWindow::ConsoleLook TMainWindow::CurrentLook() const {
  const WindowLayoutRecord& r = Layout();
  ConsoleLook look;
  look.columns = Columns();
  look.width = View()->width();
  look.cellWidth = CellWidth();
  look.cellHeight = CellHeight();
  look.firstScreenRow = ScreenRowOf(0);
  look.background = LayoutColour(r.background);
  look.text = LayoutColour(r.text);
  look.lineNumber = LayoutColour(r.lineNumber);
  look.font = WindowFont();
  return look;
}

std::string TMainWindow::RowCells(int row, int length) const {
  std::string cells(RowTextBuffer, static_cast<size_t>(length));
  cells.append(reinterpret_cast<const char*>(RowAttrBuffer), static_cast<size_t>(length));
  // The caret is part of the comparison, so a row differs even if only the caret moved. "ab" with
  // attributes 7, 7 and the caret at x 16 gives "ab", the bytes 7 and 7, then "\ncaret 16".
  if (const QRect caret = CaretRect(); caretShown_ && caret.isValid() && caret.top() == row * CellHeight())
    cells += "\ncaret " + std::to_string(caret.left());
  return cells;
}

bool TMainWindow::RowChanged(int row) {
  // A row with no valid record counts as changed, which costs at most one extra repaint.
  if (row < 0 || row >= static_cast<int>(drawnRows_.size()) || !drawnValid_[static_cast<size_t>(row)]) return true;
  const int length = std::min(FetchRow(row), std::min(Columns(), RowBufferSize));
  return RowCells(row, length) != drawnRows_[static_cast<size_t>(row)];
}

void RepaintConsoleAreas() {
  // The order matches DirtyRects: index 0 is the command area, index 1 the code area.
  TMainWindow* windows[2] = {AsConsole(CommandWindow), AsConsole(ActiveCodeWindow)};
  for (int area = 0; area < 2; ++area) {
    DirtyRect& dirty = DirtyRects[area];
    TMainWindow* w = windows[area];
    const bool scroll = GuiRequest == RequestScroll && (CoreRequestBlock.params.scroll.codeArea != 0) == (area == 1);
    if (w && !w->isMinimized()) {
      // A bottom of 0 marks an empty rectangle.
      if (dirty.bottom != 0) w->PaintCells(dirty.left, dirty.top, dirty.right, dirty.bottom);
      if (scroll) w->View()->update();
    }
    // The other code window shows the live area as long as it has kept no picture, so it must
    // follow changes made through the active one.
    if (area == 1 && (dirty.bottom != 0 || scroll))
      if (TMainWindow* mirror = AsConsole(WindowOfKind(w && w->Kind() == KindCode ? KindCode1 : KindCode));
          mirror && mirror != w && !mirror->isMinimized() && mirror->cachedText.empty())
        mirror->View()->update();
    // Reset even without a visible window: a window shown later paints from the screen and does
    // not need the old rectangle.
    dirty.bottom = 0;
  }
}

// ---- mouse -----------------------------------------------------------------------------------------

void TMainWindow::ViewMousePress(QMouseEvent* event) {
  // Hidden before the base class may start a selection, because ShowConsoleCaret is ignored during
  // one. For the same reason the second call brings the caret back only if no selection is in
  // progress.
  ShowConsoleCaret(false);
  TKSWindow::ViewMousePress(event);
  ShowConsoleCaret(true);
}

void TMainWindow::ViewMouseRelease(QMouseEvent* event) {
  ShowConsoleCaret(false);
  TKSWindow::ViewMouseRelease(event);
  ShowConsoleCaret(true);
}

// ---- commands --------------------------------------------------------------------------------------

int TMainWindow::CommandState(int id) {
  const bool idle = !(TargetRunState & 1) && !(CoreWaitState & 8);
  switch (id) {
    case CmFind: return idle ? 1 : 0;
    // Needs an earlier search text, taken from the front of the history.
    case CmFindNext: return idle && !FindHistory.empty() && !FindHistory.front().empty() ? 1 : 0;
    default: return TKSWindow::CommandState(id);
  }
}

void TMainWindow::RunCommand(int id) {
  if (id == CmFind || id == CmFindNext) {
    if (!CheckTargetStopped()) return;
    // ^Q^F or ^L typed into the core: its key handler asks for the search
    static const char FindKeys[] = {17, 6, 0};
    static const char NextKeys[] = {12, 0};
    // The command text must be set before the core is resumed, as it is the resumed core that
    // takes it up.
    SetCommandText(id == CmFind ? FindKeys : NextKeys, 1);
    RunInterpreter();
    return;
  }
  TKSWindow::RunCommand(id);
}
