// The Stack window.
#include "frontend/windows/tstack_window.h"

#include "core/stack/frame_walker.h"
#include "core/target/target_run_state.h"

namespace {
// Lists a fixed 128 lines of stack, fetched in GetLine as rows are compared or painted. Since the
// line count is set once in the constructor, the two view toggles just flip a bit in
// StackViewFlags and repaint, with no new decision on the scroll bar.
enum : int { CmStackSymbol = 470, CmStackAddress = 471 };

const SubWindowMenuItem MenuItems[] = {
    {CmStackSymbol, "ｼﾝﾎﾞﾙ表示(&S)\tF6", true},
    {CmStackAddress, "ｱﾄﾞﾚｽ表示(&A)\tF7", true},
};

constexpr u64 kStackLines = 128;
constexpr u32 kStackLineSize = 256;

// Symbol is bit 1 and address bit 2, so both can be on together as 3; 0 marks an id that belongs
// to the base window.
u16 ViewBitOf(int id) { return id == CmStackSymbol ? 1 : id == CmStackAddress ? 2 : 0; }
}  // namespace

TStackWindow::TStackWindow(int kind, const QString& title) : TSubWindow(kind, title) {
  SetMenuItems(MenuItems, static_cast<int>(std::size(MenuItems)));
  LineCount = kStackLines;
}

int TStackWindow::GetLine(int row, uint64_t line, char* text, u32 size) {
  if (TSubWindow::GetLine(row, line, text, size)) return LineNormal;
  GetStackWindowLine(text, size < kStackLineSize ? size : kStackLineSize, static_cast<int>(line));
  StripSymbolMarkers(text);
  return row == CursorRow ? LineCursor : LineNormal;
}

void TStackWindow::ToggleView(u16 bit) {
  if (!CheckTargetStopped()) return;
  StackViewFlags ^= bit;
  RepaintWindow();
}

void TStackWindow::KeyF6() { ToggleView(1); }
void TStackWindow::KeyF7() { ToggleView(2); }

int TStackWindow::CommandState(int id) {
  if (ViewBitOf(id)) return (TargetRunState & 1) ? 0 : 1;
  return TSubWindow::CommandState(id);
}

bool TStackWindow::CommandChecked(int id) { return ViewBitOf(id) && (StackViewFlags & ViewBitOf(id)); }

void TStackWindow::RunCommand(int id) {
  if (const u16 bit = ViewBitOf(id)) {
    ToggleView(bit);
    return;
  }
  TSubWindow::RunCommand(id);
}
