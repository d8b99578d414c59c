// The code area in disassembly mode through the headless driver against the
// simulated target running a compiled program: the rows around the PC, the
// PC and break fills, the cursor with the one-row scroll and the backward
// scan, the jump history and the other-window question of a stop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/codeview/code_area.h"
#include "core/runtime/code_view_state.h"
#include "core/codeview/pc_location.h"
#include "core/codeview/jump_history.h"
#include "core/codeview/code_area_cursor.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/global_symbols.h"
#include "tests/support/run_test_support.h"

namespace {

constexpr int kCodeRows = 12;  // the driver's code area

class CodeArea : public runtest::RunCore {
 protected:
  void SetUp() override {
    runtest::RunCore::SetUp();
    LoadFixture("sort_v850e_O0.elf");
    for (const auto& [name, value] : image.symbols)
      if (!name.empty() && name[0] == '_') AddSymbolSorted(name.c_str(), value, 0);
    main_ = Symbol("_main");
  }
  void TearDown() override {
    ResetDebugInfoStore();
    runtest::RunCore::TearDown();
  }

  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (int r = 0; r < kCodeRows; ++r) rows.push_back(driver.Row(r));
    return rows;
  }
  std::string Dump() {
    std::string s;
    for (int r = 0; r < kCodeRows; ++r) s += std::to_string(r) + ": [" + driver.Row(r) + "] " + std::to_string(driver.Attribute(0, r)) + "\n";
    return s;
  }
  u32 main_ = 0;
};

// The row text as the code area shows it: tab stops count from column 5.
std::string ExpandTabs(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != '\t') {
      out += c;
      continue;
    }
    do out += ' ';
    while (out.size() <= 5 || (out.size() - 5) % 8 != 0);
  }
  return out;
}

// The PC fill covers the whole row; other rows keep attribute 7 or the
// break fill.
u8 RowAttribute(HeadlessDriver& driver, int row) {
  const u8 a = driver.Attribute(0, row);
  return driver.Attribute(60, row) == a ? a : 0xEE;  // 0xEE: a row filled only in part
}

TEST_F(CodeArea, RowsAroundThePcShowLabelsAndInstructions) {
  ProgramCounter = main_;
  Command("U .");
  const std::vector<std::string> rows = Rows();
  EXPECT_EQ("_main:", rows[0]);
  EXPECT_EQ("000004BC 1A58        ADD     -8,r3", rows[1]);
  EXPECT_EQ("000004C6 1E03FFD0    ADDI    -30,r3,r3", rows[4]);
  EXPECT_EQ("000004DC 1DB5        BR      512", rows[10]);
  EXPECT_EQ("000004DE 501D        MOV     r29,r10", rows[11]);
  EXPECT_EQ(kPcRowAttribute, RowAttribute(driver, 1));
  for (int r : {2, 11}) EXPECT_EQ(7, RowAttribute(driver, r)) << r;
  // The label's name is highlighted, the rest of its row is not.
  EXPECT_NE(7, driver.Attribute(0, 0));
  EXPECT_EQ(7, driver.Attribute(60, 0));
  EXPECT_EQ(main_, CodeViewAddress);
  EXPECT_EQ(1, CodeViewMode);
  EXPECT_EQ("_main", driver.titles.empty() ? "" : driver.titles.back());
  // The row texts the code windows pull are the rows as drawn.
  char text[1024];
  for (int r = 0; r < kCodeRows; ++r) {
    ASSERT_NE(0xFFFFu, GetCodeViewLineText(text, r)) << r;
    EXPECT_EQ(rows[r], ExpandTabs(text)) << r;
  }
  EXPECT_EQ(0xFFFFu, GetCodeViewLineText(text, kCodeRows));
  EXPECT_EQ(0xFFFFu, GetCodeViewLineText(text, -1));
}

// Start-up puts the area into disassembly mode and draws it from the PC,
// so the code-view commands work before the first stop. (A plain V850:
// its erased ROM's halfwords are one instruction each.)
class StartupCodeArea : public runtest::RunCore {
 protected:
  std::map<std::string, std::string> Settings() override { return {{"ZYN4W32_CORE", "V850"}}; }
};

TEST_F(StartupCodeArea, IsDrawnFromThePcInDisassemblyMode) {
  EXPECT_EQ(1, CodeViewMode);
  EXPECT_EQ("00000000", driver.Row(0).substr(0, 8)) << driver.Row(0);
  EXPECT_EQ("00000002", driver.Row(1).substr(0, 8)) << driver.Row(1);
  EXPECT_EQ(kPcRowAttribute, driver.Attribute(0, 0));
  EXPECT_EQ("", Command("UPUSH 100"));
  EXPECT_EQ("00000100", driver.Row(0).substr(0, 8));
  EXPECT_EQ("", Command("UPOP"));
  EXPECT_EQ("00000000", driver.Row(0).substr(0, 8));
}

TEST_F(CodeArea, TheFirstStopDrawsTheAreaEvenWithThePcAtZero) {
  // Nothing was drawn yet (start-up drew the area, a restart forgets it):
  // the empty row records must not pass for rows showing address 0.
  ProgramCounter = 0;
  driver.RunInCore([] {
    CodeRowsDrawnLast = -1;
    for (u32& value : CodeRowValue) value = 0;
    for (u8& kind : CodeRowKind) kind = CodeRowInstruction;
    CodeViewAddress = 0;
    ShowPcLocation();
  });
  EXPECT_EQ(1, CodeViewMode);
  EXPECT_EQ("_start:", driver.Row(0));
  EXPECT_EQ("00000000", driver.Row(1).substr(0, 8));
  EXPECT_EQ(kPcRowAttribute, RowAttribute(driver, 1));
}

TEST_F(CodeArea, TraceMovesOnlyTheHighlightWhileThePcStaysInView) {
  ProgramCounter = main_;
  Command("U .");
  const std::vector<std::string> before = Rows();
  driver.requests.clear();
  Command("T");
  EXPECT_EQ(0x4BEu, ProgramCounter);
  EXPECT_EQ(before, Rows());
  EXPECT_EQ(7, RowAttribute(driver, 1));
  EXPECT_EQ(kPcRowAttribute, RowAttribute(driver, 2));
  EXPECT_EQ(main_, CodeViewAddress);  // the view still starts at the label
  // The stop asked whether the location belongs in the other code window.
  bool asked = false;
  for (const auto& r : driver.requests) {
    EXPECT_NE(RequestSwitchCodeWindow, r.code);
    if (r.code == RequestLineVisible) {
      asked = true;
      EXPECT_EQ(0u, r.params.lineVisible.otherFile);
      EXPECT_EQ(0x4BEu, r.params.lineVisible.pc);
    }
  }
  EXPECT_TRUE(asked);
  // Eight more steps reach the branch on row 10; the branch leaves the
  // area and the area is drawn from the PC.
  for (int i = 0; i < 8; ++i) Command("T");
  EXPECT_EQ(kPcRowAttribute, RowAttribute(driver, 10));
  EXPECT_EQ(before, Rows());
  Command("T");
  EXPECT_EQ(0x512u, ProgramCounter);
  EXPECT_EQ(0x512u, CodeViewAddress);
  EXPECT_EQ("00000512", driver.Row(0).substr(0, 8));
  EXPECT_EQ(kPcRowAttribute, RowAttribute(driver, 0));
  for (int r = 1; r < kCodeRows; ++r) EXPECT_EQ(7, RowAttribute(driver, r)) << r;
}

TEST_F(CodeArea, OtherWindowAnswerRedrawsFromThePcAfterRequest8) {
  ProgramCounter = main_;
  Command("U .");
  driver.answer = [](u16 code, RequestParams& p) {
    if (code != RequestLineVisible) return false;
    p.lineVisible.answer = 1;
    return true;
  };
  driver.requests.clear();
  Command("T");
  std::vector<u16> codes;
  for (const auto& r : driver.requests)
    if (r.code == RequestLineVisible || r.code == RequestSwitchCodeWindow) codes.push_back(r.code);
  EXPECT_EQ((std::vector<u16>{RequestLineVisible, RequestSwitchCodeWindow}), codes);
  // Although the PC stood on row 2, the other window's view is drawn from it.
  EXPECT_EQ("000004BE FF630005    ST.W    r31,4[r3]", driver.Row(0));
  EXPECT_EQ(kPcRowAttribute, RowAttribute(driver, 0));
  EXPECT_EQ(0x4BEu, CodeViewAddress);
}

TEST_F(CodeArea, BreakRowsAreFilledAndThePcFillRestoresThem) {
  ProgramCounter = main_;
  Command("U .");
  EXPECT_EQ("", Command("BP 4C6"));
  EXPECT_EQ(kBreakRowAttribute, RowAttribute(driver, 4));
  EXPECT_EQ(kPcRowAttribute, RowAttribute(driver, 1));
  Command("T");
  Command("T");
  EXPECT_EQ(0x4C2u, ProgramCounter);
  EXPECT_EQ(kBreakRowAttribute, RowAttribute(driver, 4));
  EXPECT_EQ(kPcRowAttribute, RowAttribute(driver, 3));
  auto stopAt = [this](u32 pc) {
    driver.RunInCore([pc] {
      ProgramCounter = pc;
      CodeViewAddress = pc;
      ShowPcLocation();
    });
  };
  stopAt(0x4C6);
  EXPECT_EQ(kPcRowAttribute, RowAttribute(driver, 4));  // the PC fill wins
  EXPECT_EQ(7, RowAttribute(driver, 3));
  stopAt(0x4CA);  // the row gets its break fill back
  EXPECT_EQ(kBreakRowAttribute, RowAttribute(driver, 4));
  EXPECT_EQ(kPcRowAttribute, RowAttribute(driver, 5));
  // Only enabled rows are filled; the redraw keeps the PC fill.
  Command("BD 1");
  EXPECT_EQ(7, RowAttribute(driver, 4));
  Command("BE 1");
  EXPECT_EQ(kBreakRowAttribute, RowAttribute(driver, 4));
  Command("BC 1");
  EXPECT_EQ(7, RowAttribute(driver, 4));
  EXPECT_EQ(kPcRowAttribute, RowAttribute(driver, 5));
}

class CodeAreaCursor : public CodeArea {
 protected:
  void Key(int slot) {
    driver.RunInCore([slot] { RunCursorCommandKey(slot, false, false); });
  }
  std::vector<HeadlessDriver::Request> ScrollRequests() {
    std::vector<HeadlessDriver::Request> out;
    for (const auto& r : driver.requests)
      if (r.code == RequestScroll) out.push_back(r);
    return out;
  }
};

TEST_F(CodeAreaCursor, LineKeysMoveTheCursorAndScrollAtTheEdges) {
  ProgramCounter = main_;
  Command("U .");
  const std::vector<std::string> before = Rows();
  CodeViewFocus = 1;
  CodeViewCursorRow = 0;
  driver.requests.clear();
  for (int i = 0; i < kCodeRows - 1; ++i) Key(25);
  EXPECT_EQ(kCodeRows - 1, CodeViewCursorRow);
  EXPECT_TRUE(ScrollRequests().empty());
  EXPECT_EQ(before, Rows());
  // At the last row the area scrolls one row forward.
  Key(25);
  EXPECT_EQ(kCodeRows - 1, CodeViewCursorRow);
  ASSERT_EQ(1u, ScrollRequests().size());
  const ScrollRequest s = ScrollRequests()[0].params.scroll;
  EXPECT_EQ(1u, s.codeArea);
  EXPECT_EQ(0u, s.oldTop);
  EXPECT_EQ(1u, s.newTop);
  EXPECT_EQ(static_cast<u32>(kCodeRows - 1), s.lastRow);
  std::vector<std::string> after = Rows();
  EXPECT_EQ(std::vector<std::string>(before.begin() + 1, before.end()), std::vector<std::string>(after.begin(), after.end() - 1));
  EXPECT_EQ("000004E0 300A        MOV     r10,r6", after.back());
  EXPECT_EQ(main_, CodeViewAddress);  // the first row is now main's first instruction
  EXPECT_EQ(kPcRowAttribute, RowAttribute(driver, 0));  // the PC fill moved with its row
  char text[1024];
  GetCodeViewLineText(text, kCodeRows - 1);
  EXPECT_EQ(after.back(), ExpandTabs(text));
  // Back up to the first row, then one more: the backward scan puts main's
  // label above its first instruction.
  for (int i = 0; i < kCodeRows - 1; ++i) Key(18);
  EXPECT_EQ(0, CodeViewCursorRow);
  EXPECT_EQ(1u, ScrollRequests().size());
  Key(18);
  EXPECT_EQ(before, Rows());
  EXPECT_EQ(2u, ScrollRequests().size());
  EXPECT_EQ(1u, ScrollRequests()[1].params.scroll.oldTop);
  EXPECT_EQ(0u, ScrollRequests()[1].params.scroll.newTop);
  // Above the label comes the last instruction of the function before.
  Key(18);
  EXPECT_EQ("000004BA 007F        JMP     [r31]", driver.Row(0));
  EXPECT_EQ("_main:", driver.Row(1));
  EXPECT_EQ(0x4BAu, CodeViewAddress);
}

TEST_F(CodeAreaCursor, KeysAndScrollBarCommandsOfTheCodeWindow) {
  ProgramCounter = main_;
  Command("U .");
  const std::vector<std::string> before = Rows();
  CodeViewFocus = 1;
  CodeViewCursorRow = kCodeRows - 2;
  CodeViewCursorColumn = 0;
  driver.SendKey(0x18, 0, 0x10);  // ^X: line down
  EXPECT_EQ(kCodeRows - 1, CodeViewCursorRow);
  driver.SendKey(0x18, 0, 0x10);
  EXPECT_EQ(before[1], driver.Row(0));
  // The block cursor sits on the cursor row's first cell: only that cell
  // has its attribute nibbles swapped, none left behind by the scroll.
  EXPECT_EQ(0x70, driver.Attribute(0, kCodeRows - 1));
  for (int r = 0; r < kCodeRows - 1; ++r) EXPECT_NE(0x70, driver.Attribute(0, r)) << r;
  driver.SendKey(0x05, 0, 0x10);  // ^E: line up
  EXPECT_EQ(kCodeRows - 2, CodeViewCursorRow);
  // The scroll bar's line up and down scroll the code area from a code
  // window (kind 12); the cursor row stays.
  driver.SendInternal(0x8004, 0, 12);
  EXPECT_EQ(before, Rows());
  EXPECT_EQ(kCodeRows - 2, CodeViewCursorRow);
  driver.SendInternal(0x8002, 0, 12);
  EXPECT_EQ(before[1], driver.Row(0));
  driver.SendInternal(0x8003, 0, 12);
  driver.SendInternal(0x8001, 0, 12);
  EXPECT_EQ(before[1], driver.Row(0));
  // From the command window they scroll the command area.
  driver.SendInternal(0x8004, 0, 11);
  EXPECT_EQ(before[1], driver.Row(0));
}

TEST_F(CodeAreaCursor, TitleNamesTheSymbolAtTheCursorRow) {
  ProgramCounter = main_;
  Command("U .");
  CodeViewFocus = 1;
  CodeViewCursorRow = 0;
  driver.titles.clear();
  Key(25);  // row 1: main's first instruction, where the symbol starts
  Key(25);  // row 2: no symbol starts there
  EXPECT_EQ((std::vector<std::string>{"_main", ""}), driver.titles);
}

TEST_F(CodeAreaCursor, DisassemblyViewStepsByInstruction) {
  // A view in source mode steps by line; showing disassembly switches the
  // steps to instructions.
  CodeViewMode = 2;
  SourceStepMode = 2;
  ProgramCounter = main_;
  Command("U .");
  EXPECT_EQ(1, CodeViewMode);
  EXPECT_EQ(0, SourceStepMode);
  Command("T");
  EXPECT_EQ(main_ + 2, ProgramCounter);
}

TEST_F(CodeAreaCursor, PagesDownAndBackUpToTheSameRows) {
  ProgramCounter = main_ + 0x22;
  Command("U 0x4DE");
  const std::vector<std::string> before = Rows();
  CodeViewFocus = 1;
  Key(17);
  EXPECT_EQ(before.back(), driver.Row(0));  // one row stays in view
  EXPECT_NE(before, Rows());
  Key(16);
  EXPECT_EQ(before, Rows());
  EXPECT_EQ(0x4DEu, CodeViewAddress);
}

TEST_F(CodeAreaCursor, ScrollingUpFromAddressZeroKeepsAddressZero) {
  Command("U 0");
  EXPECT_EQ("_start:", driver.Row(0));
  const std::vector<std::string> before = Rows();
  CodeViewFocus = 1;
  CodeViewCursorRow = 0;
  driver.requests.clear();
  Key(18);
  Key(16);
  EXPECT_EQ(before, Rows());
  EXPECT_EQ(0u, CodeViewAddress);
  EXPECT_TRUE(ScrollRequests().empty());
}

TEST_F(CodeAreaCursor, JumpHistoryGoesBackAndForthWithTheJumpFill) {
  const u32 places[] = {Symbol("_Swap"), Symbol("_QuickSort"), Symbol("_BubbleSort")};
  for (u32 pc : places)
    driver.RunInCore([pc] {
      ProgramCounter = pc;
      CodeViewAddress = pc;
      ShowPcLocation();
    });
  EXPECT_EQ("_BubbleSort:", driver.Row(0));
  CodeViewFocus = 1;
  Key(69);  // older
  EXPECT_EQ("_QuickSort:", driver.Row(0));
  EXPECT_EQ(kJumpRowAttribute, RowAttribute(driver, 1));  // where the PC stood then
  Key(69);
  EXPECT_EQ("_Swap:", driver.Row(0));
  EXPECT_EQ(kJumpRowAttribute, RowAttribute(driver, 1));
  EXPECT_EQ(2, JumpHistoryPosition);
  bool moved = true;
  driver.RunInCore([&] { moved = MoveInJumpHistory(1); });
  EXPECT_FALSE(moved);  // the list ends
  EXPECT_EQ("_Swap:", driver.Row(0));
  Key(68);  // newer
  Key(68);
  EXPECT_EQ("_BubbleSort:", driver.Row(0));
  EXPECT_EQ(0, JumpHistoryPosition);
  EXPECT_EQ(kPcRowAttribute, RowAttribute(driver, 1));  // the newest entry shows no jump fill
  driver.RunInCore([&] { moved = MoveInJumpHistory(-1); });
  EXPECT_FALSE(moved);
}

TEST_F(CodeAreaCursor, ThirtyOneStepsBackReachTheOldestEntry) {
  driver.RunInCore([] {
    for (u32 i = 0; i < 40; ++i) {
      ProgramCounter = 0x100 + 0x40 * i;
      CodeViewAddress = ProgramCounter;
      ShowPcLocation();
    }
  });
  int steps = 0;
  driver.RunInCore([&] {
    while (MoveInJumpHistory(1)) ++steps;
  });
  EXPECT_EQ(JumpHistorySize - 1, steps);
  EXPECT_EQ(0x100u + 0x40 * (40 - JumpHistorySize), CodeViewAddress);
  EXPECT_EQ(1, CodeViewMode);
  EXPECT_EQ(0, SourceStepMode);
}

TEST_F(CodeAreaCursor, TheRowFilledWhenThePcStoodOnRowZeroIsRemembered) {
  // The PC fill on row 0 (no label there) is kept in the history as well.
  for (u32 pc : {0x4BEu, 0x4C2u + 0x40})
    driver.RunInCore([pc] {
      ProgramCounter = pc;
      CodeViewAddress = pc;
      ShowPcLocation();
    });
  Key(69);
  EXPECT_EQ("000004BE", driver.Row(0).substr(0, 8));
  EXPECT_EQ(kJumpRowAttribute, RowAttribute(driver, 0));
}

// 0x542 follows the 48-bit MOV at 0x53C.
TEST_F(CodeAreaCursor, BackwardScanLandsTheOldFirstRowNRowsDown) {
  Command("U 0x542");
  const u32 first = CodeRowValue[0];
  const u8 kind = CodeRowKind[0];
  for (int n : {1, 3, 7, 11}) {
    Command("U 0x542");
    u8 state = 0;
    driver.RunInCore([&] {
      state = FindAddressRowsAbove(n);
      DrawDisassembly(state);
    });
    EXPECT_EQ(first, CodeRowValue[n]) << n;
    EXPECT_EQ(kind, CodeRowKind[n]) << n;
  }
}

TEST_F(CodeAreaCursor, BackwardScanStaysBoundedForAnyRowCount) {
  // Far more rows than the screen holds: the scan keeps one entry per
  // screen row and answers within reach of the first row.
  for (int n : {160, 1000, 1 << 30}) {
    Command("U 0x7F0");
    u32 address = 0xFFFFFFFF;
    driver.RunInCore([&] {
      FindAddressRowsAbove(n);
      address = CodeViewAddress;
    });
    EXPECT_LT(address, 0x7F0u) << n;
    EXPECT_GE(address, 0x7F0u - 8u * 160u - 64u) << n;
  }
  // Near address 0 there are not enough rows: the answer is address 0.
  Command("U 8");
  u8 state = 9;
  u32 address = 1;
  driver.RunInCore([&] {
    state = FindAddressRowsAbove(50);
    address = CodeViewAddress;
  });
  EXPECT_EQ(0u, address);
  EXPECT_EQ(0, state);
}

}  // namespace
