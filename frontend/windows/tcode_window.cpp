// The code windows.
#include "frontend/windows/tcode_window.h"

#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>
#include <cstring>

#include "core/codeview/code_area.h"
#include "core/runtime/code_view_state.h"
#include "core/codeview/scroll_thumbs.h"
#include "core/runtime/abort_point.h"
#include "core/runtime/coroutine.h"
#include "core/session/exec_gui_request.h"
#include "core/runtime/front_end_protocol.h"
#include "debuginfo/store/function_at_pc.h"
#include "core/runtime/pending_input.h"
#include "core/runtime/core_messages.h"
#include "core/runtime/core_status.h"
#include "core/runtime/string_helpers.h"
#include "core/target/emulator_error.h"
#include "core/target/run_state.h"
#include "core/target/target_run_state.h"
#include "debuginfo/store/source_modules.h"
#include "core/watch/watch_list.h"
#include "frontend/app/command_table.h"
#include "frontend/app/core_bridge.h"
#include "frontend/app/ks_frame.h"
#include "frontend/app/mdi_app.h"
#include "frontend/dialogs/code_line_dialog.h"
#include "frontend/dialogs/dialog_support.h"
#include "frontend/dialogs/ins_watch_string_dialog.h"
#include "frontend/host/qt_text.h"
#include "frontend/windows/window_table.h"

namespace {
// Half-open range, tested by subtraction so that a range reaching the top of the address space
// works: start 0xFFFFFF00 with size 0x100 holds 0xFFFFFFFF, where start + size would wrap to 0.
// Size 0 holds nothing.
bool InRange(u32 address, u32 start, u32 size) { return address >= start && address - start < size; }

// Set in lockMode when the other code window owns the lock. The low four bits hold the mode: 1
// file, 2 function, 3 flip. A function lock is thus 2 in its owner and 0x8002 in the other window.
constexpr u16 kPassiveLock = 0x8000;
// The Ctrl+right click puts the core's cursor on the clicked row at the
// first text column of the source view, or past the disassembly's break
// margin.
constexpr int kSourceCursorColumn = 5;
constexpr int kDisassemblyCursorColumn = 8;

bool Running() { return TargetRunState & 1; }
bool Busy() { return CoreWaitState & 8; }
bool SourceView() { return CodeViewMode == 2; }

// Takes the core's new title, if any, into the active code window.
void TakePendingTitle() {
  // RetitleCodeWindow clears the pending title even when there is no active code window, so a
  // title is used once or dropped.
  if (PendingCodeTitle) RetitleCodeWindow(AsCodeWindow(ActiveCodeWindow));
}
}  // namespace

// Null for null and for a window of another class, so ActiveCodeWindow can be passed in unchecked.
TCODEWindow* AsCodeWindow(KMDIChild* window) { return qobject_cast<TCODEWindow*>(window); }

// True just while WatchOrInspectAtCursor runs the interpreter for an expression the user typed for
// Inspect.
bool InspectFromFrontEnd = false;

// The second window's "-1" is cut from the base title because RetitleCodeWindow appends it again;
// "Code-1" would otherwise become "Code-1-1". The language test sees the title before the cut, so
// the plain "Code" is what switches the Japanese messages off.
TCODEWindow::TCODEWindow(int kind, const QString& title) : TMainWindow(kind, title), baseTitle(title) {
  setObjectName(kind == 12 ? "KSCODE" : "KSCODE1");
  if (title == "Code") JapaneseMessages = 0;
  // the second window's title ends in "-1" whatever its base
  if (kind == 13 && baseTitle.endsWith("-1")) baseTitle.chop(2);
}

TCODEWindow* TCODEWindow::Other() const { return AsCodeWindow(WindowOfKind(Kind() == 12 ? 13 : 12)); }

// Makes a window the one the core draws into. Both code windows share the core's screen rows, so
// the old window keeps a copy of its picture, and that copy has to be taken before the sizes and
// the active window change. Null or the window already active does nothing.
void SetActiveCodeWindow(TCODEWindow* w) {
  if (!w || ActiveCodeWindow == w) return;
  TCODEWindow* old = AsCodeWindow(ActiveCodeWindow);
  if (old && !old->isMinimized()) {
    // The highlight goes before the copy, or it would stay frozen in the passive window's picture.
    GuardFrontEndCall([] { ClearHighlight(); });
    old->CopyScreenRows(old->cachedText, old->cachedAttributes);
    old->cachedColumns = old->Columns();
  }
  ActiveCodeWindow = w;
  // The core's area is limited to 200 columns and to 1 to 78 rows: a 90-row window gets 78, one
  // with no room still gets 1. The screen rows and the command area are worked out from these
  // values, so they follow.
  CodeAreaColumns = static_cast<i16>(std::min(w->Columns(), 200));
  CodeAreaRows = static_cast<i16>(std::max(1, std::min(w->Rows(), 78)));
  KeySlots.senderKind = static_cast<u16>(w->Kind());
  RecomputeScreenRows(w->Kind());
  PlaceCommandArea();
  // The core redraws at the new size, but not when this call comes from inside the interpreter,
  // which would be entered a second time.
  if (InterpreterExists() && !InsideInterpreter && CodeViewMode != 0) ExecGuiRequest("", ServiceRedrawCode);
  if (old && GuiRequest != RequestSwitchCodeWindow && !old->isMinimized()) old->View()->update();
  w->ScrollBar()->setValue(static_cast<int>(GetCodeScrollPermille()));
  w->View()->update();
}

// Builds the title as base, lock suffix, then "-1" for the second window: base "MAIN.C" under a
// function lock on foo gives "MAIN.C[foo()]-1". The pending core title goes to the window given
// and is then cleared, so when both windows are retitled the first one takes it. Null just
// discards it.
void RetitleCodeWindow(TCODEWindow* w) {
  if (!w) {
    PendingCodeTitle = nullptr;
    return;
  }
  if (PendingCodeTitle) w->baseTitle = FromCp932(PendingCodeTitle);
  QString title = w->baseTitle;
  // Without the passive bit, so that both windows of a lock show the same suffix.
  const u16 mode = w->lockMode & 0x0F;
  if (mode >= 1 && mode <= 3) title += w->titleSuffix;
  if (w->Kind() == 13) title += "-1";
  w->setWindowTitle(title);
  PendingCodeTitle = nullptr;
}

void TCODEWindow::RunInterpreter() {
  TMainWindow::RunInterpreter();
  // the window that has the core's keys comes forward (never minimised
  // by a second activation before the first has arrived)
  if (CodeViewFocus == 0 && CommandWindow && CurrentWindowKind != KindCommand && CurrentWindow() != CommandWindow)
    ActivateWindowKind(KindCommand);
}

// The window becomes the active one before the base class handles the focus, so that the base
// works with this window's sizes.
void TCODEWindow::ViewFocusIn() {
  if (PendingMessageId & 0x8000) return;
  SetActiveCodeWindow(this);
  TMainWindow::ViewFocusIn();
}

void TCODEWindow::ResizeGrid() {
  TCODEWindow* remembered = nullptr;
  // A passive window takes the active place for the length of the base resize, then hands it back
  // below. A minimised window is left out.
  if (!isMinimized() && ActiveCodeWindow != this && ActiveCodeWindow) {
    remembered = AsCodeWindow(ActiveCodeWindow);
    ActiveCodeWindow = this;
  }
  TMainWindow::ResizeGrid();
  if (remembered) {
    // this window stays passive: its picture is taken again from the screen
    CopyScreenRows(cachedText, cachedAttributes);
    cachedColumns = Columns();
    ActiveCodeWindow = remembered;
    // The base resize left the core's area at this window's size, so the active window's size,
    // screen rows and command area are set again in the same order as in SetActiveCodeWindow, and
    // the core redraws its picture.
    CodeAreaColumns = static_cast<i16>(std::min(remembered->Columns(), 200));
    CodeAreaRows = static_cast<i16>(std::max(1, std::min(remembered->Rows(), 78)));
    RecomputeScreenRows(remembered->Kind());
    PlaceCommandArea();
    if (InterpreterExists() && !InsideInterpreter && CodeViewMode != 0) ExecGuiRequest("", ServiceRedrawCode);
  }
  // A minimised window should not stay the one the core draws into, so activation passes to the
  // other window if that one is open.
  if (ActiveCodeWindow == this && isMinimized())
    if (TCODEWindow* other = Other(); other && !other->isMinimized() && MdiClient) MdiClient->setActiveSubWindow(other);
}

void TCODEWindow::RepaintWindow() {
  TMainWindow::RepaintWindow();
  if (TCODEWindow* other = Other()) other->View()->update();
}

// ---- mouse --------------------------------------------------------------------------------

void TCODEWindow::Click(const QPoint& position) {
  // The position is in character cells, not pixels. It is kept so that a double click can tell
  // whether its cell has already been clicked; column, row and sender must be set before the key
  // is fed, as the key carries none of them.
  clickPosition_ = position;
  MouseColumn = static_cast<u16>(position.x());
  MouseRow = static_cast<u16>(position.y());
  KeySlots.senderKind = static_cast<u16>(Kind());
  FeedKey(0, 0x8010, 0);
}

void TCODEWindow::ViewMousePress(QMouseEvent* event) {
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  // Shift with a button steps or traces, but not while a selection is under way or a window of a
  // kind below KindCode is current.
  if (shift && (selection_ & 0xFF) == SelectIdle && CurrentWindowKind >= KindCode) {
    PostInternalCommand(event->button() == Qt::RightButton ? 1 : 2);  // Step / Trace
    return;
  }
  if (event->button() == Qt::RightButton && (event->modifiers() & Qt::ControlModifier)) {
    RunPopup(event->position().toPoint());
    return;
  }
  if (event->button() == Qt::RightButton && CurrentWindow() == this && PopupAllowed()) {
    // the core's cursor goes to the clicked cell first (in the margin: the
    // row's first text column), so that Watch and Inspect take the name
    // clicked
    const QPoint p = event->position().toPoint();
    const int first = SourceView() ? kSourceCursorColumn : kDisassemblyCursorColumn;
    // With cells 8 pixels wide, a click at x 20 is column 2 and is moved to column 5 in the source
    // view; column 12 stays. The base class handles the press afterwards, when the cursor is
    // already in place.
    Click(QPoint(std::max(first, p.x() / CellWidth()), p.y() / CellHeight()));
  }
  TMainWindow::ViewMousePress(event);
}

void TCODEWindow::RunPopup(const QPoint& at) {
  // In a window that is not current the click just activates it; the menu needs another click.
  if (CurrentWindow() != this) {
    if (MdiClient) MdiClient->setActiveSubWindow(this);
    return;
  }
  if (!PopupAllowed() || !MainFrame || !MainFrame->App()) return;
  QMenu* run = MainFrame->App()->MenuBarPopup(RunMenuIndex);
  if (!run) return;
  NotePopup();
  // the core's cursor goes to the clicked row first, so that Come runs
  // to it and the break point is set there
  Click(QPoint(SourceView() ? kSourceCursorColumn : kDisassemblyCursorColumn, at.y() / CellHeight()));
  // The items are enabled or greyed after the click has been fed and before the menu is shown.
  MainFrame->App()->UpdateEnablers();
  run->popup(View()->mapToGlobal(at));
}

void TCODEWindow::ViewMouseRelease(QMouseEvent* event) {
  // (also the click that activated the window: it selects nothing, but it
  // still puts the cursor where it was clicked)
  if (ClickPlacesCursor(event)) {
    const QPoint p = event->position().toPoint();
    // Selection and mouse capture are dropped before the click is fed, so that the base release
    // finds no selection to finish.
    selection_ = SelectIdle;
    MouseCaptureWindow = nullptr;
    Click(QPoint(p.x() / CellWidth(), p.y() / CellHeight()));
  }
  TMainWindow::ViewMouseRelease(event);
}

void TCODEWindow::ViewMouseDoubleClick(QMouseEvent* event) {
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  if (shift && CurrentWindowKind >= KindCode) {
    PostInternalCommand(event->button() == Qt::RightButton ? 1 : 2);
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  const QPoint p = event->position().toPoint();
  const QPoint cell(p.x() / CellWidth(), p.y() / CellHeight());
  // The first click of the pair has normally placed the cursor already; it is fed again only when
  // the double click fell on another cell.
  if (cell != clickPosition_) Click(cell);
  KeySlots.senderKind = static_cast<u16>(Kind());
  FeedKey(0, 0x8011, 0);
  selection_ = SelectIdle;
}

// ---- commands --------------------------------------------------------------------------------

int TCODEWindow::CommandState(int id) {
  const bool running = Running(), busy = Busy(), source = SourceView();
  TCODEWindow* other = Other();
  const bool otherShown = other && !other->isMinimized();
  switch (id) {
    case CmSourceSwitch:
    case CmModule: return !running && !busy && CodeViewMode != 0 ? 1 : 0;
    // While the target runs, a line can be chosen in the source view alone.
    case CmLineNumber: return !busy && !(running && !source) ? 1 : 0;
    case CmViewTop:
    case CmViewBottom: return source && !busy ? 1 : 0;
    case CmPcPosition: return !running && !busy ? 1 : 0;
    case CmFileLock:
    case CmFunctionLock: {
      const int mode = id == CmFileLock ? 1 : 2;
      // The passive window of a lock cannot set a file or function lock; that is left to the
      // owner. The range lookup stands last so that it is skipped when a cheaper test has already
      // failed.
      return !(lockMode & kPassiveLock) && otherShown && !running && LockRangeFound(mode) ? 1 : 0;
    }
    case CmFlipLock: return otherShown ? 1 : 0;
    case CmWatch: return source && !running && !busy && WatchCount < WatchTableSize ? 1 : 0;
    case CmInspect: return source && !running && !busy ? 1 : 0;
    default: return TMainWindow::CommandState(id);
  }
}

bool TCODEWindow::CommandChecked(int id) {
  TCODEWindow* other = Other();
  switch (id) {
    // Comparing the low bits ticks the item in the passive window too. A flip lock is a plain 3 in
    // both windows.
    case CmFileLock: return (lockMode & 0x0F) == 1;
    case CmFunctionLock: return (lockMode & 0x0F) == 2;
    case CmFlipLock: return lockMode == 3 && other && !other->isMinimized();
    default: return false;
  }
}

void TCODEWindow::RunCommand(int id) {
  switch (id) {
    case CmSourceSwitch:
      // The posted command asks for the view not shown now: 0x8201 from the source view, 0x8200
      // from any other.
      if (CheckTargetStopped()) PostInternalCommand(CodeViewMode == 2 ? 0x8201 : 0x8200);
      return;
    case CmModule:
      PostInternalCommand(0x8202);
      return;
    case CmLineNumber:
      LineNumberDialog();
      return;
    case CmViewTop:
    case CmViewBottom:
      KeySlots.senderKind = static_cast<u16>(Kind());
      FeedKey(0, id == CmViewTop ? 0x8005 : 0x8006, 0);
      return;
    case CmPcPosition:
      ShowPc();
      return;
    case CmFileLock:
      ChooseLockMode(1);
      return;
    case CmFunctionLock:
      ChooseLockMode(2);
      return;
    case CmFlipLock:
      ChooseLockMode(3);
      return;
    case CmWatch:
    case CmInspect:
      WatchOrInspectAtCursor(id == CmInspect);
      return;
    default:
      TMainWindow::RunCommand(id);
  }
}

QMenu* TCODEWindow::ChildMenu() {
  if (!menu_ && MainFrame && MainFrame->App()) menu_ = MainFrame->App()->BuildPopup(CodeWindowMenu, this);
  return menu_;
}

bool TCODEWindow::LockRangeFound(int mode) const {
  // asked by the enabler: the current module stays as it was
  const u16 module = CurrentModule;
  FunctionRange range{};
  // Stays 0 if the guarded call is cut short, which then counts as no range.
  int found = 0;
  GuardFrontEndCall([&] { found = FindFunctionAtPC(mode == 1 ? FunctionAtPcModule : FunctionAtPcFunction, &range); });
  CurrentModule = module;
  return found != 0;
}

// Sets, changes or ends the lock that divides the two windows. Choosing the owner's present mode
// again ends it in both: function mode gives 2 here and 0x8002 in the other window, a second
// choice gives 0 and 0. In flip mode neither window is passive, so either can end it. Returns
// false when the PC lies in no known module or function.
bool TCODEWindow::ChooseLockMode(int mode) {
  TCODEWindow* other = Other();
  if ((lockMode & 0x0F) == mode && !(lockMode & kPassiveLock)) {
    lockMode = 0;
    if (other) other->lockMode = 0;
  } else if (mode == 3) {
    lockMode = 3;
    titleSuffix = "[Flip Mode]";
    if (other) {
      other->lockMode = 3;
      other->titleSuffix = titleSuffix;
    }
  } else {
    FunctionRange range{};
    int found = 0;
    GuardFrontEndCall([&] { found = FindFunctionAtPC(mode == 1 ? FunctionAtPcModule : FunctionAtPcFunction, &range); });
    // Leaves before any field is written, so an earlier lock stays in force.
    if (!found) return false;
    QString name = FromCp932(MessageText);
    // The lookup leaves the name in MessageText. One leading underscore is taken off a function's
    // name: "_main" is shown as "[main()]".
    if (mode == 2 && name.startsWith('_')) name.remove(0, 1);
    titleSuffix = mode == 1 ? "[" + name + "]" : "[" + name + "()]";
    lockMode = static_cast<u16>(mode);
    lockStart = range.start;
    lockSize = range.size;
    if (other) {
      // The other window gets the same range with the passive bit; AnswerLineVisible needs range
      // and bit in whichever window is active.
      other->lockMode = static_cast<u16>(kPassiveLock | mode);
      other->lockStart = range.start;
      other->lockSize = range.size;
      other->titleSuffix = titleSuffix;
    }
  }
  // This window comes first and so takes a pending core title.
  for (TCODEWindow* w : {this, other})
    if (w) RetitleCodeWindow(w);
  return true;
}

void TCODEWindow::LineNumberDialog() {
  GuiRequest = 0;
  CodeLineDialog dialog(this);
  if (ExecDialog(&dialog) != QDialog::Accepted) return;
  // After an accepted dialog the scroll bar, title and picture are brought into line with the
  // core's new position; a cancelled one leaves them alone.
  ScrollBar()->setValue(static_cast<int>(GetCodeScrollPermille()));
  TakePendingTitle();
  RepaintWindow();
}

void TCODEWindow::ShowPc() {
  if (!CheckTargetStopped()) return;
  // The core moves its view first; the scroll position and the title read below are results of
  // that request.
  ExecGuiRequest("", ServiceCodeViewToPc);
  ScrollBar()->setValue(static_cast<int>(GetCodeScrollPermille()));
  TakePendingTitle();
  RepaintWindow();
}

void TCODEWindow::WatchOrInspectAtCursor(bool inspect) {
  // Ctrl+I or Ctrl+W: the core takes the expression under its cursor
  KeySlots.character = inspect ? 9 : 23;
  KeySlots.keyCode = 0;
  KeySlots.modifiers = KeyCtrl;
  EmulatorErrorPending = 1;
  RunInterpreter();
  // a status says there was nothing usable there: ask for the expression
  while (CoreStatusWord != 0) {
    // Cleared before the retry, so the loop goes on only if the next run sets it again. An empty
    // answer ends it.
    CoreStatusWord = 0;
    const QString text = AskInspectOrWatchExpression(this, inspect ? InsWatchString::Inspect : InsWatchString::Watch);
    if (text.isEmpty()) break;
    const std::string bytes = ToCp932(text);
    if (inspect) {
      SetCommandText(bytes.c_str(), 0);
      // the Inspect window opens at the core's cursor
      const int row = CoreCursor.row - ScreenRowOf(0);
      // The row was made relative to the window's first screen row: core row 12 with the first at
      // 3 gives row 9. Cells are then turned into pixels of the MDI area, which go to the core
      // with the request.
      const QPoint cell(CoreCursor.column * CellWidth(), row * CellHeight());
      const QPoint at = MdiClient ? View()->mapTo(MdiClient->viewport(), cell) : cell;
      CoreRequestBlock.params.words[0] = static_cast<u32>(at.x());
      CoreRequestBlock.params.words[1] = static_cast<u32>(at.y());
      PostInternalCommand(0x8100);
    } else {
      // A watch expression goes through the shared text buffer and is cut to its size, where
      // Inspect uses the command text.
      StrCopyBounded(SharedTextBuffer, SharedTextBufferSize, bytes.c_str());
      PostInternalCommand(0x8101);
    }
    // Raised for this one run and lowered right after it, so that later runs are not taken for a
    // typed Inspect.
    InspectFromFrontEnd = inspect;
    RunInterpreter();
    InspectFromFrontEnd = false;
  }
}

// ---- requests of the core ----------------------------------------------------------------------

void SwitchCodeWindows() {
  TCODEWindow* active = AsCodeWindow(ActiveCodeWindow);
  TCODEWindow* other = active ? active->Other() : nullptr;
  if (!other) return;
  // If the active window has the caret, focus and caret move along, and the focus change makes the
  // other window active through ViewFocusIn. Otherwise the active window changes and the focus
  // stays where it is.
  if (CaretOwnerWindow == active && MdiClient) {
    MdiClient->setActiveSubWindow(other);
    other->View()->setFocus();
    active->ClearSelectionState();
    other->ShowConsoleCaret(true);
  } else {
    SetActiveCodeWindow(other);
  }
}

// Answers 1 when the line at the PC belongs in the other code window, 0 when the active one is
// right. Without another open window the answer is 0; with the active one minimised it is 1.
void AnswerLineVisible(RequestParams& p) {
  p.lineVisible.answer = 0;
  TCODEWindow* active = AsCodeWindow(ActiveCodeWindow);
  TCODEWindow* other = active ? active->Other() : nullptr;
  if (!active || !other || other->isMinimized()) return;
  if (active->isMinimized()) {
    p.lineVisible.answer = 1;
    return;
  }
  const u16 mode = active->lockMode;
  switch (mode & 0x0F) {
    case 3:
      // In flip mode the active window keeps a line of the same file at call depth 0, and any line
      // whose depth is given as 0x1000.
      p.lineVisible.answer = (p.lineVisible.callDepth == 0x1000 || (p.lineVisible.otherFile == 0 && p.lineVisible.callDepth == 0)) ? 0 : 1;
      return;
    case 1:
    case 2: {
      const bool inside = InRange(p.lineVisible.pc, active->lockStart, active->lockSize);
      const bool passive = mode & 0x8000;
      // With a lock on 0x1000, size 0x200, PC 0x1100 stays in the owner (0) and leaves the passive
      // window (1); PC 0x1300 gives the opposite answers.
      p.lineVisible.answer = (inside && passive) || (!inside && !passive) ? 1 : 0;
      return;
    }
    default:
      return;
  }
}

void ResetCodeWindowModes() {
  TCODEWindow* active = AsCodeWindow(ActiveCodeWindow);
  TCODEWindow* other = active ? active->Other() : nullptr;
  if (active) {
    // With mode 0 the old suffix and range are ignored, so they need no clearing.
    active->lockMode = 0;
    RetitleCodeWindow(active);
  }
  if (other) {
    other->lockMode = 0;
    // The saved picture belongs to the former state and is dropped before the window is painted
    // again.
    other->cachedText.clear();
    RetitleCodeWindow(other);
    other->View()->update();
  }
}

void LineNumberRequest() {
  // The core's request is ignored while a window of a lower kind, such as the command window, is
  // current.
  if (CurrentWindowKind < KindCode) return;
  if (TCODEWindow* w = AsCodeWindow(ActiveCodeWindow)) w->LineNumberDialog();
}

void ShowPcRequest() {
  if (CurrentWindowKind < KindCode) return;
  if (TCODEWindow* w = AsCodeWindow(ActiveCodeWindow)) w->ShowPc();
}
