// An outer call of a recursive function chosen in the Back Trace window
// (tests/fixtures/recursion): F6 shows its line, F6 on a name there
// inspects that call's variable, not the innermost call's, and W in the
// Inspect window and Ctrl+W in the code window watch it in that frame;
// back on the innermost frame's line the names are the innermost call's
// again.
#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <string>

#include "core/stack/frame_walker.h"
#include "core/target/register_file.h"
#include "core/watch/display_lines.h"
#include "core/watch/watch_list.h"
#include "frontend/app/ks_frame.h"
#include "frontend/windows/tbtrace_window.h"
#include "frontend/windows/tins_window.h"
#include "frontend/windows/tmain_window.h"
#include "frontend/windows/window_table.h"
#include "tests/frontend/support/data_window_test_support.h"

namespace {

class RecursiveFrameWindows : public DataWindowTest {
 protected:
  void SetUp() override {
    DataWindowTest::SetUp();
    BacktraceViewFlags = 0;
    StartDemo();
    for (const char* name : {"rec.c", "rec_v850e_O0.elf"})
      std::filesystem::copy_file(std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/recursion/" + name,
                                 dir + "/" + name);
    trace = static_cast<TBtraceWindow*>(Window(KindBackTrace));
    ASSERT_TRUE(trace);
  }
  void TearDown() override {
    DeleteAllWatches();
    DataWindowTest::TearDown();
  }
  // Back-trace line n's frame shown with F6 in the code window.
  bool ShowFrame(uint64_t n) {
    Activate(trace);
    while (trace->CursorLine() < n) Key(trace, Qt::Key_Down);
    while (trace->CursorLine() > n) Key(trace, Qt::Key_Up);
    if (trace->CursorLine() != n) return false;
    Key(trace, Qt::Key_F6);
    Serve();
    Tick(12);  // the Back Trace window is back on top
    return AsConsole(ActiveCodeWindow) != nullptr;
  }
  // A click on the word of the code window's source line (its number)
  // that the marker text starts: the code window, null when not shown.
  TMainWindow* ClickWord(const char* lineNumber, const std::string& marker) {
    TMainWindow* code = AsConsole(ActiveCodeWindow);
    if (!code) return nullptr;
    int row = -1;
    size_t column = std::string::npos;
    for (int r = 0; r < code->Rows() && row < 0; ++r) {
      const std::string text(RowTextBuffer, static_cast<size_t>(code->FetchRow(r)));
      if (text.rfind(lineNumber, 0) == 0) row = r, column = text.find(marker);
    }
    if (row < 0 || column == std::string::npos) return nullptr;
    QTest::mouseClick(code->View(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(code->CellWidth() * static_cast<int>(column) + code->CellWidth() / 2,
                             row * code->CellHeight() + code->CellHeight() / 2));
    Serve();
    return code;
  }
  // Back-trace line n's frame shown, then F6 on the word: the Inspect
  // window that opens, null none.
  TInsWindow* InspectFromFrame(uint64_t n, const char* lineNumber, const std::string& marker) {
    if (!ShowFrame(n)) return nullptr;
    TMainWindow* code = ClickWord(lineNumber, marker);
    if (!code) return nullptr;
    const size_t before = InspectWindowChain.size();
    QTest::keyClick(code->View(), Qt::Key_F6);
    Serve();
    Tick(2);
    if (InspectWindowChain.size() != before + 1) return nullptr;
    return AsInspectWindow(InspectWindowChain.back());
  }
  TBtraceWindow* trace = nullptr;
};

TEST_F(RecursiveFrameWindows, TheChosenCallsVariablesAreInspectedAndWatched) {
  TypeLine("L rec_v850e_O0.elf");
  TypeLine("G .rec.c:7");
  TypeLine("G .rec.c:7");  // the second call (depth 1), called by the first (depth 0)
  Activate(trace);
  ASSERT_EQ(3u, trace->LineCount) << Line(trace, 0) << " / " << Line(trace, 1) << " / " << Line(trace, 2) << " / "
                                  << ::testing::PrintToString(CommandRows());
  ASSERT_EQ(" cost+5C(dest=2,depth=1)", Line(trace, 0));
  ASSERT_EQ(" cost+50(dest=3,depth=0)", Line(trace, 1));
  // The first call's line 6, "here += cost(dest - 1, depth + 1);": its
  // depth is 0.
  TInsWindow* outer = InspectFromFrame(1, "0006|", "depth + 1");
  ASSERT_TRUE(outer) << Frame()->StatusText().toStdString();
  std::vector<std::string> rows = Rows(outer);
  ASSERT_FALSE(rows.empty());
  EXPECT_NE(std::string::npos, rows[0].find("depth = 0")) << rows[0] << ": the first call's, not the innermost's";
  SaveGrab(Frame(), "recursive_outer_call_inspected");
  // W in its Inspect window watches the first call's depth.
  QTest::keyClick(outer->View(), Qt::Key_W);
  Serve();
  ASSERT_EQ(1, WatchCount) << Frame()->StatusText().toStdString();
  char line[DisplayLineWidth];
  PrintWatchLine(line, sizeof line, 0);
  EXPECT_NE(std::string::npos, std::string(line).find("depth,0x14C = 0 (0x0)")) << line;
  // Ctrl+W on a name of that line in the code window watches it there too.
  TMainWindow* code = ClickWord("0006|", "dest - 1");
  ASSERT_TRUE(code);
  QTest::keyClick(code->View(), Qt::Key_W, Qt::ControlModifier);
  Serve();
  ASSERT_EQ(2, WatchCount) << Frame()->StatusText().toStdString();
  PrintWatchLine(line, sizeof line, 1);
  EXPECT_NE(std::string::npos, std::string(line).find("dest,0x14C = 3 (0x3)")) << line;
  // The innermost call's line 7 reads the innermost call's names.
  TInsWindow* inner = InspectFromFrame(0, "0007|", "here");
  ASSERT_TRUE(inner) << Frame()->StatusText().toStdString();
  rows = Rows(inner);
  ASSERT_FALSE(rows.empty());
  EXPECT_NE(std::string::npos, rows[0].find("here = 33")) << rows[0];
}

}  // namespace
