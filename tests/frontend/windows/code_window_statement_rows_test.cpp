// The code window on an -Os program whose loop GCC gave rows that are no
// statement (tests/fixtures/statements, the V850 build): a click in the
// line-number margin sets the break point on the line's statement row, as
// GDB's "break FILE:LINE" does, F5 stops there on every pass of the loop
// with the line highlighted, and F10 goes to the next statement row.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <filesystem>
#include <string>

#include "core/codeview/source_view.h"
#include "core/run/break_table.h"
#include "core/runtime/code_view_state.h"
#include "core/runtime/front_end_protocol.h"
#include "core/target/emulator_interface.h"
#include "core/target/register_file.h"
#include "core/target/target_run_state.h"
#include "debuginfo/store/global_symbols.h"
#include "frontend/app/command_table.h"
#include "frontend/app/ks_frame.h"
#include "frontend/app/mdi_client.h"
#include "frontend/host/qt_text.h"
#include "frontend/windows/tcode_window.h"
#include "frontend/windows/window_table.h"
#include "tests/frontend/support/frame_test_support.h"

namespace {

class CodeWindowStatementRows : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    const std::string folder = std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/statements/";
    for (const char* name : {"rows_v850_Os.elf", "rows.c", "pump.c", "pump.h"})
      std::filesystem::copy_file(folder + name, dir + "/" + name);
    WriteProject(StandardProject());
    ASSERT_EQ(Start({"-XC", "rows_v850_Os.elf"}), -1);
    code = AsCodeWindow(WindowOfKind(KindCode));
    ASSERT_TRUE(code);
  }
  // The code window active, its grid with the keyboard.
  void Activate() {
    Frame()->activateWindow();
    QApplication::setActiveWindow(Frame());
    Frame()->Client()->setActiveSubWindow(code);
    code->View()->setFocus();
    code->ViewFocusIn();
    Settle();
  }
  void Press(Qt::Key key) {
    Activate();
    QTest::keyClick(QApplication::focusWidget(), key);
    Settle();
    TickUntilStopped();
  }
  std::string RowOf(int row) {
    const int length = code->FetchRow(row);
    return FromCp932(std::string_view(RowTextBuffer, length)).toStdString();
  }
  int RowStarting(const std::string& prefix) {
    for (int r = 0; r < code->Rows(); ++r)
      if (RowOf(r).rfind(prefix, 0) == 0) return r;
    return -1;
  }
  u32 IsrCount() {
    u32 address = 0;
    EXPECT_TRUE(LookupSymbolAddress("isr_count", &address));
    return EmuReadWord(address);
  }
  TCODEWindow* code = nullptr;
};

TEST_F(CodeWindowStatementRows, AClickedLineBreaksInTheLoopOnEveryPassAndF10StopsAtStatements) {
  // At main: rows.c in the source view.
  TypeLine("G main");
  Tick(2);
  Settle();
  ASSERT_EQ(2, CodeViewMode);
  Activate();
  const int row = RowStarting("0022|");  // tick_isr(); inside the loop
  ASSERT_GE(row, 0);
  QTest::mouseClick(code->View(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(code->CellWidth() * 2, row * code->CellHeight() + code->CellHeight() / 2));
  Settle();
  ASSERT_EQ(1, BreakCount);
  EXPECT_EQ(0x142u, BreakTable[0].address) << "GDB's break rows.c:22, not the set-up before the loop";
  code->FetchRow(row);
  EXPECT_EQ(0x0F, RowAttrBuffer[10]) << "the row marked as a break-point row";
  for (u32 pass = 0; pass < 3; ++pass) {
    Tick(6);
    Press(Qt::Key_F5);
    ASSERT_EQ(0x142u, ProgramCounter) << "pass " << pass;
    EXPECT_EQ(pass, IsrCount());
    EXPECT_EQ(22u, SourceViewPcLine) << "pass " << pass;
  }
  SaveGrab(code->View(), "statement_rows_break");
  // F10: over the call through a register to the loop's next statement.
  Press(Qt::Key_F10);
  EXPECT_EQ(0x14Au, ProgramCounter);
  EXPECT_EQ(20u, SourceViewPcLine);
  EXPECT_EQ(3u, IsrCount());
  Press(Qt::Key_F10);
  EXPECT_EQ(0x138u, ProgramCounter);
  EXPECT_EQ(21u, SourceViewPcLine);
  SaveGrab(code->View(), "statement_rows_step");
}

// A line whose statement row the rows of later lines share (pump.c's 11,
// 12 and 9 after the inlined helper): the break point typed on it is
// marked on it, and the stop there shows the last of those lines, as GDB
// does.
TEST_F(CodeWindowStatementRows, ABreakPointIsMarkedOnItsLineWhereLaterLinesShareItsAddress) {
  TypeLine("BP .pump.c:11");
  ASSERT_EQ(1, BreakCount);
  EXPECT_EQ(0x1D6u, BreakTable[0].address);
  TypeLine("G");
  TickUntilStopped();
  ASSERT_EQ(0x1D6u, ProgramCounter);
  EXPECT_EQ(12u, SourceViewPcLine);
  const int row = RowStarting("0011|");
  ASSERT_GE(row, 0);
  code->FetchRow(row);
  EXPECT_EQ(0x0F, RowAttrBuffer[10]) << "the row marked as a break-point row";
  SaveGrab(code->View(), "statement_rows_shared_address");
}

}  // namespace
