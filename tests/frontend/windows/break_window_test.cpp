// The Break window on the demo: its list agrees with BP after commands,
// Ins (the break-point dialog), F9, Del and F3; Del acts on the cursor line
// as it is when the key comes, never the header; a 16th break point is
// refused.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <algorithm>
#include <iterator>
#include <sstream>

#include "core/run/break_commands.h"
#include "core/run/break_table.h"
#include "debuginfo/store/global_symbols.h"
#include "debuginfo/store/source_modules.h"
#include "frontend/app/ks_frame.h"
#include "frontend/dialogs/break_point_dialog.h"
#include "frontend/host/qt_text.h"
#include "frontend/windows/tbreak_window.h"
#include "frontend/windows/window_table.h"
#include "tests/frontend/support/data_window_test_support.h"

namespace {

class BreakWindow : public DataWindowTest {
 protected:
  void SetUp() override {
    DataWindowTest::SetUp();
    StartDemo();
    brk = static_cast<TBreakWindow*>(Window(KindBreak));
    ASSERT_TRUE(brk);
  }
  // The window's entry lines (below the header), trimmed.
  std::vector<std::string> Entries() {
    std::vector<std::string> lines;
    for (uint64_t n = 1; n < brk->LineCount; ++n) lines.push_back(Line(brk, n));
    return lines;
  }
  // The BP listing's entry lines.
  std::vector<std::string> Listing() {
    TypeLine("BP");
    std::vector<std::string> rows = CommandRows(), lines;
    size_t last = rows.size();
    while (last > 0 && rows[last - 1].rfind(">BP", 0) != 0) --last;
    for (size_t i = last + 1; i < rows.size() && rows[i] != ">"; ++i) lines.push_back(rows[i]);
    return lines;
  }
  // The blank-separated words of a line.
  static std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
  }
  // Each listing line and window line name the same number, state, address,
  // symbol and pass count (in their own orders).
  void ExpectListAgrees() {
    const std::vector<std::string> window = Entries(), listing = Listing();
    ASSERT_EQ(listing.size(), window.size());
    for (size_t i = 0; i < window.size(); ++i) {
      const std::vector<std::string> a = Words(window[i]), b = Words(listing[i]);
      ASSERT_GE(a.size(), 5u) << window[i];
      ASSERT_GE(b.size(), 5u) << listing[i];
      std::vector<std::string> x(a.begin(), a.begin() + 5), y(b.begin(), b.begin() + 5);
      std::sort(x.begin(), x.end());  // the listing puts the pass count before the symbol
      std::sort(y.begin(), y.end());
      EXPECT_EQ(y, x) << window[i] << " / " << listing[i];
    }
  }
  TBreakWindow* brk = nullptr;
};

TEST_F(BreakWindow, TwoBpCommandsAreListedAndTheCursorGoesToTheLast) {
  EXPECT_EQ(1u, brk->LineCount) << "only the header";
  EXPECT_EQ(0, brk->CommandState(462));
  TypeLine("BP Fill");
  TypeLine("BP Square,3");
  ASSERT_EQ(3u, brk->LineCount);
  const std::vector<std::string> rows = Rows(brk);
  EXPECT_EQ(0u, rows[0].find(" NO E/D Address"));
  EXPECT_NE(std::string::npos, rows[1].find("Fill"));
  EXPECT_NE(std::string::npos, rows[2].find("Square"));
  EXPECT_EQ(2u, brk->CursorLine()) << "the cursor on the new last line";
  ExpectListAgrees();
  SaveGrab(brk, "break_window_two_bp");
}

TEST_F(BreakWindow, InsF9DelAndF3AgreeWithBp) {
  Activate(brk);
  AnswerDialog([](QDialog* d) {
    d->findChild<QComboBox*>("combo100")->setEditText("Square");
    d->findChild<QLineEdit*>("edit101")->setText("3");
  });
  Key(brk, Qt::Key_Insert);
  Serve();
  AnswerDialog([](QDialog* d) { d->findChild<QComboBox*>("combo100")->setEditText("Fill"); });
  Key(brk, Qt::Key_Insert);
  Serve();
  ASSERT_EQ(2, BreakCount);
  EXPECT_EQ(2u, brk->CursorLine());
  EXPECT_EQ("Square", BreakAddressHistory.value(1).toStdString());
  ExpectListAgrees();
  EXPECT_NE(std::string::npos, Line(brk, 1).find("    3 :")) << Line(brk, 1);

  // F9 on the first entry disables it; the menu offers to enable it
  Key(brk, Qt::Key_Up);
  Key(brk, Qt::Key_F9);
  Serve();
  EXPECT_EQ(0, BreakTable[0].state & 1);
  EXPECT_EQ(1, BreakTable[1].state & 1);
  EXPECT_EQ('D', Line(brk, 1)[5]) << "the enable mark";
  brk->ChildMenu();
  brk->UpdateMenu();
  EXPECT_EQ(ResText(1006), brk->MenuAction(462)->text());
  ExpectListAgrees();

  // Del on the second entry deletes Fill, not Square
  Key(brk, Qt::Key_Down);
  Key(brk, Qt::Key_Delete);
  Serve();
  ASSERT_EQ(1, BreakCount);
  EXPECT_NE(std::string::npos, Line(brk, 1).find("Square"));
  ExpectListAgrees();

  // F3 deletes everything
  Key(brk, Qt::Key_F3);
  Serve();
  EXPECT_EQ(0, BreakCount);
  EXPECT_EQ(1u, brk->LineCount);
  EXPECT_TRUE(Listing().empty());
  // with only the header every line command beeps
  const int before = beeps;
  Key(brk, Qt::Key_Delete);
  Key(brk, Qt::Key_F9);
  Serve();
  EXPECT_EQ(before + 2, beeps);
  SaveGrab(brk, "break_window_after_f3");
}

// The dialog's pass count 0 deletes the break at the address: the window
// drops its row (also the last one), and the status bar says why.
TEST_F(BreakWindow, PassCountZeroFromTheDialogTakesTheRowAway) {
  Activate(brk);
  TypeLine("BP Square");
  TypeLine("BP Fill");
  Serve();
  ASSERT_EQ(2, BreakCount);
  for (const char* address : {"Fill", "Square"}) {
    AnswerDialog([address](QDialog* d) {
      d->findChild<QComboBox*>("combo100")->setEditText(address);
      d->findChild<QLineEdit*>("edit101")->setText("0");
    });
    Key(brk, Qt::Key_Insert);
    Serve();
    Tick();
    EXPECT_EQ(ResText(131).trimmed(), Frame()->StatusText().trimmed()) << address;
    ExpectListAgrees();
  }
  EXPECT_EQ(0, BreakCount);
  EXPECT_EQ(1u, brk->LineCount);
  EXPECT_EQ(0, brk->CursorRow) << "the window took the empty list: the cursor on the header";
}

// Moves that were not painted yet still decide which entry Del deletes.
TEST_F(BreakWindow, DelTakesTheCursorLineWhenTheKeyComes) {
  for (const char* address : {"E8", "EA", "EC", "EE", "F0"}) TypeLine(std::string("BP ") + address);
  Activate(brk);
  Serve();
  brk->EvVScroll(ScrollTop);
  while (brk->CursorRow > 1) brk->CursorUp();
  // three rows down without a paint in between
  brk->CursorDown();
  brk->CursorDown();
  brk->CursorDown();
  Key(brk, Qt::Key_Delete);
  Serve();
  ASSERT_EQ(4, BreakCount);
  for (int i = 0; i < BreakCount; ++i) EXPECT_NE(0xEEu, BreakTable[i].address) << "the fourth entry went";
  EXPECT_EQ(0xF0u, BreakTable[3].address);
}

TEST_F(BreakWindow, SixteenthBreakPointIsRefused) {
  for (int i = 0; i < BreakUserRows; ++i) {
    char line[32];
    std::snprintf(line, sizeof line, "BP %X", 0xE8 + 2 * i);
    TypeLine(line);
  }
  ASSERT_EQ(BreakUserRows, BreakCount);
  EXPECT_EQ(0, brk->CommandState(461));
  Activate(brk);
  AnswerDialog([](QDialog* d) { d->findChild<QComboBox*>("combo100")->setEditText("main"); });
  const int before = beeps;
  Key(brk, Qt::Key_Insert);
  Serve();
  EXPECT_EQ(0, dialogs) << "no dialog for a 16th";
  EXPECT_EQ(before + 1, beeps);
  EXPECT_EQ(BreakUserRows, BreakCount);
}

TEST_F(BreakWindow, F4SavesAndF6ReloadsTheList) {
  EXPECT_EQ(0, brk->CommandState(466)) << "nothing saved yet";
  EXPECT_EQ(0, brk->CommandState(467)) << "nothing to save";
  TypeLine("BP Fill");
  TypeLine("BP Square,2");
  Activate(brk);
  Key(brk, Qt::Key_F4);
  EXPECT_EQ(1, brk->CommandState(466));
  Key(brk, Qt::Key_F3);
  Serve();
  ASSERT_EQ(0, BreakCount);
  Key(brk, Qt::Key_F6);
  Serve();
  ASSERT_EQ(2, BreakCount);
  EXPECT_EQ(3u, brk->LineCount);
  EXPECT_EQ(2u, brk->CursorLine()) << "the last line after the reload";
  ExpectListAgrees();
}

// The list read from the project file at a restart names lines and symbols
// with offsets: F6 (設定のﾛｰﾄﾞ) sets each by the program loaded now, and says
// which it could not set, in a box and on the status bar.
TEST_F(BreakWindow, F6SetsTheListByItsLinesAndSymbolsAndSaysWhatItCouldNotSet) {
  u32 line36 = 0, fill = 0;
  ASSERT_EQ(36, LineToAddress("demo.c", 36, &line36));
  ASSERT_TRUE(LookupSymbolAddress("Fill", &fill));
  TransferBreakListText("E .demo.c:36,1\r\nD Fill+0x4,2\r\nE .demo.c:9999,1\r\nE no_such_name,1\r\n");
  Activate(brk);
  Key(brk, Qt::Key_F6);
  Serve();
  ASSERT_EQ(2, BreakCount);
  EXPECT_EQ(line36, BreakTable[0].address);
  EXPECT_EQ(fill + 4, BreakTable[1].address);
  EXPECT_EQ(0, BreakTable[1].state);
  EXPECT_EQ(3u, brk->LineCount);
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ("ﾌﾞﾚｰｸﾎﾟｲﾝﾄが設定できません\nE .demo.c:9999,1\nE no_such_name,1", boxes[0].text.toStdString());
  EXPECT_NE(std::string::npos, Frame()->StatusText().toStdString().find("ﾌﾞﾚｰｸﾎﾟｲﾝﾄが設定できません"));
}

// A break point on a source line that starts no symbol shows its file and
// line where a symbol's break shows the name; one inside a line shows no
// location; every name or location takes exactly its 15 columns.
TEST_F(BreakWindow, ASourceLinesBreakShowsItsFileAndLine) {
  u32 line36 = 0;
  ASSERT_EQ(36, LineToAddress("demo.c", 36, &line36));
  const struct {
    u32 address;
    const char* shown;  // at column 17, 15 columns
  } cases[] = {
      {line36, "demo.c:36      "},
      {line36 + 4, "               "},  // inside the line
  };
  Activate(brk);
  for (const auto& c : cases) {
    char command[32];
    std::snprintf(command, sizeof command, "BP %X", c.address);
    TypeLine(command);
  }
  TypeLine("BP Fill");
  Serve();
  ASSERT_EQ(3u, brk->LineCount - 1);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string row = Line(brk, i + 1);
    char address[16];
    std::snprintf(address, sizeof address, "%08X ", cases[i].address);
    EXPECT_EQ(address, row.substr(8, 9)) << row;
    // (the store keeps a module's file name as it compares names)
    EXPECT_EQ(QString(cases[i].shown).toUpper(), QString::fromStdString(row.substr(17, 15)).toUpper()) << row;
    EXPECT_EQ("     1 :", row.substr(32, 8)) << "the pass count keeps its column: " << row;
  }
  EXPECT_EQ("Fill           ", Line(brk, 3).substr(17, 15)) << Line(brk, 3);
  SaveGrab(brk, "break_window_source_line");
}

TEST_F(BreakWindow, DialogTextTakesTheCommandOnlyWhenGiven) {
  EXPECT_EQ("main,3", BreakPointDialog::CommandTextOf("main", "3", ""));
  EXPECT_EQ("main,3,R", BreakPointDialog::CommandTextOf("main", "3", "R"));
  EXPECT_EQ(127u, BreakPointDialog::CommandTextOf("main", "1", std::string(200, 'x')).size());
  // a bad address leaves the dialog open and sets nothing
  AnswerDialog([](QDialog* d) { d->findChild<QComboBox*>("combo100")->setEditText("nosuchname"); });
  Activate(brk);
  Key(brk, Qt::Key_Insert);
  Serve();
  EXPECT_EQ(1, dialogs);
  EXPECT_EQ(0, BreakCount);
  EXPECT_EQ(1u, brk->LineCount);
}

}  // namespace
