// The Stack and Back Trace windows follow the demo into a three-deep call
// (main, Fill, Square): the back trace agrees with K, the stack words with
// target memory, also after the memory under SP changes.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/host/host_interface.h"
#include "core/stack/frame_walker.h"
#include "core/target/register_file.h"
#include "core/target/target_memory.h"
#include <QTest>

#include "core/console/text_screen.h"
#include "frontend/app/ks_frame.h"
#include "frontend/windows/tbtrace_window.h"
#include "frontend/windows/tins_window.h"
#include "frontend/windows/tmain_window.h"
#include "frontend/windows/tstack_window.h"
#include "frontend/windows/window_table.h"
#include "tests/frontend/support/data_window_test_support.h"

namespace {

class CallStackWindows : public DataWindowTest {
 protected:
  void SetUp() override {
    DataWindowTest::SetUp();
    StackViewFlags = 0;
    BacktraceViewFlags = 0;
    StartDemo();
    stack = static_cast<TStackWindow*>(Window(KindStack));
    trace = static_cast<TBtraceWindow*>(Window(KindBackTrace));
    ASSERT_TRUE(stack && trace);
  }
  void TearDown() override {
    StackViewFlags = 3;
    BacktraceViewFlags = 0;
    DataWindowTest::TearDown();
  }
  static std::string Hex(u32 v) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", v);
    return text;
  }
  TStackWindow* stack = nullptr;
  TBtraceWindow* trace = nullptr;
};

TEST_F(CallStackWindows, BackTraceFollowsAThreeDeepCall) {
  EXPECT_EQ(1u, trace->LineCount);
  EXPECT_EQ(" main()", Line(trace, 0));
  TypeLine("G Square");
  ASSERT_EQ(3u, trace->LineCount) << "refreshed by the stop";
  EXPECT_EQ(" Square(value=1)", Line(trace, 0));
  EXPECT_EQ(0u, Line(trace, 1).find(" Fill+"));
  EXPECT_EQ(0u, Line(trace, 2).find(" main+"));
  // K lists the same frames, outermost first, with file, line and address
  TypeLine("K");
  for (uint64_t n = 0; n < 3; ++n) EXPECT_TRUE(CommandShows(Line(trace, n).substr(1))) << Line(trace, n);
  // the source column and the address word as the view asks
  BacktraceViewFlags = 3;
  EXPECT_TRUE(CommandShows(Line(trace, 0))) << Line(trace, 0) << ": the whole K line";
  BacktraceViewFlags = 0;
  // activation rebuilds it: the next stop is in Square again, one call later
  TypeLine("G Square");
  Activate(trace);
  EXPECT_EQ(" Square(value=2)", Line(trace, 0));
  SaveGrab(trace, "back_trace_three_deep");
}

TEST_F(CallStackWindows, JumpToSourceShowsTheFrameInTheCodeWindow) {
  TypeLine("G Square");
  Activate(trace);
  Key(trace, Qt::Key_Down);
  Key(trace, Qt::Key_Down);  // main's frame
  ASSERT_EQ(2u, trace->CursorLine());
  Key(trace, Qt::Key_F6);
  Serve();
  EXPECT_EQ(KindCode, CurrentWindowKind) << "the code window comes up";
  TMainWindow* code = AsConsole(ActiveCodeWindow);
  ASSERT_TRUE(code);
  bool shown = false;
  for (int r = 0; r < code->Rows(); ++r) {
    const int length = code->FetchRow(r);
    if (std::string(RowTextBuffer, static_cast<size_t>(length)).find("0036|") != std::string::npos) shown = true;
  }
  EXPECT_TRUE(shown) << "main's line 36, where it called Fill";
  SaveGrab(code, "back_trace_jump_to_main");
  // a little later the Back Trace window is back on top
  Tick(12);
  EXPECT_EQ(KindBackTrace, CurrentWindowKind);
  EXPECT_EQ(0, InspectCloseHold);
}

// A caller's variables, as a user finds them without the scope syntax: F6
// on the caller's frame shows its line in the code window, a click puts the
// cursor on a variable there and F6 inspects it in that frame.
TEST_F(CallStackWindows, ACallersVariablesAreInspectedFromItsLine) {
  for (int i = 0; i < 3; ++i) TypeLine("G Square");  // the third call: Fill's i is 2
  ASSERT_EQ(" Square(value=3)", Line(trace, 0));
  Activate(trace);
  Key(trace, Qt::Key_Down);  // Fill's frame
  Key(trace, Qt::Key_F6);
  Serve();
  Tick(12);  // the Back Trace window is back on top
  TMainWindow* code = AsConsole(ActiveCodeWindow);
  ASSERT_TRUE(code);
  int row = -1;
  size_t column = std::string::npos;
  for (int r = 0; r < code->Rows() && row < 0; ++r) {
    const std::string text(RowTextBuffer, static_cast<size_t>(code->FetchRow(r)));
    if (text.rfind("0026|", 0) == 0) row = r, column = text.find("[i]") + 1;  // squares[i] = Square(i + 1);
  }
  ASSERT_GE(row, 0) << "Fill's line of the call is shown";
  ASSERT_NE(std::string::npos, column);
  QTest::mouseClick(code->View(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(code->CellWidth() * static_cast<int>(column) + code->CellWidth() / 2,
                           row * code->CellHeight() + code->CellHeight() / 2));
  Serve();
  const size_t before = InspectWindowChain.size();
  QTest::keyClick(code->View(), Qt::Key_F6);
  Serve();
  Tick(2);
  ASSERT_EQ(before + 1, InspectWindowChain.size()) << Frame()->StatusText().toStdString();
  TInsWindow* inspect = AsInspectWindow(InspectWindowChain.back());
  ASSERT_TRUE(inspect);
  const std::vector<std::string> rows = Rows(inspect);
  ASSERT_FALSE(rows.empty());
  EXPECT_NE(std::string::npos, rows[0].find("i = 2")) << rows[0] << ": Fill's i, not a name of Square's";
  SaveGrab(Frame(), "back_trace_callers_variable");
}

// A minimised window misses the refreshes; restored, it shows the stop as
// it is now.
TEST_F(CallStackWindows, RestoredBackTraceShowsTheStopMadeWhileMinimised) {
  trace->showMinimized();
  Settle();
  TypeLine("G Square");
  EXPECT_EQ(1u, trace->LineCount) << "not refreshed while minimised";
  trace->showNormal();
  Settle();
  EXPECT_EQ(3u, trace->LineCount);
  EXPECT_EQ(" Square(value=1)", Line(trace, 0));
}

TEST_F(CallStackWindows, StackFollowsStopsAndMemoryChanges) {
  EXPECT_STREQ("StackWindow", stack->GetClassName());
  EXPECT_EQ(128u, stack->LineCount);
  TypeLine("G Square");
  const u32 sp = RegisterFile.r[3];
  for (uint64_t n : {0u, 1u, 2u, 5u}) {
    const std::string line = Line(stack, n);
    EXPECT_NE(std::string::npos, line.find(" : " + Hex(ReadTargetWord(sp + 4 * static_cast<u32>(n))))) << line;
  }
  // a fill under SP: the window shows it without being asked
  char fill[64];
  std::snprintf(fill, sizeof fill, "F %X,%X,AA", sp, sp + 3);
  TypeLine(fill);
  EXPECT_EQ(" SP     : AAAAAAAA", Line(stack, 0));
  // the address view and the symbol view
  stack->KeyF7();
  EXPECT_EQ(" SP    [" + Hex(sp) + "] : AAAAAAAA", Line(stack, 0));
  stack->KeyF6();
  const std::string withSymbols = Line(stack, 2);
  EXPECT_NE(std::string::npos, withSymbols.find(" : ")) << withSymbols;
  SaveGrab(stack, "stack_window_in_square");
}

// The views chosen in the windows are the project file's "OptWin Status":
// register, back trace and stack flags first.
TEST_F(CallStackWindows, ViewFlagsAreSavedInTheProject) {
  Activate(stack);
  Key(stack, Qt::Key_F7);  // address view
  Activate(trace);
  Key(trace, Qt::Key_F9);  // source column
  Exit(HostAnswerOk);
  EXPECT_NE(std::string::npos, ProjectBytes().find("OptWin Status=[0,1,2,")) << ProjectBytes();
}

}  // namespace
