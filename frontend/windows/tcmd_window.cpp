// The command window.
#include "frontend/windows/tcmd_window.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>

#include "core/runtime/pending_input.h"
#include "core/runtime/front_end_protocol.h"
#include "frontend/app/command_table.h"
#include "frontend/app/ks_frame.h"
#include "frontend/app/mdi_app.h"
#include "frontend/host/qt_text.h"
#include "frontend/windows/window_table.h"

// Passes clipboard text and menu commands to the core as if they had been typed: a paste hangs its
// text on PendingInputText and runs the interpreter, and the history and symbol items become
// shifted function keys. After an interpreter run the code window comes forward if the core's keys
// now belong to it.
TCMDWindow* AsCommandWindow(KMDIChild* window) { return qobject_cast<TCMDWindow*>(window); }

TCMDWindow::TCMDWindow(int kind, const QString& title) : TMainWindow(kind, title) { setObjectName("KSCMD"); }

void TCMDWindow::RunInterpreter() {
  TMainWindow::RunInterpreter();
  // Both the kind and the window itself are compared, so that a code window which is already
  // current is not activated again.
  if (CodeViewFocus == 1 && ActiveCodeWindow && CurrentWindowKind != ActiveCodeWindow->Kind() &&
      CurrentWindow() != ActiveCodeWindow)
    ActivateWindowKind(ActiveCodeWindow->Kind());
}

void TCMDWindow::ViewKeyPress(QKeyEvent* event) {
  if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::ShiftModifier) {
    // While earlier input is pending the key is swallowed, because Paste deletes the buffer that
    // PendingInputText may still point into.
    if (!PendingInputText) Paste();
    return;
  }
  TMainWindow::ViewKeyPress(event);
}

QMenu* TCMDWindow::ChildMenu() {
  // Built on first use and kept; without a main frame it stays null and is tried again next time.
  if (!menu_ && MainFrame && MainFrame->App()) menu_ = MainFrame->App()->BuildPopup(CommandWindowMenu, this);
  return menu_;
}

void TCMDWindow::Paste() {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  if (!data || !data->hasText()) return;
  // the whole text of the clipboard, however long, up to its own end
  delete PasteBuffer;
  PasteBuffer = new std::string(ToCp932(QApplication::clipboard()->text()));
  // This is a pointer into PasteBuffer, not a copy, so the buffer stays allocated until the next
  // paste replaces it.
  PendingInputText = PasteBuffer->c_str();
  RunInterpreter();
}

int TCMDWindow::CommandState(int id) {
  switch (id) {
    case CmPaste: return QApplication::clipboard()->mimeData() && QApplication::clipboard()->mimeData()->hasText() &&
                         !(CoreWaitState & 8) ? 1 : 0;
    case CmHistory:
    case CmSymbolExtension: return 1;
    default: return TMainWindow::CommandState(id);
  }
}

void TCMDWindow::RunCommand(int id) {
  switch (id) {
    case CmPaste:
      Paste();
      return;
    case CmHistory:
      FeedKey(0, 0x63, KeyShift);  // Shift+F2
      return;
    case CmSymbolExtension:
      FeedKey(0, 0x67, KeyShift);  // Shift+F6
      return;
    default:
      TMainWindow::RunCommand(id);
  }
}
