// The console windows' constructors, their answers to the core's requests
// and the heartbeat they run.
#include "frontend/windows/console_windows.h"

#include <QMdiArea>
#include <QScrollBar>
#include <climits>

#include "core/session/exec_gui_request.h"
#include "core/runtime/front_end_protocol.h"
#include "frontend/app/core_bridge.h"
#include "frontend/app/ks_frame.h"
#include "frontend/dialogs/hist_sym_ext_dialog.h"
#include "frontend/dialogs/module_dialog.h"
#include "frontend/windows/heartbeat.h"
#include "frontend/windows/tcmd_window.h"
#include "frontend/windows/tcode_window.h"
#include "frontend/windows/window_table.h"

namespace {
KMDIChild* MakeCommandWindow(int kind, const QString& title) { return new TCMDWindow(kind, title); }
KMDIChild* MakeCodeWindow(int kind, const QString& title) { return new TCODEWindow(kind, title); }

// The window a console request acts in: the command window while it is
// current, else the active code window.
TMainWindow* RequestWindow() {
  return AsConsole(CurrentWindowKind == KindCommand ? CommandWindow : ActiveCodeWindow);
}

// Request 4: the area, the search flags, the start line and column and the
// continue line; the answer goes to the request's result record.
void ConsoleFind(RequestParams& p) {
  const FindRequest& request = p.find;
  FindResult* result = request.result;
  if (!result) return;
  *result = {};
  TMainWindow* w = RequestWindow();
  if (!w) return;
  const bool next = (request.flags & 1) || (request.area & FindAreaRepeat);
  FindState& find = w->Find();
  find.foundColumn = static_cast<u16>(request.startColumn);
  find.continueLine = static_cast<i32>(request.continueLine);
  find.direction = static_cast<u16>(((request.flags & 2) ? 0 : 1) | (request.flags & 0x8000));
  const int found = w->FindText(next, static_cast<i32>(request.startLine), INT_MAX);
  result->found = found ? 1 : 0;
  result->backward = (find.direction & 1) ? 0 : 1;
  result->line = static_cast<u32>(find.foundLine - 1);
  result->column = find.foundColumn;
  result->end = static_cast<u32>(find.foundColumn + find.matchLength);
}

void ScrollRequest(RequestParams&) {}  // done with the repaint

void PasteRequest(RequestParams&) {
  if (TCMDWindow* w = AsCommandWindow(CommandWindow)) w->Paste();
}

void PageCopyRequest(RequestParams&) {
  if (TMainWindow* w = RequestWindow()) w->PageCopy();
}

void SwitchRequest(RequestParams&) { SwitchCodeWindows(); }
void ResetModesRequest(RequestParams&) { ResetCodeWindowModes(); }

void ScrollPositionRequest(RequestParams& p) {
  TMainWindow* w = AsConsole(p.scrollPosition.commandWindow ? CommandWindow : ActiveCodeWindow);
  if (w) w->ScrollBar()->setValue(static_cast<int>(p.scrollPosition.position));
}

// Where an Inspect window of the core stands while the code window is
// minimised: below the command window's caret row (the line that asked for
// it), or at the client's top left when that window is minimised too.
QPoint InspectPointWithoutCodeWindow() {
  TMainWindow* command = AsConsole(CommandWindow);
  if (!command || command->isMinimized() || !MdiClient) return QPoint(0, 0);
  const QRect caret = command->CaretRect();
  const int row = caret.isValid() ? caret.top() / command->CellHeight() : command->Rows() - 1;
  const QPoint cell(command->CellWidth(), (row + 1) * command->CellHeight());
  return command->View()->mapTo(MdiClient->viewport(), cell);
}

// Request 1: an Inspect window for what the core evaluated. The core's own
// inspect (a key in the code area) opens it at the code window's cursor
// cell, which the block gives in cells; while that window is minimised,
// below the command window's caret, so that it is seen all the same.
void InspectRequest(RequestParams& p) {
  if (!MainFrame) return;
  // (the key-code slot is cleared once the core took the command: the
  // front end remembers its own Inspect itself)
  if (!InspectFromFrontEnd) {
    TMainWindow* code = AsConsole(ActiveCodeWindow);
    QPoint at;
    if (!code || code->isMinimized()) {
      at = InspectPointWithoutCodeWindow();
    } else {
      const QPoint cell(static_cast<int>(p.words[0]) * code->CellWidth(),
                        static_cast<int>(p.words[1]) * code->CellHeight());
      at = MdiClient ? code->View()->mapTo(MdiClient->viewport(), cell) : cell;
    }
    p.words[0] = static_cast<u32>(at.x());
    p.words[1] = static_cast<u32>(at.y());
  }
  MainFrame->OpenInspectWindow();
}

void ShowPcInCodeWindow(RequestParams&) { ShowPcRequest(); }
void LineNumberDialogRequest(RequestParams&) { LineNumberRequest(); }

// Request 12: the choice dialog of the command window.
void ChoiceRequest(RequestParams& p) {
  QWidget* owner = CommandWindow;
  if (!owner) owner = MdiClient;
  RunChoiceDialog(owner, p);
}

const struct {
  u16 code;
  GuiRequestHandler handler;
} RequestHandlers[] = {
    {RequestInspect, InspectRequest},
    {RequestModuleDialog, RunModuleDialog},
    {RequestFind, ConsoleFind},
    {RequestScroll, ScrollRequest},
    {RequestSwitchCodeWindow, SwitchRequest},
    {RequestLineVisible, AnswerLineVisible},
    {RequestPaste, PasteRequest},
    {RequestPageCopy, PageCopyRequest},
    {RequestResetCodeViews, ResetModesRequest},
    {RequestScrollPosition, ScrollPositionRequest},
    {RequestShowPc, ShowPcInCodeWindow},
    {RequestLineNumberDialog, LineNumberDialogRequest},
    {RequestChoice, ChoiceRequest},
};
}  // namespace

void RegisterConsoleWindows() {
  RegisterWindowFactory(KindCommand, MakeCommandWindow);
  RegisterWindowFactory(KindCode, MakeCodeWindow);
  RegisterWindowFactory(KindCode1, MakeCodeWindow);
  for (const auto& r : RequestHandlers) SetGuiRequestHandler(r.code, r.handler);
  RepaintConsoleAreasHook = RepaintConsoleAreas;
  HeartbeatHook = CodeWindowHeartbeat;
  ResetHeartbeat();
}
