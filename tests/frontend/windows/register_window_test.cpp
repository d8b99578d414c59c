// The Register window on the demo stopped at main: its rows agree with R,
// the status view adds the system registers, F3, increment and the register
// dialog (its value offered selected) change registers that the next R shows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTest>

#include "core/host/host_interface.h"
#include "core/runtime/core_status.h"
#include "core/target/cpu_features.h"
#include "frontend/app/ks_frame.h"
#include "frontend/dialogs/dialog_support.h"
#include "core/target/register_file.h"
#include "core/target/register_window_lines.h"
#include "frontend/windows/treg_window.h"
#include "frontend/windows/window_table.h"
#include "tests/frontend/support/data_window_test_support.h"

namespace {

class RegisterWindow : public DataWindowTest {
 protected:
  void SetUp() override {
    DataWindowTest::SetUp();
    RegisterViewFlags = 0;
    StartDemo();
    reg = static_cast<TRegWindow*>(Window(KindRegister));
    ASSERT_TRUE(reg);
  }
  void TearDown() override {
    CpuFeatureFlags = kCpuFeaturesOfBuild;
    RegisterViewFlags = 0;
    DataWindowTest::TearDown();
  }
  // The cursor to line n with the Down key from the top.
  void CursorTo(int n) {
    reg->EvVScroll(ScrollTop);
    while (reg->CursorLine() > 0) Key(reg, Qt::Key_Up);
    for (int i = 0; i < n; ++i) Key(reg, Qt::Key_Down);
    ASSERT_EQ(static_cast<uint64_t>(n), reg->CursorLine());
  }
  // The R command's row for registers 0-7.
  std::string RRow() {
    TypeLine("R");
    for (const std::string& row : CommandRows())
      if (row.rfind("R 0- 7:", 0) == 0) return row;
    return "";
  }
  TRegWindow* reg = nullptr;
};

TEST_F(RegisterWindow, RowsAgreeWithTheRCommand) {
  EXPECT_STREQ("RegWindow", reg->GetClassName());
  EXPECT_EQ(33u, reg->LineCount);
  char pc[16];
  std::snprintf(pc, sizeof pc, "%08X", ProgramCounter);
  EXPECT_EQ(std::string(" PC       ") + pc, Line(reg, 32));
  const std::string r = RRow();
  ASSERT_FALSE(r.empty());
  // R3 (sp) as R shows it
  EXPECT_NE(std::string::npos, Line(reg, 3).find(r.substr(7 + 3 * 9, 8))) << Line(reg, 3) << " / " << r;
  EXPECT_EQ(0u, Line(reg, 3).find(" R3(sp)"));
  SaveGrab(reg, "register_window_at_main");
}

TEST_F(RegisterWindow, StatusViewAddsTheSystemRegisters) {
  const struct {
    u8 features;
    uint64_t rows;
  } cases[] = {{kCpuFeaturesOfBuild, 40}, {kCpuFeaturesOfBuild | kCpuFeatureV850E, 46}};
  for (const auto& c : cases) {
    CpuFeatureFlags = c.features;
    reg->RunCommand(489);
    EXPECT_EQ(c.rows, reg->LineCount);
    EXPECT_TRUE(reg->CommandChecked(489));
    EXPECT_EQ("", Line(reg, 33)) << "the separator";
    EXPECT_EQ(0u, Line(reg, 34).find(" EIPC(0)")) << Line(reg, 34);
    // Enter on the separator only beeps
    CursorTo(33);
    const int before = beeps;
    Key(reg, Qt::Key_Return);
    EXPECT_EQ(before + 1, beeps);
    EXPECT_EQ(0, dialogs);
    // back to 33 rows: the cursor below the new end goes to the last line
    CursorTo(static_cast<int>(c.rows) - 1);
    reg->RunCommand(489);
    EXPECT_EQ(33u, reg->LineCount);
    EXPECT_EQ(32u, reg->CursorLine());
  }
}

TEST_F(RegisterWindow, F3ZeroesTheCursorRegisterAndRShowsIt) {
  Activate(reg);
  CursorTo(7);  // R7 holds the start-up code's pointer, not 0
  ASSERT_NE(0u, RegisterFile.r[7]);
  Key(reg, Qt::Key_F3);
  EXPECT_EQ(0u, RegisterFile.r[7]);
  EXPECT_EQ(" R7       00000000", Line(reg, 7));
  EXPECT_EQ("00000000", RRow().substr(7 + 7 * 9, 8));
  // increment and decrement evaluate the value with "+1" / "-1"
  reg->RunCommand(456);
  reg->RunCommand(456);
  reg->RunCommand(457);
  EXPECT_EQ(1u, RegisterFile.r[7]);
  EXPECT_EQ("00000001", RRow().substr(7 + 7 * 9, 8));
  SaveGrab(reg, "register_window_after_f3");
}

TEST_F(RegisterWindow, EnterChangesTheValueThroughTheDialog) {
  Activate(reg);
  CursorTo(6);
  QString shown;
  AnswerDialog([&](QDialog* d) {
    auto* combo = d->findChild<QComboBox*>("combo100");
    shown = combo->currentText();
    combo->setEditText("0x1234+2");
  });
  Key(reg, Qt::Key_Return);
  EXPECT_EQ(1, dialogs);
  EXPECT_TRUE(shown.startsWith("0x")) << shown.toStdString() << ": the current value is offered";
  EXPECT_EQ(0x1236u, RegisterFile.r[6]);
  EXPECT_EQ("00001236", RRow().substr(7 + 6 * 9, 8));
  // a bad value keeps the dialog open (the test's OK leaves it unanswered)
  AnswerDialog([](QDialog* d) { d->findChild<QComboBox*>("combo100")->setEditText("nosuchname"); });
  Key(reg, Qt::Key_Return);
  EXPECT_EQ(2, dialogs);
  EXPECT_EQ(0x1236u, RegisterFile.r[6]);
  EXPECT_EQ("nosuchname", reg->ValueHistory.front().toStdString());
}

// A value wider than the register's 32 bits is refused as the Memory
// window's entry refuses one: the dialog stays open, the register keeps its
// value and the status says why.
TEST_F(RegisterWindow, AValueWiderThanTheRegisterIsRefused) {
  Activate(reg);
  CursorTo(10);
  const u32 before = RegisterFile.r[10];
  AnswerDialog([](QDialog* d) { d->findChild<QComboBox*>("combo100")->setEditText("0x100000000"); });
  Key(reg, Qt::Key_Return);
  EXPECT_EQ(1, dialogs);
  EXPECT_EQ(before, RegisterFile.r[10]);
  EXPECT_EQ(2, CoreStatusWord) << "message 1, データ指定が誤りです";
}

TEST_F(RegisterWindow, TheOfferedValueIsSelectedSoTypingReplacesIt) {
  Activate(reg);
  CursorTo(6);
  AnswerDialog([](QDialog* d) { d->findChild<QComboBox*>("combo100")->setEditText("0x200"); });
  Key(reg, Qt::Key_Return);
  ASSERT_EQ(0x200u, RegisterFile.r[6]);
  // the dialog opens on the current value; typing 7 and Enter gives 7
  QString offered;
  DialogExecHook = [&](QDialog* d) {
    ++dialogs;
    d->show();
    d->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(d));
    offered = d->findChild<QComboBox*>("combo100")->currentText();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_7);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    return d->result();
  };
  Key(reg, Qt::Key_Return);
  EXPECT_EQ(2, dialogs);
  EXPECT_EQ(0x200u, offered.toUInt(nullptr, 0)) << offered.toStdString();
  EXPECT_EQ(7u, RegisterFile.r[6]);
}

TEST_F(RegisterWindow, ClickMovesTheCursorAndDoubleClickOpensTheDialog) {
  Activate(reg);
  Tick(6);  // a click right after the activation only activates
  const int h = reg->CellHeight();
  QTest::mouseClick(reg->View(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 5 * h + h / 2));
  EXPECT_EQ(5u, reg->CursorLine());
  QString label;
  AnswerDialog([&](QDialog* d) { label = d->findChild<QLabel*>("label")->text(); });
  QTest::mouseDClick(reg->View(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 4 * h + h / 2));
  EXPECT_EQ(4u, reg->CursorLine());
  EXPECT_EQ(1, dialogs);
  EXPECT_EQ("R4(gp) レジスタ", label.toStdString()) << "Japanese messages";
}

TEST_F(RegisterWindow, CtrlInsCopiesTheVisibleRows) {
  Activate(reg);
  SetHostClipboardText("");
  Key(reg, Qt::Key_Insert, Qt::ControlModifier);
  char text[4096] = "";
  GetHostClipboardText(text, sizeof text);
  const std::string copied = text;
  EXPECT_EQ(0u, copied.find(" R0       00000000")) << copied;
  EXPECT_NE(std::string::npos, copied.find("\r\n R3(sp)   " + Line(reg, 3).substr(10))) << copied;
}

TEST_F(RegisterWindow, FollowsEachStep) {
  const std::string before = Line(reg, 32);
  TypeLine("T");
  const std::string after = Line(reg, 32);
  EXPECT_NE(before, after);
  char pc[16];
  std::snprintf(pc, sizeof pc, "%08X", ProgramCounter);
  EXPECT_NE(std::string::npos, after.find(pc)) << "the row follows the stop";
  TypeLine("R");
  EXPECT_TRUE(CommandShows(std::string("PC    :") + pc)) << "the same PC as R";
}

// A step repaints the rows whose text changed and no other, and the
// screen then shows what a whole repaint draws.
TEST_F(RegisterWindow, AStepRepaintsOnlyTheRowsThatChanged) {
  Settle();
  const int rows = reg->Rows(), h = reg->CellHeight(), width = reg->View()->width();
  ASSERT_GT(rows, 8);
  std::vector<std::string> before;
  for (int row = 0; row < rows; ++row) before.push_back(Line(reg, reg->TopLine + static_cast<uint64_t>(row)));
  QRegion changed;
  {
    PaintRecorder painted(reg->View());
    TypeLine("P");
    Settle();
    for (int row = 0; row < rows; ++row)
      if (Line(reg, reg->TopLine + static_cast<uint64_t>(row)) != before[static_cast<size_t>(row)])
        changed += QRect(0, row * h, width, h);
    ASSERT_FALSE(changed.isEmpty()) << "the step changed no register shown";
    ASSERT_FALSE(changed.subtracted(QRect(0, h, width, (rows - 1) * h)).isEmpty() &&
                 QRegion(QRect(0, 0, width, rows * h)).subtracted(changed).isEmpty())
        << "every row changed";
    EXPECT_EQ(QRegion(), painted.region.subtracted(changed)) << "rows repainted that did not change";
    // (what another window covers gets no paint)
    EXPECT_EQ(QRegion(), (changed & reg->View()->visibleRegion()).subtracted(painted.region))
        << "changed rows not repainted";
  }
  const QImage shown = OnScreen(reg->View());
  reg->View()->repaint();
  EXPECT_EQ(OnScreen(reg->View()), shown) << "the screen differs from a whole repaint";
}

}  // namespace
