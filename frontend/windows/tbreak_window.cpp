// The Break window.
#include "frontend/windows/tbreak_window.h"

#include <QAction>
#include <cstring>

#include "core/host/host_interface.h"
#include "core/run/break_commands.h"
#include "core/run/break_table.h"
#include "core/run/break_window_commands.h"
#include "core/runtime/abort_point.h"
#include "core/session/exec_gui_request.h"
#include "core/runtime/front_end_protocol.h"
#include "core/target/target_run_state.h"
#include "frontend/app/core_bridge.h"
#include "frontend/dialogs/break_point_dialog.h"
#include "frontend/dialogs/event_dialogs.h"
#include "frontend/host/qt_text.h"

// Lists the core's break entries under a header row and turns keys, line activation and menu
// commands into requests to the core. Row text and row count are fetched from the core; LineCount
// is a local copy that must be read again after a change, since Send judges an empty list by it.
// Toggle, delete and delete-all pack operation and line into one 16-bit code, while the dialogs
// and the reload change the list first and then post a list-changed code. The actions start with a
// check that the target is stopped, and CommandState greys the items on much the same conditions.
std::function<bool(QWidget*)> AccessBreakDialogHook = RunAccessBreakDialog;

namespace {
enum : int {
  CmBreakAdd = 461,
  CmBreakToggle = 462,
  CmBreakDelete = 463,
  CmBreakDeleteAll = 464,
  CmBreakAccess = 465,
  CmBreakLoad = 466,
  CmBreakSave = 467,
};

const SubWindowMenuItem MenuItems[] = {
    {CmBreakAdd, "ﾌﾞﾚｰｸ設定(&A)..\tIns", false},     {CmBreakToggle, "禁止(&D)\tF9,Enter", false},
    {CmBreakDelete, "削除(&C)\tDel", false},          {CmBreakDeleteAll, "全て削除(&l)\tF3", false},
    {0, nullptr, false},                              {CmBreakAccess, "ｱｸｾｽﾌﾞﾚｰｸ(&E)..\tF7", false},
    {0, nullptr, false},                              {CmBreakLoad, "設定のﾛｰﾄﾞ(&L)\tF6", false},
    {CmBreakSave, "設定のｾｰﾌﾞ(&S)\tF4", false},
};

// The break-point request's codes: the list changed (set or reload), the
// list changed by an access break; both show the last line.
constexpr u16 kListChanged = BreakRowCommand(BreakRowQuery, 1);
constexpr u16 kAccessBreakAdded = BreakRowCommand(BreakRowQuery, 3);
// The enable mark of an entry's text.
constexpr size_t kEnableMarkColumn = 5;
constexpr u32 kRowSize = 1024;
}  // namespace

// The row count is read here already, so that CommandState and GetLine have a true LineCount
// before the first Refresh.
TBreakWindow::TBreakWindow(int kind, const QString& title) : TSubWindow(kind, title, 1) {
  SetMenuItems(MenuItems, static_cast<int>(std::size(MenuItems)));
  LineCount = BreakListRowCount();
}

int TBreakWindow::GetLine(int row, uint64_t line, char* text, u32 size) {
  if (TSubWindow::GetLine(row, line, text, size)) return LineNormal;
  if (row != 0 && LineCount == 1) return LineNormal;  // only the header
  BreakListRow(text, size, row == 0 ? 0 : static_cast<u32>(line));
  return row != 0 && row == CursorRow ? LineCursor : LineNormal;
}

void TBreakWindow::Refresh(int) {
  LineCount = BreakListRowCount();
  // the core's refresh after the list grew: its last line under the cursor
  if (GuiRequest == RequestRefreshBreak && (CoreRequestBlock.params.breakChange.flag & 1) && LineCount > 1) {
    const uint64_t rows = static_cast<uint64_t>(std::max(Rows(), 1));
    SavedTopLine = LineCount > rows ? LineCount - rows : 0;
    SavedCursorRow = static_cast<u16>(std::min(rows, LineCount) - 1);
  }
  TSubWindow::Refresh(1);
}

// ---- requests to the core --------------------------------------------------------------------

void TBreakWindow::Send(u16 code) {
  if (!CheckTargetStopped()) return;
  // Tests the stored LineCount, so a caller that has just changed the list reads the count again
  // before it comes here.
  if (LineCount <= static_cast<uint64_t>(HeaderRows())) {
    HostBeep();
    return;
  }
  *reinterpret_cast<u16*>(CoreRequestBlock.params.bytes) = code;
  // The code travels in the first two bytes of the shared request block and has to be there before
  // the command is posted.
  PostInternalCommand(0x8300);
}

void TBreakWindow::SendForCursorLine(u16 action) {
  if (!CheckTargetStopped()) return;
  // the cursor line as it is now: never the header row, never a line the
  // list no longer has
  LineCount = BreakListRowCount();
  // The line shares a 16-bit code with the operation, so lines above 255 are refused with a beep.
  if (!HasCursorLine() || CursorLine() > 0xFF) {
    HostBeep();
    return;
  }
  Send(BreakRowCommand(action, static_cast<u16>(CursorLine())));
}

void TBreakWindow::ToggleCursorEntry() { SendForCursorLine(BreakRowToggle); }
void TBreakWindow::DeleteCursorEntry() { SendForCursorLine(BreakRowDelete); }
void TBreakWindow::DeleteAll() { Send(BreakRowCommand(BreakRowClearAll, 0)); }

void TBreakWindow::AddBreakPoint() {
  if (!CheckTargetStopped()) return;
  // 15 user break points: the table's last row is G's temporary break
  if (BreakCount >= BreakUserRows) {
    HostBeep();
    return;
  }
  if (!RunBreakPointDialog(this)) return;
  // Without the new count the first entry of an empty list would fail in Send: LineCount would
  // still be 1, the header alone, instead of 2.
  LineCount = BreakListRowCount();
  // pass count 0 deleted the last entry: nothing to show at the end, the
  // window shows the header alone at once
  if (LineCount <= static_cast<uint64_t>(HeaderRows())) {
    Refresh(1);
    return;
  }
  Send(kListChanged);
}

void TBreakWindow::AccessBreak() {
  if (!CheckTargetStopped()) return;
  if (!AccessBreakDialogHook) {
    HostBeep();
    return;
  }
  if (!AccessBreakDialogHook(this)) return;
  LineCount = BreakListRowCount();
  Send(kAccessBreakAdded);
}

void TBreakWindow::ReloadList() {
  if (!CheckTargetStopped()) return;
  if (!SavedBreakListHandle) {
    HostBeep();
    return;
  }
  // The request runs before the count is read. Should the reloaded list hold no entry, Send beeps
  // and posts nothing.
  ExecGuiRequest("", ServiceReloadBreakList);
  LineCount = BreakListRowCount();
  Send(kListChanged);
}

void TBreakWindow::SaveList() {
  if (!CheckTargetStopped()) return;
  // Tests BreakCount and not LineCount, because the window's rows also cover hardware break and
  // trigger events. Saving leaves the list as it is, so no refresh is posted.
  if (BreakCount <= 0) {
    HostBeep();
    return;
  }
  ExecGuiRequest("", ServiceSaveBreakList);
}

bool TBreakWindow::CursorEntryEnabled() {
  if (!HasCursorLine()) return false;
  char text[kRowSize] = "";
  const u32 line = static_cast<u32>(CursorLine());
  // The row is fetched inside an abort bracket. The buffer starts empty, so an abort before
  // anything is written reads as "not enabled".
  RunAbortBracket([&] { BreakListRow(text, sizeof text, line); });
  return std::strlen(text) > kEnableMarkColumn && text[kEnableMarkColumn] == 'E';
}

// ---- keys and menu ----------------------------------------------------------------------------

void TBreakWindow::ActivateLine(u16 flags, QPoint point) {
  TSubWindow::ActivateLine(flags, point);
  // CursorRow is read after the base class has handled the activation; row 0 is the header and has
  // nothing to toggle.
  if (CursorRow != 0) ToggleCursorEntry();
}

void TBreakWindow::InsertKey() { AddBreakPoint(); }
void TBreakWindow::DeleteKey() { DeleteCursorEntry(); }
void TBreakWindow::KeyF3() { DeleteAll(); }
void TBreakWindow::KeyF4() { SaveList(); }
void TBreakWindow::KeyF6() { ReloadList(); }
void TBreakWindow::KeyF7() { AccessBreak(); }
void TBreakWindow::KeyF9() { ToggleCursorEntry(); }

void TBreakWindow::InitMenuPopup() {
  // The text is chosen each time the menu opens: resource 1005 for an enabled entry, 1006 for a
  // disabled one or when no entry is under the cursor.
  if (QAction* toggle = MenuAction(CmBreakToggle)) toggle->setText(ResText(CursorEntryEnabled() ? 1005 : 1006));
}

int TBreakWindow::CommandState(int id) {
  const bool stopped = !(TargetRunState & 1);
  // Uses the count of the last refresh; a stale one costs no more than a beep, as
  // SendForCursorLine counts again.
  const bool entries = LineCount > static_cast<uint64_t>(HeaderRows());
  switch (id) {
    case CmBreakAdd: return stopped && BreakCount < BreakUserRows ? 1 : 0;
    case CmBreakToggle:
    case CmBreakDelete:
    case CmBreakDeleteAll: return stopped && entries ? 1 : 0;
    case CmBreakAccess: return stopped && AccessBreakDialogHook ? 1 : 0;
    case CmBreakLoad: return stopped && SavedBreakListHandle ? 1 : 0;
    case CmBreakSave: return stopped && BreakCount > 0 ? 1 : 0;
    default: return TSubWindow::CommandState(id);
  }
}

void TBreakWindow::RunCommand(int id) {
  switch (id) {
    case CmBreakAdd: AddBreakPoint(); return;
    case CmBreakToggle: ToggleCursorEntry(); return;
    case CmBreakDelete: DeleteCursorEntry(); return;
    case CmBreakDeleteAll: DeleteAll(); return;
    case CmBreakAccess: AccessBreak(); return;
    case CmBreakLoad: ReloadList(); return;
    case CmBreakSave: SaveList(); return;
    default: TSubWindow::RunCommand(id);
  }
}
