// The Watch and Local windows on the demo program: adding watches through
// the dialog (a refused expression asks again), values that follow a step,
// "W ?stats" expanded in the window, deleting entries, and the Local
// window's variables after each step and after a back trace, and both
// windows following a change made in the Memory or the Register window.
#include <gtest/gtest.h>

#include <QDialog>
#include <QStatusBar>
#include <QTest>
#include <cstdio>
#include <filesystem>

#include "core/host/host_interface.h"
#include "core/runtime/core_status.h"
#include "core/stack/frame_walker.h"
#include "core/target/register_file.h"
#include "core/watch/watch_list.h"
#include "frontend/app/command_table.h"
#include "frontend/app/ks_frame.h"
#include "frontend/windows/heartbeat.h"
#include "frontend/windows/tmemory_window.h"
#include "frontend/windows/treg_window.h"
#include "frontend/windows/tins_window.h"
#include "frontend/windows/tks_window.h"
#include "frontend/windows/watch_local_windows.h"
#include "frontend/windows/window_table.h"
#include "tests/frontend/support/demo_windows_support.h"

namespace {

class WatchLocalWindows : public DemoWindowsTest {
 protected:
  TWatchWindow* Watch() const { return AsWatchWindow(WindowOfKind(KindWatch)); }
  TLocalWindow* Local() const { return AsLocalWindow(WindowOfKind(KindLocal)); }
  // The value part of a command window's "? expression" answer, after
  // its "(type ) ".
  std::string Value(const std::string& expression) {
    const std::string out = CommandOutput("? " + expression);
    const size_t type = out.find(") ");
    return type == std::string::npos ? out : out.substr(type + 2, out.find('\n', type) - type - 2);
  }
};

TEST_F(WatchLocalWindows, InsAsksAgainForARefusedExpressionAndTheWatchFollowsAStep) {
  StartDemo({KindWatch});
  ASSERT_TRUE(Watch());
  Focus(Watch());
  QString statusWhenAskedAgain;
  Answer({TypeAndOk("combo101", "no_such_name"),
          [&](QDialog* d) {
            statusWhenAskedAgain = Frame()->StatusText();
            return TypeAndOk("combo101", "stats.count")(d);
          }});
  Watch()->InsertKey();
  Settle();
  EXPECT_EQ((QStringList{"ｳｫｯﾁ設定", "ｳｫｯﾁ設定"}), dialogsSeen) << "asked again after the refusal, not after the add";
  EXPECT_NE(statusWhenAskedAgain.toStdString().find("ｳｫｯﾁ登録できません"), std::string::npos)
      << statusWhenAskedAgain.toStdString();
  ASSERT_EQ(1, WatchCount);
  ASSERT_EQ(1u, Watch()->LineCount);
  EXPECT_NE(Row(Watch(), 0).find(" 1|"), std::string::npos) << Row(Watch(), 0);
  EXPECT_NE(Row(Watch(), 0).find("stats.count = " + Value("stats.count")), std::string::npos) << Row(Watch(), 0);
  // to the call of Fill, then over it: the count becomes 8
  TypeLine("P");
  TypeLine("P");
  Tick(2);
  EXPECT_EQ("8 (0x8)", Value("stats.count"));
  EXPECT_NE(Row(Watch(), 0).find("stats.count = " + Value("stats.count")), std::string::npos) << Row(Watch(), 0);
  SaveGrab(Frame(), "watch_after_step");
}

TEST_F(WatchLocalWindows, AStructureWatchExpandsIntoItsMembers) {
  StartDemo({KindWatch});
  TypeLine("P");
  TypeLine("P");
  TypeLine("W ?stats");
  Tick(2);
  ASSERT_TRUE(Watch());
  ASSERT_EQ(1u, Watch()->LineCount) << "the structure's own line";
  EXPECT_NE(Row(Watch(), 0).find(" 1|+"), std::string::npos) << Row(Watch(), 0);
  Focus(Watch());
  Watch()->ActivateLine(ActivateFromKeyboard, QPoint());  // Enter
  ASSERT_EQ(4u, Watch()->LineCount) << "count, sum and largest below it";
  EXPECT_NE(Row(Watch(), 0).find(" 1|-"), std::string::npos) << Row(Watch(), 0);
  EXPECT_NE(Row(Watch(), 1).find("count = " + Value("stats.count")), std::string::npos) << Row(Watch(), 1);
  EXPECT_NE(Row(Watch(), 2).find("sum = " + Value("stats.sum")), std::string::npos) << Row(Watch(), 2);
  EXPECT_NE(Row(Watch(), 3).find("largest = " + Value("stats.largest")), std::string::npos) << Row(Watch(), 3);
  // F6 on a member line: an Inspect window on that member, Esc back
  Watch()->CursorDown();
  Watch()->CursorDown();
  Watch()->KeyF6();
  Settle();
  ASSERT_EQ(1u, InspectWindowChain.size());
  TInsWindow* inspect = AsInspectWindow(InspectWindowChain.front());
  EXPECT_EQ("stats.sum", inspect->Expression());
  EXPECT_NE(Row(inspect, 0).find("stats.sum = " + Value("stats.sum")), std::string::npos) << Row(inspect, 0);
  EXPECT_EQ(Watch(), inspect->Opener());
  CloseInspectWindow();
  Settle();
  Watch()->CursorUp();
  // Ctrl+W on a member line watches that member; Del there beeps
  Watch()->Watch();
  Tick(2);
  EXPECT_EQ(2, WatchCount);
  Watch()->SavedTopLine = 0;
  Watch()->SavedCursorRow = 1;
  Watch()->Refresh(1);
  Row(Watch(), 1);  // the cursor line is drawn
  Watch()->DeleteKey();
  EXPECT_EQ(2, WatchCount) << "an element line is no entry";
  // F3 deletes every entry
  Watch()->KeyF3();
  EXPECT_EQ(0, WatchCount);
  EXPECT_EQ(0u, Watch()->LineCount);
  SaveGrab(Frame(), "watch_structure_expanded");
}

TEST_F(WatchLocalWindows, LocalWindowShowsTheCurrentFrameAfterEachStepAndAfterABackTrace) {
  StartDemo({KindLocal});
  ASSERT_TRUE(Local());
  // main's local at the call of Fill, then Fill's parameter and, once
  // the loop runs, its counter, step by step
  TypeLine("P");
  Tick(2);
  EXPECT_TRUE(Shows(Local(), "total = " + Value("total"))) << Row(Local(), 0);
  for (int step = 0; step < 3; ++step) {
    TypeLine("T");
    Tick(2);
    EXPECT_TRUE(Shows(Local(), "count = " + Value("count"))) << step << ": " << Row(Local(), 0);
    EXPECT_FALSE(Shows(Local(), "total")) << step;
    if (step >= 2) {
      EXPECT_TRUE(Shows(Local(), "i = " + Value("i"))) << step << ": " << Row(Local(), 1);
    }
  }
  // into Square: a back trace walks out to main and leaves the window on
  // the innermost frame's variables
  TypeLine("T");
  Tick(2);
  const std::string value = Value("value");
  EXPECT_TRUE(Shows(Local(), "value = " + value)) << Row(Local(), 0);
  TypeLine("K");
  Tick(2);
  Local()->Refresh(1);
  EXPECT_TRUE(Shows(Local(), "value = " + value)) << Row(Local(), 0);
  EXPECT_FALSE(Shows(Local(), "total")) << "not main's frame";
  EXPECT_FALSE(Shows(Local(), "count")) << "not Fill's frame";
  // F9 shows the locations
  Local()->KeyF9();
  EXPECT_TRUE(Shows(Local(), "[")) << Row(Local(), 0);
  Local()->KeyF9();
  SaveGrab(Frame(), "local_in_square");
}

}  // namespace

// Stopped on Fill's first instruction (a break point on it) the window
// lists its local i beside its parameter, as GDB's "info locals" does
// there; K's line keeps to the parameter.
TEST_F(WatchLocalWindows, LocalWindowListsTheLocalsAtAFunctionsFirstInstruction) {
  StartDemo({KindLocal});
  ASSERT_TRUE(Local());
  TypeLine("G Fill");
  Tick(2);
  ASSERT_EQ(2u, Local()->LineCount);
  EXPECT_TRUE(Shows(Local(), "count = " + Value("count"))) << Row(Local(), 0);
  EXPECT_TRUE(Shows(Local(), "i = " + Value("i"))) << Row(Local(), 1);
  EXPECT_NE(CommandOutput("K").find("Fill(count=8)"), std::string::npos) << CommandOutput("K");
  SaveGrab(Frame(), "local_at_fill_entry");
}

// Stopped in ring_push inlined into tick_isr (tests/fixtures/inlined,
// -O2): each group of scopes stands under the function or inlined
// function it belongs to, innermost first, so that ring_push's parameter v
// (74) and tick_isr's local v (37) are plainly two variables. F6 on
// tick_isr's v inspects that one; F6, Ctrl+W and Enter on a caption line
// do nothing but beep (F6, Ctrl+W).
TEST_F(WatchLocalWindows, InsideAnInlinedBodyEachFunctionsVariablesStandUnderItsName) {
  StartDemo({KindLocal});
  ASSERT_TRUE(Local());
  const char* program = "enclosing_v850e_O2.elf";
  for (const char* name : {program, "enclosing.c"})
    std::filesystem::copy_file(std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/inlined/" + name, dir + "/" + name);
  TypeLine(std::string("L ") + program);
  for (int i = 0; i < 5; ++i) TypeLine("G consume");
  Tick(2);
  // the call in ring_push's body: run there after a fresh load
  char call[32];
  std::snprintf(call, sizeof call, "G %X", RegisterFile.r[31] - 4);
  TypeLine(std::string("L ") + program);
  TypeLine(call);
  Tick(2);
  Local()->Refresh(1);
  const std::vector<std::string> expected = {"<ring_push> ｲﾝﾗｲﾝ", " +r = *00FF8014", "  v = 74 (0x4a)",
                                             "<tick_isr>",        "  n = 12 (0xc)",  "  v = 37 (0x25)"};
  ASSERT_EQ(expected.size(), Local()->LineCount);
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(expected[i], Row(Local(), static_cast<int>(i))) << i;
  Focus(Local());
  Settle();
  SaveGrab(Frame(), "local_inlined_groups");
  static int beeps = 0;
  const auto savedBeep = HostInterface.beep;
  HostInterface.beep = [] { ++beeps; };
  // the caption: nothing to inspect, watch or expand
  EXPECT_EQ(0, Local()->CommandState(CmInspect));
  EXPECT_EQ(0, Local()->CommandState(CmWatch));
  QTest::keyClick(Local()->View(), Qt::Key_F6);
  QTest::keyClick(Local()->View(), Qt::Key_W, Qt::ControlModifier);
  QTest::keyClick(Local()->View(), Qt::Key_Return);
  Settle();
  EXPECT_EQ(2, beeps);
  EXPECT_TRUE(InspectWindowChain.empty());
  EXPECT_EQ(0, WatchCount);
  EXPECT_EQ(expected.size(), Local()->LineCount);
  HostInterface.beep = savedBeep;
  // tick_isr's v: its own value in the Inspect window
  for (int i = 0; i < 5; ++i) QTest::keyClick(Local()->View(), Qt::Key_Down);
  EXPECT_EQ("  v = 37 (0x25)", Local()->CursorLineText());
  QTest::keyClick(Local()->View(), Qt::Key_F6);
  Settle();
  ASSERT_EQ(1u, InspectWindowChain.size());
  TInsWindow* inspect = AsInspectWindow(InspectWindowChain.front());
  EXPECT_EQ("tick_isr::v", inspect->Expression());
  EXPECT_NE(Row(inspect, 0).find("tick_isr::v = 37 (0x25)"), std::string::npos) << Row(inspect, 0);
  SaveGrab(Frame(), "local_inlined_outer_inspected");
}

// A caller that called from inside a body inlined into it: F6 on its Back
// Trace line shows the line that calls the outermost body (read_word's
// line 26, "unsigned w = be32(words[ctx->pos] + limit);"), and a name
// clicked there is read_word's, as the line reads it and as K shows the
// frame (limit=8): not the unit's static limit (3) that C's scope gives
// inside be32, whose body holds the call to consume.
TEST_F(WatchLocalWindows, ANameOnACallersLineOfAnInlinedCallIsTheCallersVariable) {
  StartDemo({KindLocal, KindBackTrace});
  const char* program = "enclosing_v850e_O2.elf";
  for (const char* name : {program, "enclosing.c"})
    std::filesystem::copy_file(std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/inlined/" + name, dir + "/" + name);
  TypeLine(std::string("L ") + program);
  TypeLine("G consume");  // called from be32, inlined into read_word
  Tick(2);
  TSubWindow* trace = qobject_cast<TSubWindow*>(WindowOfKind(KindBackTrace));
  ASSERT_TRUE(trace);
  trace->Refresh(1);
  ASSERT_NE(Row(trace, 1).find("read_word+"), std::string::npos) << Row(trace, 1);
  char frame[BacktraceLineSize + 1];
  GetBacktraceLine(frame, sizeof frame, 1);
  ASSERT_NE(std::string(frame).find("limit=8)"), std::string::npos) << frame;
  Focus(trace);
  QTest::keyClick(trace->View(), Qt::Key_Down);
  QTest::keyClick(trace->View(), Qt::Key_F6);
  Settle();
  Tick(12);  // the Back Trace window is back on top
  TKSWindow* code = qobject_cast<TKSWindow*>(ActiveCodeWindow);
  ASSERT_TRUE(code);
  int row = -1;
  size_t column = std::string::npos;
  const std::vector<std::string> lines = Rows(code);
  for (size_t r = 0; r < lines.size() && row < 0; ++r)
    if (lines[r].rfind("0026|", 0) == 0) row = static_cast<int>(r), column = lines[r].find("] + l");
  ASSERT_GE(row, 0) << "read_word's line of the call is shown";
  ASSERT_NE(std::string::npos, column) << lines[static_cast<size_t>(row)];
  column += 4;  // on limit's first letter
  QTest::mouseClick(code->View(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(code->CellWidth() * static_cast<int>(column) + code->CellWidth() / 2,
                           row * code->CellHeight() + code->CellHeight() / 2));
  Settle();
  QTest::keyClick(code->View(), Qt::Key_F6);
  Settle();
  Tick(2);
  ASSERT_EQ(1u, InspectWindowChain.size()) << Frame()->StatusText().toStdString();
  TInsWindow* inspect = AsInspectWindow(InspectWindowChain.back());
  ASSERT_TRUE(inspect);
  SaveGrab(Frame(), "callers_inlined_call_line_inspected");
  EXPECT_NE(Row(inspect, 0).find("limit = 8 (0x8)"), std::string::npos)
      << Row(inspect, 0) << ": read_word's parameter, not the static limit";
}

// pump_fill's loop calls pump_push, inlined (tests/fixtures/statements,
// -O2): each pass puts the PC inside the body, where pump_fill's variables
// stand under "<pump_fill>" below pump_push's own, and out again. The
// pointer p the user expanded stays expanded with it, on whichever line
// it stands (pump_fill::p inside the body), and the lines that took its
// place (the caption, pump_push's v) are not expanded in its stead.
TEST_F(WatchLocalWindows, AnExpandedVariableStaysExpandedInAndOutOfAnInlinedBody) {
  StartDemo({KindLocal});
  ASSERT_TRUE(Local());
  const char* program = "rows_v850e_O2.elf";
  for (const char* name : {program, "rows.c", "pump.c", "pump.h"})
    std::filesystem::copy_file(std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/statements/" + name, dir + "/" + name);
  TypeLine(std::string("L ") + program);
  TypeLine("G 1D6");  // pump_fill's p->count++, outside pump_push
  Tick(2);
  Local()->Refresh(1);
  ASSERT_EQ(" +p = *00FF8004", Row(Local(), 0));
  Focus(Local());
  QTest::keyClick(Local()->View(), Qt::Key_Home);
  QTest::keyClick(Local()->View(), Qt::Key_Return);
  Settle();
  ASSERT_EQ(" -p = *00FF8004", Row(Local(), 0));
  const std::string child = "   +[0] = @00FF8004 {ring= {";  // *p, its structure
  ASSERT_EQ(0u, Row(Local(), 1).rfind(child, 0)) << Row(Local(), 1);
  // one instruction on: inside pump_push's body
  TypeLine("T");
  Tick(2);
  Local()->Refresh(1);
  ASSERT_EQ("<pump_push> ｲﾝﾗｲﾝ", Row(Local(), 0));
  std::vector<std::string> rows = Rows(Local());
  SaveGrab(Frame(), "local_expanded_inside_inlined_body");
  size_t outer = 0;
  while (outer < rows.size() && rows[outer] != "<pump_fill>") ++outer;
  ASSERT_LT(outer + 2, rows.size());
  for (size_t i = 1; i < outer; ++i) EXPECT_EQ(std::string::npos, rows[i].find("[0]")) << i << ": " << rows[i];
  EXPECT_EQ(" -p = *00FF8004", rows[outer + 1]) << "pump_fill's p, expanded as before";
  EXPECT_EQ(outer + 1, Local()->CursorLine()) << "the cursor stays on pump_fill's p";
  EXPECT_EQ(" -p = *00FF8004", Local()->CursorLineText());
  EXPECT_EQ(0u, rows[outer + 2].rfind(child, 0)) << rows[outer + 2];
  // and out of the body again, at the same line of the next pass
  for (int i = 0; i < 6 && RegisterFile.pc != 0x1D6; ++i) TypeLine("T");
  ASSERT_EQ(0x1D6u, RegisterFile.pc);
  Tick(2);
  Local()->Refresh(1);
  EXPECT_EQ(" -p = *00FF8004", Row(Local(), 0));
  EXPECT_EQ(0u, Row(Local(), 1).rfind(child, 0)) << Row(Local(), 1);
  EXPECT_EQ(" -p = *00FF8004", Local()->CursorLineText());
  SaveGrab(Frame(), "local_expanded_after_inlined_body");
}

// What the Memory window's data dialog and the Register window change shows
// at once in the Watch and Local windows, without a command to refresh them.
TEST_F(WatchLocalWindows, WatchAndLocalFollowChangesMadeInTheMemoryAndRegisterWindows) {
  StartDemo({KindWatch, KindLocal, KindMemory, KindRegister});
  TypeLine("P");  // past main's prologue: total lies at the frame pointer r29
  TypeLine("W ?squares[0]");
  Tick(2);
  ASSERT_TRUE(Shows(Watch(), "squares[0] = 0")) << Row(Watch(), 0);
  // the Memory window writes 0x55 into squares[0]
  TMemoryWindow* memory = AsMemoryWindow(WindowOfKind(KindMemory));
  Focus(memory);
  ASSERT_TRUE(memory->SetMemoryAddress(0xFF8000, 0));
  Answer({[](QDialog* d) {
    TypeAndOk("combo102", "55")(d);
    return Cancel()(d);
  }});
  memory->EvChar('E');
  ASSERT_EQ(1, dialogsSeen.size());
  EXPECT_TRUE(Shows(Watch(), "squares[0] = 85")) << Row(Watch(), 0);
  // the Register window points r29 four bytes below squares[0] with its
  // dialog, then increments it back onto it: total reads 0x55 there
  auto* reg = static_cast<TRegWindow*>(WindowOfKind(KindRegister));
  Focus(reg);
  for (int line = 0; line < 29; ++line) QTest::keyClick(reg->View(), Qt::Key_Down);
  ASSERT_EQ(29u, reg->CursorLine());
  const std::string before = Row(Local(), 0);
  Answer({TypeAndOk("combo100", "0xFF7FFC")});
  reg->ChangeValue();
  EXPECT_NE(before, Row(Local(), 0)) << "the Local window read total again after the dialog";
  for (int step = 0; step < 4; ++step) reg->SetCursorRegister("+1", false);
  EXPECT_TRUE(Shows(Local(), "total = 85 (0x55)")) << Row(Local(), 0);
  SaveGrab(Frame(), "watch_local_after_memory_and_register_change");
}
