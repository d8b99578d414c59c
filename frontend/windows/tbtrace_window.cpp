// The Back Trace window.
#include "frontend/windows/tbtrace_window.h"

#include <cstring>

#include "core/codeview/code_view_frame.h"
#include "core/runtime/pending_input.h"
#include "core/stack/frame_walker.h"
#include "core/target/target_run_state.h"
#include "frontend/app/core_bridge.h"
#include "frontend/windows/tmain_window.h"
#include "frontend/windows/window_table.h"

u16 BacktraceViewFlags = 0;

namespace {
enum : int { CmBtraceInspect = 423, CmBtraceSource = 468, CmBtraceAddress = 469 };

const SubWindowMenuItem MenuItems[] = {
    {CmBtraceInspect, "ｲﾝｽﾍﾟｸﾄ(&I)\tF6 , Ctrl+I", false},
    {0, nullptr, false},
    {CmBtraceSource, "ｿｰｽ(&S)\tF9", true},
    {CmBtraceAddress, "ｱﾄﾞﾚｽ(&A)\tF7", true},
};

// A back-trace record: the source column in its first 20 characters, one
// separating character, then the address and the frame's text.
constexpr u32 kSourceColumns = 20;

u16 ViewBitOf(int id) { return id == CmBtraceSource ? 1 : id == CmBtraceAddress ? 2 : 0; }
}  // namespace

TBtraceWindow::TBtraceWindow(int kind, const QString& title) : TSubWindow(kind, title) {
  SetMenuItems(MenuItems, static_cast<int>(std::size(MenuItems)));
}

void TBtraceWindow::Refresh(int) {
  LineCount = static_cast<uint64_t>(BuildBacktrace());
  TSubWindow::Refresh(1);
}

void TBtraceWindow::Activated() {
  StopBusyCore();
  Refresh(1);  // a fresh back trace each time the window comes up
  TSubWindow::Activated();
}

int TBtraceWindow::GetLine(int row, uint64_t line, char* text, u32 size) {
  if (TSubWindow::GetLine(row, line, text, size)) return LineNormal;
  char record[BacktraceLineSize + 1];
  GetBacktraceLine(record, sizeof record, static_cast<int>(line));
  StripSymbolMarkers(record);
  const u32 length = static_cast<u32>(std::strlen(record));
  std::string shown;
  if (BacktraceViewFlags & 1) shown.assign(record, length < kSourceColumns ? length : kSourceColumns);
  if (length > kSourceColumns) {
    shown += record[kSourceColumns];
    const char* rest = record + kSourceColumns + 1;
    if (!(BacktraceViewFlags & 2)) {
      // the address word goes, up to and including the first blank
      const char* p = rest;
      while (*p && static_cast<u8>(*p) > 32) ++p;
      rest = *p ? p + 1 : p;
    }
    if (length > kSourceColumns + 1) shown += rest;
  }
  std::snprintf(text, size, "%s", shown.c_str());
  return row == CursorRow ? LineCursor : LineNormal;
}

void TBtraceWindow::JumpToSource() {
  if (!CheckTargetStopped()) return;
  if (!HasCursorLine()) return;
  char record[BacktraceLineSize + 1];
  GetBacktraceLine(record, sizeof record, static_cast<int>(CursorLine()));
  StripSymbolMarkers(record);  // the core reads the record's fixed columns
  // The names on the lines shown are this frame's (a caller's, or an outer
  // call of a recursive function), for Inspect and Watch from there.
  ChooseBacktraceFrame(static_cast<int>(CursorLine()));
  if (ActiveCodeWindow) ActivateWindowKind(ActiveCodeWindow->Kind());
  SetCommandText(record, 0);
  PostInternalCommand(0x8400);
  InspectCloseHold = static_cast<u16>(Kind() + 1);
}

void TBtraceWindow::ActivateLine(u16 flags, QPoint point) {
  TSubWindow::ActivateLine(flags, point);
  JumpToSource();
}

void TBtraceWindow::EvChar(u16 character) {
  if (character == 9) {  // Tab, Ctrl+I
    JumpToSource();
    return;
  }
  TSubWindow::EvChar(character);
}

void TBtraceWindow::ToggleView(u16 bit) {
  if (!CheckTargetStopped()) return;
  BacktraceViewFlags ^= bit;
  RepaintWindow();
}

void TBtraceWindow::KeyF6() { JumpToSource(); }
void TBtraceWindow::KeyF7() { ToggleView(2); }
void TBtraceWindow::KeyF9() { ToggleView(1); }

int TBtraceWindow::CommandState(int id) {
  const bool stopped = !(TargetRunState & 1);
  if (id == CmBtraceInspect) return stopped && LineCount > 0 ? 1 : 0;
  if (ViewBitOf(id)) return stopped ? 1 : 0;
  return TSubWindow::CommandState(id);
}

bool TBtraceWindow::CommandChecked(int id) { return ViewBitOf(id) && (BacktraceViewFlags & ViewBitOf(id)); }

void TBtraceWindow::RunCommand(int id) {
  if (id == CmBtraceInspect) {
    JumpToSource();
    return;
  }
  if (const u16 bit = ViewBitOf(id)) {
    ToggleView(bit);
    return;
  }
  TSubWindow::RunCommand(id);
}
