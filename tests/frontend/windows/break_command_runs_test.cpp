// A break point's command runs at every stop at that break point, however
// the run was started: a typed G, F5 in the command or the code window, the
// tool bar's Go, Ctrl+F5, F8, F7 and a macro's G.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <cstring>
#include <functional>

#include "core/runtime/code_view_state.h"
#include "core/runtime/front_end_protocol.h"
#include "core/target/register_file.h"
#include "core/target/target_run_state.h"
#include "debuginfo/store/global_symbols.h"
#include "debuginfo/store/source_modules.h"
#include "frontend/app/command_table.h"
#include "frontend/app/ks_frame.h"
#include "frontend/app/core_bridge.h"
#include "frontend/windows/tcmd_window.h"
#include "frontend/windows/tcode_window.h"
#include "frontend/windows/window_table.h"
#include "tests/frontend/support/demo_windows_support.h"

namespace {

class BreakCommandRuns : public DemoWindowsTest {
 protected:
  void SetUp() override {
    DemoWindowsTest::SetUp();
    StartDemo({});
    code = AsCodeWindow(WindowOfKind(KindCode));
    command = AsCommandWindow(CommandWindow);
    ASSERT_TRUE(code && command);
  }
  // w active, its grid with the keyboard.
  void Activate(TKSWindow* w) {
    Frame()->activateWindow();
    QApplication::setActiveWindow(Frame());
    Focus(w);
    if (w == code) code->ViewFocusIn();
    Settle();
  }
  void Press(TKSWindow* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    Activate(w);
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
    Settle();
    TickUntilStopped();
  }
  // The source line of the PC, 0 none.
  static u32 PcLine() {
    u32 line = 0;
    return AddressToLine(ProgramCounter, &line) ? line : 0;
  }
  // How many rows of the command window echo the break's command (after
  // the prompt, or alone inside a macro) with Square's argument n on the
  // next row.
  int CommandRunsFor(int n) {
    const std::vector<std::string> rows = Rows(command);
    const std::string value = std::to_string(n) + " (0x" + std::to_string(n) + ")";
    int runs = 0;
    for (size_t r = 0; r + 1 < rows.size(); ++r)
      runs += rows[r].find("?value") != std::string::npos && rows[r + 1].find(value) != std::string::npos;
    return runs;
  }
  TCODEWindow* code = nullptr;
  TCMDWindow* command = nullptr;
};

TEST_F(BreakCommandRuns, EveryStopAtTheBreakPointRunsItsCommand) {
  u32 square = 0;
  ASSERT_TRUE(LookupSymbolAddress("Square", &square));
  TypeLine("BP Square,,?value");
  struct Case {
    const char* how;
    std::function<void()> run;
    int codeKeys;  // CodeViewFocus afterwards, -1 any: the keys stay where they were
  };
  const Case cases[] = {
      {"a typed G", [&] {
         TypeLine("G");
         TickUntilStopped();
       }, -1},
      {"F5 in the command window", [&] { Press(command, Qt::Key_F5); }, 0},
      {"the tool bar's Go", [&] {
         Action(CmGo)->trigger();
         TickUntilStopped();
       }, 0},
      {"F5 in the code window", [&] { Press(code, Qt::Key_F5); }, 1},
      {"Ctrl+F5 from Fill", [&] {
         Press(command, Qt::Key_F5, Qt::ControlModifier);  // out of Square: no stop at the break
         ASSERT_NE(square, ProgramCounter);
         Press(command, Qt::Key_F5, Qt::ControlModifier);  // Fill calls Square again
       }, 0},
      {"F8 into Square", [&] {
         // over the lines of Fill up to the call of Square, then into it
         for (int n = 0; n < 12 && PcLine() != 26; ++n) Press(code, Qt::Key_F10);
         ASSERT_EQ(26u, PcLine());
         Press(code, Qt::Key_F8);
       }, 1},
      {"F7 to main's last line", [&] {
         // the code window's cursor on "return total;" (as a window line
         // naming it puts it there), then Come: the run meets Square first
         Activate(code);
         std::strcpy(CommandText, "*demo.c:37");
         PostInternalCommand(0x8400);
         Settle();
         Press(code, Qt::Key_F7);
       }, 1},
      {"a macro's G", [&] {
         for (const char* line : {"{RUNG", "G", "}", "RUNG"}) TypeLine(line);
         TickUntilStopped();
       }, -1},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    ++n;
    c.run();
    ASSERT_EQ(square, ProgramCounter) << "stopped at Square";
    EXPECT_EQ(1, CommandRunsFor(n)) << "?value ran once for Square(" << n << ")";
    if (c.codeKeys >= 0) {
      EXPECT_EQ(c.codeKeys, CodeViewFocus) << "the keys went elsewhere";
    }

  }
  SaveGrab(Frame(), "break_command_runs");
}

}  // namespace
