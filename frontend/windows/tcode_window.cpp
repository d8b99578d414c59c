// The code windows.
#include "frontend/windows/tcode_window.h"

#include <QMdiArea>
#include <QMouseEvent>
#include <QScrollBar>

#include "core/codeview/code_area.h"
#include "core/codeview/code_view_state.h"
#include "core/console/scroll_thumbs.h"
#include "core/runtime/abort_point.h"
#include "core/runtime/coroutine.h"
#include "core/runtime/exec_gui_request.h"
#include "core/runtime/front_end_protocol.h"
#include "core/target/run_state.h"
#include "core/target/target_run_state.h"
#include "frontend/app/command_table.h"
#include "frontend/app/core_bridge.h"
#include "frontend/host/qt_text.h"
#include "frontend/windows/window_table.h"

namespace {
bool InRange(u32 address, u32 start, u32 size) { return address >= start && address - start < size; }
}  // namespace

TCODEWindow* AsCodeWindow(KMDIChild* window) { return qobject_cast<TCODEWindow*>(window); }

TCODEWindow::TCODEWindow(int kind, const QString& title) : TMainWindow(kind, title), baseTitle(title) {
  setObjectName(kind == 12 ? "KSCODE" : "KSCODE1");
  if (title == "Code") JapaneseMessages = 0;
}

TCODEWindow* TCODEWindow::Other() const { return AsCodeWindow(WindowOfKind(Kind() == 12 ? 13 : 12)); }

void SetActiveCodeWindow(TCODEWindow* w) {
  if (!w || ActiveCodeWindow == w) return;
  TCODEWindow* old = AsCodeWindow(ActiveCodeWindow);
  if (old && !old->isMinimized()) {
    GuardFrontEndCall([] { ClearHighlight(); });
    old->CopyScreenRows(old->cachedText, old->cachedAttributes);
    old->cachedColumns = old->Columns();
  }
  ActiveCodeWindow = w;
  CodeAreaColumns = static_cast<i16>(std::min(w->Columns(), 200));
  CodeAreaRows = static_cast<i16>(std::max(1, std::min(w->Rows(), 78)));
  KeySlots.senderKind = static_cast<u16>(w->Kind());
  RecomputeScreenRows(w->Kind());
  PlaceCommandArea();
  if (InterpreterExists() && !InsideInterpreter && CodeViewMode != 0) ExecGuiRequest("", ServiceRedrawCode);
  if (old && GuiRequest != RequestSwitchCodeWindow && !old->isMinimized()) old->View()->update();
  w->ScrollBar()->setValue(static_cast<int>(GetCodeScrollPermille()));
  w->View()->update();
}

void RetitleCodeWindow(TCODEWindow* w) {
  if (!w) {
    PendingCodeTitle = nullptr;
    return;
  }
  if (PendingCodeTitle) w->baseTitle = FromCp932(PendingCodeTitle);
  QString title = w->baseTitle;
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

void TCODEWindow::ViewFocusIn() {
  if (PendingMessageId & 0x8000) return;
  SetActiveCodeWindow(this);
  TMainWindow::ViewFocusIn();
}

void TCODEWindow::ResizeGrid() {
  TCODEWindow* remembered = nullptr;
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
    CodeAreaColumns = static_cast<i16>(std::min(remembered->Columns(), 200));
    CodeAreaRows = static_cast<i16>(std::max(1, std::min(remembered->Rows(), 78)));
    RecomputeScreenRows(remembered->Kind());
    PlaceCommandArea();
    if (InterpreterExists() && !InsideInterpreter && CodeViewMode != 0) ExecGuiRequest("", ServiceRedrawCode);
  }
  if (ActiveCodeWindow == this && isMinimized())
    if (TCODEWindow* other = Other(); other && !other->isMinimized() && MdiClient) MdiClient->setActiveSubWindow(other);
}

void TCODEWindow::RepaintWindow() {
  TMainWindow::RepaintWindow();
  if (TCODEWindow* other = Other()) other->View()->update();
}

// ---- mouse --------------------------------------------------------------------------------

void TCODEWindow::Click(const QPoint& position) {
  clickPosition_ = position;
  MouseColumn = static_cast<u16>(position.x());
  MouseRow = static_cast<u16>(position.y());
  KeySlots.senderKind = static_cast<u16>(Kind());
  FeedKey(0, 0x8010, 0);
}

void TCODEWindow::ViewMousePress(QMouseEvent* event) {
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  if (shift && (selection_ & 0xFF) == SelectIdle && CurrentWindowKind >= KindCode) {
    PostInternalCommand(event->button() == Qt::RightButton ? 1 : 2);  // Step / Trace
    return;
  }
  TMainWindow::ViewMousePress(event);
}

void TCODEWindow::ViewMouseRelease(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && (selection_ & 0xFF) == SelectArmed) {
    const QPoint p = event->position().toPoint();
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
  if (cell != clickPosition_) Click(cell);
  KeySlots.senderKind = static_cast<u16>(Kind());
  FeedKey(0, 0x8011, 0);
  selection_ = SelectIdle;
}

// ---- commands --------------------------------------------------------------------------------

int TCODEWindow::CommandState(int id) {
  const bool running = TargetRunState & 1, busy = CoreWaitState & 8;
  switch (id) {
    case CmSourceSwitch:
    case CmModule: return !running && !busy && CodeViewMode != 0 ? 1 : 0;
    default: return TMainWindow::CommandState(id);
  }
}

void TCODEWindow::RunCommand(int id) {
  switch (id) {
    case CmSourceSwitch:
      if (CheckTargetStopped()) PostInternalCommand(CodeViewMode == 2 ? 0x8201 : 0x8200);
      return;
    case CmModule:
      PostInternalCommand(0x8202);
      return;
    default:
      TMainWindow::RunCommand(id);
  }
}

void TCODEWindow::ChooseFlipMode() {
  TCODEWindow* other = Other();
  if (lockMode == 3) {
    lockMode = 0;
    if (other) other->lockMode = 0;
  } else {
    lockMode = 3;
    titleSuffix = "[Flip Mode]";
    if (other) {
      other->lockMode = 3;
      other->titleSuffix = titleSuffix;
    }
  }
  for (TCODEWindow* w : {this, other}) {
    if (!w) continue;
    const std::string base = ToCp932(w->baseTitle);
    PendingCodeTitle = nullptr;
    w->setWindowTitle(w->baseTitle);
    RetitleCodeWindow(w);
    (void)base;
  }
}

// ---- requests of the core ----------------------------------------------------------------------

void SwitchCodeWindows() {
  TCODEWindow* active = AsCodeWindow(ActiveCodeWindow);
  TCODEWindow* other = active ? active->Other() : nullptr;
  if (!other) return;
  if (CaretOwnerWindow == active && MdiClient) {
    MdiClient->setActiveSubWindow(other);
    other->View()->setFocus();
    active->ClearSelectionState();
    other->ShowConsoleCaret(true);
  } else {
    SetActiveCodeWindow(other);
  }
}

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
      p.lineVisible.answer = (p.lineVisible.callDepth == 0x1000 || (p.lineVisible.otherFile == 0 && p.lineVisible.callDepth == 0)) ? 0 : 1;
      return;
    case 1:
    case 2: {
      const bool inside = InRange(p.lineVisible.pc, active->lockStart, active->lockSize);
      const bool passive = mode & 0x8000;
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
  if (active) active->lockMode = 0;
  if (other) {
    other->lockMode = 0;
    other->cachedText.clear();
    other->View()->update();
  }
}
