// Inspect windows on the demo program: a structure and an array with
// their member and element lines, the range dialog, a child window and the
// chain, F6 on a name in the code window with the run commands greyed while
// the window is open, and the line count of every value kind.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QDialog>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <filesystem>

#include "core/runtime/code_view_state.h"
#include "core/runtime/front_end_protocol.h"
#include "core/runtime/pending_input.h"
#include "debuginfo/values/inspect_source.h"
#include "core/watch/inspect_expression.h"
#include "core/host/host_interface.h"
#include "frontend/app/command_table.h"
#include "frontend/app/status_bar.h"
#include "frontend/app/core_bridge.h"
#include "frontend/app/ks_frame.h"
#include "frontend/app/mdi_client.h"
#include "frontend/dialogs/inspect_dialogs.h"
#include "frontend/windows/tcode_window.h"
#include "frontend/windows/tins_window.h"
#include "frontend/windows/window_table.h"
#include "tests/frontend/support/demo_windows_support.h"

namespace {

class InspectWindow : public DemoWindowsTest {
 protected:
  // Inspects an expression as the command line's INS does.
  TInsWindow* Inspect(const std::string& expression) {
    const size_t before = InspectWindowChain.size();
    TypeLine("INS " + expression);
    Tick(2);
    if (InspectWindowChain.size() != before + 1) return nullptr;
    return AsInspectWindow(InspectWindowChain.back());
  }
};

TEST_F(InspectWindow, StructureShowsAMemberALine) {
  StartDemo({});
  TypeLine("P");
  TypeLine("P");
  TInsWindow* w = Inspect("stats");
  ASSERT_TRUE(w);
  EXPECT_EQ(InspectStruct, w->ValueKind());
  ASSERT_EQ(4u, w->LineCount) << "the header and three members";
  EXPECT_NE(Row(w, 0).find("stats = "), std::string::npos) << Row(w, 0);
  EXPECT_NE(Row(w, 1).find("count = 8"), std::string::npos) << Row(w, 1);
  EXPECT_NE(Row(w, 2).find("sum = 204"), std::string::npos) << Row(w, 2);
  EXPECT_NE(Row(w, 3).find("largest = 64"), std::string::npos) << Row(w, 3);
  // the member under the cursor in a child window: the chain grows
  w->CursorDown();
  w->InspectLine();
  Settle();
  ASSERT_EQ(2u, InspectWindowChain.size());
  TInsWindow* child = AsInspectWindow(InspectWindowChain.back());
  EXPECT_EQ("stats.sum", child->Expression());
  EXPECT_NE(Row(child, 0).find("stats.sum = 204"), std::string::npos) << Row(child, 0);
  SaveGrab(Frame(), "inspect_structure");
  // the radix toggle changes every open window
  const i16 radix = InspectRadix;
  child->KeyF5();
  EXPECT_NE(radix, InspectRadix);
  EXPECT_NE(Row(w, 2).find(InspectRadix == 16 ? "sum = cc" : "sum = 204"), std::string::npos) << Row(w, 2);
  EXPECT_NE(Row(child, 0).find(InspectRadix == 16 ? "stats.sum = cc" : "stats.sum = 204"), std::string::npos)
      << Row(child, 0);
  child->KeyF5();
  // Esc goes back to the window it was opened from: the parent, which
  // closes the child when it becomes active
  EXPECT_EQ(w, child->Opener());
  child->EvChar(27);
  Settle();
  EXPECT_EQ(w, CurrentWindow());
  EXPECT_EQ(1u, InspectWindowChain.size());
}

TEST_F(InspectWindow, ArrayRangeDialogLimitsTheElements) {
  StartDemo({});
  TypeLine("P");
  TypeLine("P");
  TInsWindow* w = Inspect("squares");
  ASSERT_TRUE(w);
  EXPECT_EQ(InspectArray, w->ValueKind());
  ASSERT_EQ(9u, w->LineCount) << "the header and eight elements";
  EXPECT_NE(Row(w, 1).find("[0] = 1"), std::string::npos) << Row(w, 1);
  EXPECT_NE(Row(w, 8).find("[7] = 64"), std::string::npos) << Row(w, 8);
  // "2,4": elements 2 to 4, three lines below the header
  Answer({TypeAndOk("combo100", "2,4")});
  w->KeyF9();
  EXPECT_EQ((QStringList{"範囲指定"}), dialogsSeen);
  ASSERT_EQ(4u, w->LineCount);
  EXPECT_EQ(2, w->RangeStart);
  EXPECT_NE(Row(w, 1).find("[2] = 9"), std::string::npos) << Row(w, 1);
  EXPECT_NE(Row(w, 3).find("[4] = 25"), std::string::npos) << Row(w, 3);
  // a single index grows the range to a window full from it, that
  // element in the top row
  ASSERT_TRUE(w->SetRange("1"));
  EXPECT_EQ(1, w->RangeStart);
  EXPECT_NE(Row(w, 1).find("[1] = 4"), std::string::npos) << Row(w, 1);
  EXPECT_GE(w->LineCount, 5u) << "elements 1 to 4 at least";
  ASSERT_TRUE(w->SetRange("2,4"));
  // a reversed range is refused: the dialog stays open, the range stays
  bool stayedOpen = false;
  Answer({[&](QDialog* d) {
    TypeAndOk("combo100", "5,3")(d);
    stayedOpen = d->result() != QDialog::Accepted;
    return Cancel()(d);
  }});
  w->KeyF9();
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(4u, w->LineCount);
  // the range each opening puts first in the history leaves it at 30
  // texts, however often the dialog is opened and cancelled
  for (int k = 0; k < 35; ++k) {
    ASSERT_TRUE(w->SetRange(QString("%1,%2").arg(k).arg(k + 1)));
    Answer({Cancel()});
    w->KeyF9();
  }
  EXPECT_EQ(30, IndexRangeHistory.size());
  EXPECT_EQ("34,35", IndexRangeHistory.front().toStdString());
  ASSERT_TRUE(w->SetRange("2,4"));
  // the change dialog writes the element
  Answer({TypeAndOk("combo100", "99")});
  w->KeyF10();
  EXPECT_NE(CommandOutput("? squares[2]").find("99"), std::string::npos);
  SaveGrab(Frame(), "inspect_array_range");
}

TEST_F(InspectWindow, ASingleIndexPutsItsElementInTheTopRow) {
  LastInspectExpression.clear();  // no range chosen before
  StartDemo({});
  TypeLine("P");
  TypeLine("P");
  TInsWindow* w = Inspect("squares");
  ASSERT_TRUE(w);
  ASSERT_EQ(9u, w->LineCount);
  // "3": the range grows to a window full from element 3, which stands in
  // the top row although the window grows too
  Answer({TypeAndOk("combo100", "3")});
  w->KeyF9();
  EXPECT_EQ(0, w->RangeStart);
  EXPECT_NE(Row(w, 1).find("[3] = 16"), std::string::npos) << Row(w, 1);
  EXPECT_EQ(1, w->CursorRow);
  SaveGrab(w, "inspect_single_index");
  // the dialog offers the range the window now shows
  QString offered;
  Answer({[&](QDialog* d) {
    offered = d->findChild<QComboBox*>("combo100")->currentText();
    return Cancel()(d);
  }});
  w->KeyF9();
  EXPECT_EQ(QString("0,%1").arg(w->LineCount - 2), offered);
}

TEST_F(InspectWindow, TheTitleNamesWhereTheValueLives) {
  StartDemo({});
  TypeLine("P");
  TypeLine("P");
  const QRegularExpression atAddress("^ｲﾝｽﾍﾟｸﾄ\\(@[0-9a-f]{8}\\)$");
  TInsWindow* w = Inspect("stats");
  ASSERT_TRUE(w);
  const QString title = w->windowTitle();
  EXPECT_TRUE(atAddress.match(title).hasMatch()) << title.toStdString();
  // a child on a member: the member's own address
  w->CursorDown();
  w->InspectLine();
  Settle();
  ASSERT_EQ(2u, InspectWindowChain.size());
  const QString childTitle = InspectWindowChain.back()->windowTitle();
  EXPECT_TRUE(atAddress.match(childTitle).hasMatch()) << childTitle.toStdString();
  EXPECT_NE(title, childTitle);
  // closed, and stats inspected again: its own title, not the child's
  CloseInspectWindow();
  Settle();
  ASSERT_TRUE(InspectWindowChain.empty());
  w = Inspect("stats");
  ASSERT_TRUE(w);
  EXPECT_EQ(title, w->windowTitle());
  // a value computed from others lives nowhere
  CloseInspectWindow();
  Settle();
  w = Inspect("stats.sum+1");
  ASSERT_TRUE(w);
  EXPECT_EQ("ｲﾝｽﾍﾟｸﾄ", w->windowTitle().toStdString());
}

TEST_F(InspectWindow, F6InTheCodeWindowOpensItAndRunCommandsWaitUntilItIsLeft) {
  StartDemo({});
  TypeLine("P");
  TypeLine("T");  // into Fill: count is its parameter
  TCODEWindow* code = AsCodeWindow(WindowOfKind(KindCode));
  ASSERT_TRUE(code);
  Frame()->Client()->setActiveSubWindow(code);
  code->View()->setFocus();
  Settle();
  SetCommandText("count", 0);
  Answer({TypeAndOk("combo101", "count")});
  // the expression dialog answers when the cursor is on no name
  Action(CmInspect)->trigger();
  Settle();
  Tick(2);
  ASSERT_EQ(1u, InspectWindowChain.size());
  TInsWindow* w = AsInspectWindow(InspectWindowChain.back());
  EXPECT_NE(Row(w, 0).find("count = 8"), std::string::npos) << Row(w, 0);
  SaveGrab(Frame(), "inspect_count");
  // while it is open the run commands are greyed, menu and tool bar alike
  for (int id : {CmGo, CmTrace, CmStep, CmReturn, CmCome, CmBreakPoint}) EXPECT_FALSE(Enabled(id)) << id;
  // Esc goes back to the code window, which closes it: they are usable again
  w->EvChar(27);
  Settle();
  EXPECT_TRUE(InspectWindowChain.empty());
  EXPECT_EQ(code, CurrentWindow());
  for (int id : {CmGo, CmTrace, CmStep, CmReturn, CmCome, CmBreakPoint}) EXPECT_TRUE(Enabled(id)) << id;
}

// A user follows a list from window to window with F6: from the pointer's
// window to the structure it points to, from its next member to the next
// pointer's window, and so on. Each window keeps its cursor on its first
// line below the header and shows every line, also when its lines grow
// wider than it and it scrolls sideways.
TEST_F(InspectWindow, F6FollowsAListThroughEveryWindow) {
  StartDemo({});
  for (const char* name : {"watch_v850_O0.elf", "watch.c"})
    std::filesystem::copy_file(std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/watch/" + name, dir + "/" + name);
  TypeLine("L watch_v850_O0.elf");
  TypeLine("G main");
  Tick(2);
  TInsWindow* w = Inspect("g_ring.next");
  ASSERT_TRUE(w);
  bool scrolledSideways = false;
  for (size_t step = 1; step <= 10; ++step) {
    Settle();
    SCOPED_TRACE(w->Expression());
    EXPECT_EQ(step % 2 ? InspectPointer : InspectStruct, w->ValueKind());
    EXPECT_EQ(1, w->CursorRow) << "the cursor on the first line below the header";
    EXPECT_EQ(0u, w->TopLine);
    EXPECT_GE(static_cast<uint64_t>(w->Rows()), w->LineCount) << "every line shown";
    EXPECT_NE(std::string::npos, Row(w, 1).find(step % 2 ? "[0] = @" : "next = ")) << Row(w, 1);
    EXPECT_TRUE(w->CommandState(CmInspect) > 0) << "Inspect greyed";
    scrolledSideways = scrolledSideways || w->SidewaysBar()->isVisibleTo(w);
    if (w->SidewaysBar()->isVisibleTo(w)) SaveGrab(w, "inspect_list_sideways");
    QTest::keyClick(w->View(), Qt::Key_F6);
    Settle();
    ASSERT_EQ(step + 1, InspectWindowChain.size()) << "F6 opened no window";
    w = AsInspectWindow(InspectWindowChain.back());
  }
  EXPECT_TRUE(scrolledSideways) << "no window of the walk was narrower than its lines";
  SaveGrab(Frame(), "inspect_list_walk");
  // made so low that only its header shows, a window keeps its cursor on
  // the line below the header, and F6 still follows it
  ASSERT_EQ(InspectPointer, w->ValueKind());
  w->resize(w->width(), w->height() - (w->Rows() - 1) * w->CellHeight());
  Settle();
  ASSERT_EQ(1, w->Rows());
  EXPECT_EQ(1, w->CursorRow);
  const size_t open = InspectWindowChain.size();
  QTest::keyClick(w->View(), Qt::Key_F6);
  Settle();
  EXPECT_EQ(open + 1, InspectWindowChain.size()) << "F6 opened no window";
}

// INS typed while the code window is minimised: the Inspect window still
// opens, inside the client where it can be seen, below the command line.
TEST_F(InspectWindow, InsOpensItsWindowWhileTheCodeWindowIsMinimised) {
  StartDemo({});
  TypeLine("P");
  TypeLine("P");
  TCODEWindow* code = AsCodeWindow(WindowOfKind(KindCode));
  ASSERT_TRUE(code);
  code->showMinimized();
  Settle();
  ASSERT_TRUE(code->isMinimized());
  TInsWindow* w = Inspect("stats");
  ASSERT_TRUE(w) << "no Inspect window";
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(w->isMinimized());
  EXPECT_EQ(w, CurrentWindow());
  const QRect client = Frame()->Client()->viewport()->rect();
  EXPECT_TRUE(client.contains(w->geometry())) << "outside the client";
  EXPECT_NE(Row(w, 2).find("sum = 204"), std::string::npos) << Row(w, 2);
  // it stands on the command window, below its caret's row at the most
  QWidget* command = WindowOfKind(KindCommand);
  ASSERT_TRUE(command);
  EXPECT_TRUE(w->geometry().intersects(command->geometry()));
  SaveGrab(Frame(), "inspect_code_window_minimised");
  code->showNormal();
  Settle();
}

class InspectTypenames : public InspectWindow {
 protected:
  // The demo's windows on tests/fixtures/typenames' program of the build.
  void LoadTypenames(const char* program) {
    StartDemo({});
    for (const char* name : {program, "typenames.c"})
      std::filesystem::copy_file(std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/typenames/" + name, dir + "/" + name);
    TypeLine(std::string("L ") + program);
    static int beeps;
    beeps = 0;
    HostInterface.beep = [] { ++beeps; };
    beepCount = &beeps;
  }
  std::string Title(TInsWindow* w) const { return w->windowTitle().toStdString(); }
  int* beepCount = nullptr;
};

// The title names where the value lives: the register that holds it, no
// address for a value the debug information computes or one without a
// value here (GCC -O2: tick's loop counter i in r29, then no value; the
// inlined ring_push's r and v computed).
TEST_F(InspectTypenames, AValueWithoutAnAddressHasNoneInItsTitle) {
  LoadTypenames("typenames_v850e_O2.elf");
  TypeLine("G tick+12");
  Tick(2);
  TInsWindow* w = Inspect("i");
  ASSERT_TRUE(w);
  EXPECT_EQ("ｲﾝｽﾍﾟｸﾄ(R29)", Title(w));
  w->close();
  Settle();
  TypeLine("G tick+22");
  Tick(2);
  const struct {
    const char* expression;
    const char* title;
  } kCases[] = {
      {"i", "ｲﾝｽﾍﾟｸﾄ"},
      {"r", "ｲﾝｽﾍﾟｸﾄ"},
      {"v", "ｲﾝｽﾍﾟｸﾄ"},
      {"*r", "ｲﾝｽﾍﾟｸﾄ(@00ff8030)"},
  };
  for (const auto& c : kCases) {
    TInsWindow* inspect = Inspect(c.expression);
    ASSERT_TRUE(inspect) << c.expression;
    EXPECT_EQ(c.title, Title(inspect)) << c.expression;
    SaveGrab(Frame(), std::string("inspect_title_") + std::to_string(&c - kCases));
    inspect->close();
    Settle();
  }
}

// 変更 on a value that cannot be changed says why: greyed in the menu with
// the reason as its tool tip, and F10 beeps with the reason in the status
// bar.
TEST_F(InspectTypenames, ChangeTellsWhyAValueCannotBeChanged) {
  LoadTypenames("typenames_v850e_O2.elf");
  TypeLine("G tick+22");
  Tick(2);
  TKSStatusBar* bar = Frame()->StatusBar();
  const struct {
    const char* expression;
    const char* why;
  } kCases[] = {
      {"r", "デバッグ情報から求めた値は変更できません"},
      {"i", "この位置では値がありません"},
      {"ring", "この型の値は変更できません"},
      {"ring.head+1", "式の結果は変更できません"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.expression);
    TInsWindow* w = Inspect(c.expression);
    ASSERT_TRUE(w);
    w->CursorRow = 0;  // the header: the value itself
    EXPECT_EQ(0, w->CommandState(443)) << "変更 not greyed";
    QMenu* menu = w->ChildMenu();
    ASSERT_TRUE(menu);
    emit menu->aboutToShow();
    QAction* change = menu->findChild<QAction*>("cm443");
    ASSERT_TRUE(change);
    EXPECT_FALSE(change->isEnabled());
    EXPECT_EQ(c.why, change->toolTip().toStdString());
    EXPECT_TRUE(menu->toolTipsVisible());
    const int before = *beepCount;
    QTest::keyClick(w->View(), Qt::Key_F10);
    Tick(2);
    EXPECT_EQ(before + 1, *beepCount);
    EXPECT_TRUE(dialogsSeen.isEmpty()) << "a change dialog opened";
    EXPECT_EQ(c.why, bar->StatusText().toStdString());
    SaveGrab(Frame(), std::string("inspect_change_refused_") + std::to_string(&c - kCases));
    w->close();
    Settle();
  }
  // a value that can be changed keeps its hint and opens the dialog
  TInsWindow* w = Inspect("ring.head");
  ASSERT_TRUE(w);
  w->CursorRow = 0;
  EXPECT_EQ(1, w->CommandState(443));
  emit w->ChildMenu()->aboutToShow();
  QAction* change = w->ChildMenu()->findChild<QAction*>("cm443");
  EXPECT_TRUE(change->isEnabled());
  EXPECT_EQ(CommandToolTip(443), change->toolTip());
  EXPECT_FALSE(w->ChildMenu()->toolTipsVisible()) << "the menu's tips as in every window";
  Answer({TypeAndOk("combo100", "4")});
  w->KeyF10();
  EXPECT_EQ((QStringList{"ﾃﾞｰﾀ変更"}), dialogsSeen);
  EXPECT_NE(CommandOutput("? ring.head").find("4 (0x4)"), std::string::npos);
}

TEST(InspectLineCount, EveryKindWithItsHeader) {
  const struct {
    u16 kind;
    u32 items, elementSize, totalSize, lines;
  } cases[] = {
      {InspectScalar, 0, 0, 0, 1},    {InspectPointer, 1, 0, 0, 2}, {InspectStruct, 3, 0, 0, 4},
      {InspectArray, 8, 4, 32, 9},    {InspectArray, 0, 0, 16, 1},  // a zero-size element type
      {InspectArray, 0, 4, 0, 1},     {InspectNothing, 5, 4, 8, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.lines, InspectLineCount(c.kind, c.items, c.elementSize, c.totalSize)) << c.kind << " " << c.elementSize;
}

}  // namespace
