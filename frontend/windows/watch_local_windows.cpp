// The Watch and Local windows.
#include "frontend/windows/watch_local_windows.h"

#include <QMdiArea>
#include <algorithm>
#include <cstring>
#include <iterator>

#include "core/host/host_interface.h"
#include "core/runtime/core_status.h"
#include "core/session/exec_gui_request.h"
#include "core/runtime/front_end_protocol.h"
#include "core/runtime/pending_input.h"
#include "core/runtime/string_helpers.h"
#include "core/target/target_memory.h"
#include "core/target/target_run_state.h"
#include "core/watch/display_lines.h"
#include "core/watch/local_window_lines.h"
#include "core/watch/watch_list.h"
#include "core/watch/watch_window_lines.h"
#include "frontend/app/command_table.h"
#include "frontend/app/core_bridge.h"
#include "frontend/app/ks_frame.h"
#include "frontend/dialogs/ins_watch_string_dialog.h"
#include "frontend/dialogs/memory_dialogs.h"
#include "frontend/host/qt_text.h"
#include "frontend/windows/tcode_window.h"
#include "frontend/windows/window_table.h"

namespace {
// Shows the core's watch entries and local variables as line lists the user can expand, inspect
// and re-watch. A shared base does the cursor-line work and reads its text through ReadLine, which
// each window binds to its own supplier in the core; keys and menu items end in the same methods.
// Requests travel through shared globals: the expression or position is stored first, then an
// internal command is posted, and some paths run the core at once to have it carried out. Refresh
// sets LineCount and the saved positions before it calls the base Refresh, which works from them.
enum : int {
  CmDeleteWatch = 472,
  CmDeleteAllWatches = 473,
  CmAddWatch = 474,
  CmWatchElements = 475,
  CmLocalOffset = 476,
  CmLocalElements = 477,
  CmRealtimeRam = 495,
};
// Adding is possible while WatchCount is below this: with 15 entries one more is accepted, with 16
// the window beeps and the menu items go grey.
constexpr int kWatchLimit = 16;

const SubWindowMenuItem WatchMenu[] = {
    {CmInspect, "ｲﾝｽﾍﾟｸﾄ(&I)\tF6 , Ctrl+I", false},
    {CmWatch, "ｳｫｯﾁ(&W)\tF7 , Ctrl+W", false},
    {CmWatchElements, "要素の表示(&+)\tEnter", false},
    {0, nullptr, false},
    {CmAddWatch, "ｳｫｯﾁ追加(&A)..\tIns", false},
    {CmDeleteWatch, "取り消し(&C)\tDel", false},
    {CmDeleteAllWatches, "全て取り消し(&l)\tF3", false},
    {0, nullptr, false},
    {CmRealtimeRam, "ﾘｱﾙﾀｲﾑRAM設定(&R)..\tR", false},
};
const SubWindowMenuItem LocalMenu[] = {
    {CmInspect, "ｲﾝｽﾍﾟｸﾄ(&I)\tF6 , Ctrl+I", false},
    {CmWatch, "ｳｫｯﾁ(&W)\tF7 , Ctrl+W", false},
    {CmLocalElements, "要素表示(&+)\tEnter", false},
    {0, nullptr, false},
    {CmLocalOffset, "ｵﾌｾｯﾄ(&O)\tF9", true},
};

// The quiet test for menu states and refreshes; the commands themselves go through
// CheckTargetStopped.
bool Running() { return (TargetRunState & 1) != 0; }

// The first non-blank character of text from column on is a mark.
bool MarkAt(const char* text, u32 column) {
  // Text that ends at or before column has no mark, and the test keeps the pointer inside the
  // string. A rest made only of blanks stops the scan at the terminating null, which is no mark
  // either.
  if (std::strlen(text) <= column) return false;
  const char* p = text + column;
  while (*p == ' ') ++p;
  return *p == '+' || *p == '-';
}

// Runs the core now, as the heartbeat resumes it for a data window: the
// console's run without the code window's activation of the command
// window, which would close the Inspect window the core just opened.
void RunCoreNow() {
  // The qualified call picks TMainWindow's own version whatever the window's actual class. Without
  // a code window the global interpreter run is used.
  if (TMainWindow* code = AsConsole(ActiveCodeWindow))
    code->TMainWindow::RunInterpreter();
  else
    ::RunInterpreter();
}
}  // namespace

// ---- shared ----------------------------------------------------------------------------------

TVariableWindow::TVariableWindow(int kind, const QString& title) : TSubWindow(kind, title) {}

int TVariableWindow::GetLine(int row, uint64_t line, char* text, u32 size) {
  // A non-zero result from the base means the row is already dealt with, so the supplier is not
  // asked and the row is drawn as normal.
  if (TSubWindow::GetLine(row, line, text, size) != 0) return LineNormal;
  ReadLine(text, size, static_cast<u32>(line));
  // The search row keeps the normal look even when the cursor is on it.
  return row == CursorRow && row != SearchRow ? LineCursor : LineNormal;
}

std::string TVariableWindow::CursorLineText() const {
  char text[DisplayLineWidth + 1];
  // Ended up front, so that without a cursor line the result is an empty string and not stray
  // stack bytes.
  text[0] = 0;
  if (HasCursorLine()) ReadLine(text, sizeof text, static_cast<u32>(CursorLine()));
  return text;
}

std::string TVariableWindow::CursorExpression() const {
  char text[LineExpressionSize];
  text[0] = 0;
  if (HasCursorLine()) ReadLine(text, sizeof text, static_cast<u32>(CursorLine()) | 0x8000);
  return text;
}

void TVariableWindow::Expand() {
  if (!CheckTargetStopped()) return;
  // The list is rebuilt only when the supplier reports that the line changed.
  if (SetLineExpanded(1, static_cast<u32>(CursorLine()))) Refresh(1);
}

void TVariableWindow::ActivateLine(u16 flags, QPoint point) {
  if (!CheckTargetStopped()) return;
  TSubWindow::ActivateLine(flags, point);
  Expand();
}

void TVariableWindow::Inspect() {
  if (!CheckTargetStopped()) return;
  // Without lines, or on a caption, there is no expression to hand over, so nothing is posted.
  if (LineCount == 0 || OnCaptionLine()) {
    HostBeep();
    return;
  }
  const std::string expression = CursorExpression();
  SetCommandText(expression.c_str(), 0);
  // The Inspect position is one cell in from the left and just under the cursor line: for row 4
  // that is 5 cell heights down. It is then mapped to the MDI viewport's coordinates if there is a
  // client.
  const QPoint cell(CellWidth(), (CursorRow + 1) * CellHeight());
  const QPoint at = MdiClient ? View()->mapTo(MdiClient->viewport(), cell) : cell;
  CoreRequestBlock.params.words[0] = static_cast<u32>(at.x());
  CoreRequestBlock.params.words[1] = static_cast<u32>(at.y());
  PostInternalCommand(0x8100);
  // Raised only around the run, which executes the posted command before it returns; it has to be
  // set before the run and cleared after it.
  InspectFromFrontEnd = true;
  RunCoreNow();
  InspectFromFrontEnd = false;
}

void TVariableWindow::Watch() {
  if (!CheckTargetStopped()) return;
  if (LineCount == 0 || OnCaptionLine()) {
    HostBeep();
    return;
  }
  // The expression goes to the shared buffer before the command is posted. Unlike Inspect, this
  // does not run the core itself, so the watch appears once the core takes up the command.
  StrCopyBounded(SharedTextBuffer, SharedTextBufferSize, CursorExpression().c_str());
  PostInternalCommand(0x8101);
}

void TVariableWindow::EvChar(u16 c) {
  switch (c) {
    case 9: Inspect(); return;   // Ctrl+I, Tab
    case 23: Watch(); return;    // Ctrl+W
    default: TSubWindow::EvChar(c);
  }
}

int TVariableWindow::CommandState(int id) {
  switch (id) {
    case CmInspect:
    // The same conditions that Inspect and Watch test, so an item is grey where its key would only
    // beep.
    case CmWatch: return !Running() && LineCount > 0 && !OnCaptionLine() ? 1 : 0;
    default: return TSubWindow::CommandState(id);
  }
}

void TVariableWindow::RunCommand(int id) {
  switch (id) {
    case CmInspect: Inspect(); return;
    case CmWatch: Watch(); return;
    default: TSubWindow::RunCommand(id);
  }
}

// ---- Watch -------------------------------------------------------------------------------------

TWatchWindow::TWatchWindow(int kind, const QString& title) : TVariableWindow(kind, title) {
  setObjectName("WatchWindow");
  SetMenuItems(WatchMenu, static_cast<int>(std::size(WatchMenu)));
}

TWatchWindow* AsWatchWindow(KMDIChild* window) { return qobject_cast<TWatchWindow*>(window); }

void TWatchWindow::ReadLine(char* text, u32 size, u32 line) const { GetWatchLine(text, size, line); }

int TWatchWindow::SetLineExpanded(int flag, u32 line) { return SetWatchLineExpanded(flag, line); }

// Columns 0 and 1 of a watch line hold the entry number, so the search for a mark starts behind
// them.
bool TWatchWindow::CursorLineExpandable() const { return MarkAt(CursorLineText().c_str(), 3); }

bool TWatchWindow::OnEntryLine() const {
  const std::string text = CursorLineText();
  // The second column holds the last digit of the entry number, and a blank there marks an element
  // line. The length test also covers the empty text returned when there is no cursor line.
  return text.size() > 1 && text[1] != ' ';
}

void TWatchWindow::Refresh(int) {
  LineCount = static_cast<u32>(RefreshWatchLines());
  if (Running()) ReadCacheBase = 0xFFFFFFFF;
  // The count is capped before it is narrowed to 16 bits: 70000 lines give 65535, where a plain
  // cast would wrap to 4464.
  if (InspectCloseHold && LineCount) {
    // a watch added elsewhere: the cursor to the new last line
    SavedCursorRow = static_cast<u16>(LineCount > 0xFFFF ? 0xFFFF : LineCount);
    SavedTopLine = 0;
  }
  TSubWindow::Refresh(1);
}

void TWatchWindow::Watch() {
  if (!CheckTargetStopped()) return;
  // An entry line is already a watch, so only its element lines can be watched again.
  if (OnEntryLine() || WatchCount < 1 || WatchCount >= kWatchLimit) {
    HostBeep();
    return;
  }
  TVariableWindow::Watch();
}

void TWatchWindow::InsertKey() { AddWatches(); }

void TWatchWindow::AddWatches() {
  if (!CheckTargetStopped()) return;
  // Tested once before the loop, since the loop repeats only after a refusal and ends with the
  // first accepted expression.
  if (WatchCount >= kWatchLimit) {
    HostBeep();
    return;
  }
  for (;;) {
    const QString text = AskInspectOrWatchExpression(this, InsWatchString::Watch);
    if (text.isEmpty()) break;
    // Cleared first, so that a non-zero value after the run belongs to this expression.
    CoreStatusWord = 0;
    // The core takes its text in code page 932, so the dialog's Unicode text is converted on the
    // way.
    StrCopyBounded(SharedTextBuffer, SharedTextBufferSize, ToCp932(text).c_str());
    PostInternalCommand(0x8101);
    RunCoreNow();
    if (CoreStatusWord == 0) break;
    // the core refused it: its status stays for the status bar, the
    // dialog asks again
    if (MainFrame) RunHeartbeat();
  }
  // Reached after a cancelled dialog as well as after an accepted expression.
  Refresh(1);
}

void TWatchWindow::DeleteKey() {
  if (!CheckTargetStopped()) return;
  if (WatchCount == 0 || LineCount == 0 || !OnEntryLine()) {
    HostBeep();
    return;
  }
  const std::string text = CursorLineText();
  // OnEntryLine has made sure of at least two characters. They are passed on as they stand, for
  // example 12 for the twelfth entry.
  const char number[3] = {text[0], text[1], 0};
  ExecGuiRequest(number, ServiceDeleteWatch);
  Refresh(1);
}

void TWatchWindow::DeleteAll() {
  if (!CheckTargetStopped()) return;
  if (WatchCount == 0) {
    HostBeep();
    return;
  }
  // An asterisk in place of the entry number deletes the whole list in one request.
  ExecGuiRequest("*", ServiceDeleteWatch);
  Refresh(1);
}

void TWatchWindow::RealtimeRam() {
  if (!CheckTargetStopped()) return;
  // The histories are members of the window, so earlier inputs are offered again for as long as
  // the window exists.
  RunRealtimeRamDialog(this, &BaseHistory, &TimeHistory);
}

int TWatchWindow::CommandState(int id) {
  const bool idle = !Running();
  switch (id) {
    // Overrides the base's answer, which depends on LineCount; here the number of watches decides.
    case CmInspect: return idle && WatchCount > 0 ? 1 : 0;
    case CmWatch: return idle && !OnEntryLine() && LineCount > 0 && WatchCount >= 1 && WatchCount < kWatchLimit ? 1 : 0;
    case CmWatchElements: return idle && WatchCount > 0 && CursorLineExpandable() ? 1 : 0;
    case CmAddWatch: return idle && WatchCount < kWatchLimit ? 1 : 0;
    case CmDeleteWatch: return idle && WatchCount > 0 && OnEntryLine() ? 1 : 0;
    case CmDeleteAllWatches: return idle && WatchCount > 0 ? 1 : 0;
    case CmRealtimeRam: return idle ? 1 : 0;
    default: return TVariableWindow::CommandState(id);
  }
}

void TWatchWindow::RunCommand(int id) {
  switch (id) {
    case CmWatchElements: Expand(); return;
    case CmAddWatch: AddWatches(); return;
    case CmDeleteWatch: DeleteKey(); return;
    case CmDeleteAllWatches: DeleteAll(); return;
    case CmRealtimeRam: RealtimeRam(); return;
    default: TVariableWindow::RunCommand(id);
  }
}

// ---- Local -------------------------------------------------------------------------------------

TLocalWindow::TLocalWindow(int kind, const QString& title) : TVariableWindow(kind, title) {
  setObjectName("LocalWindow");
  SetMenuItems(LocalMenu, static_cast<int>(std::size(LocalMenu)));
}

TLocalWindow* AsLocalWindow(KMDIChild* window) { return qobject_cast<TLocalWindow*>(window); }

void TLocalWindow::ReadLine(char* text, u32 size, u32 line) const { GetLocalLine(text, size, line); }

int TLocalWindow::SetLineExpanded(int flag, u32 line) { return SetLocalLineExpanded(flag, line); }

// Local lines carry no entry number, so the mark is looked for from the first column.
bool TLocalWindow::CursorLineExpandable() const { return MarkAt(CursorLineText().c_str(), 0); }

// A caption is recognised by its empty expression, which costs a supplier read per call. Without a
// cursor line the answer is false.
bool TLocalWindow::OnCaptionLine() const { return HasCursorLine() && CursorExpression().empty(); }

void TLocalWindow::Refresh(int) {
  u16 top = static_cast<u16>(SavedTopLine), selected = SavedCursorRow;  // the supplier keeps 16-bit positions
  // Both positions are passed by address, so the supplier can move them to follow the selected
  // variable.
  LineCount = static_cast<u32>(RefreshLocalLines(&top, &selected));
  // the selected variable's line, followed below the last row: scrolled to
  const int rows = std::max(Rows(), 1);
  if (selected >= rows) {
    top = static_cast<u16>(top + selected - (rows - 1));
    selected = static_cast<u16>(rows - 1);
  }
  SavedTopLine = top;
  SavedCursorRow = selected;
  TSubWindow::Refresh(1);
}

void TLocalWindow::ToggleOffsets() {
  if (!CheckTargetStopped()) return;
  // Flips bit 0 alone and leaves the other view flags; CommandChecked reads the same bit for the
  // menu's check mark.
  LocalViewFlags ^= 1;
  Refresh(0);
}

int TLocalWindow::CommandState(int id) {
  const bool usable = !Running() && LineCount > 0;
  switch (id) {
    case CmLocalElements: return usable && CursorLineExpandable() ? 1 : 0;
    case CmLocalOffset: return usable ? 1 : 0;
    default: return TVariableWindow::CommandState(id);
  }
}

bool TLocalWindow::CommandChecked(int id) { return id == CmLocalOffset && (LocalViewFlags & 1); }

void TLocalWindow::RunCommand(int id) {
  switch (id) {
    case CmLocalElements: Expand(); return;
    case CmLocalOffset: ToggleOffsets(); return;
    default: TVariableWindow::RunCommand(id);
  }
}
