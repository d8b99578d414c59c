// Come (F7) and the break toggle (F9) on the code area's cursor row, in
// source and disassembly mode, against a compiled program; OPTION.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/codeview/code_area.h"
#include "core/codeview/pc_location.h"
#include "core/console/text_screen.h"
#include "core/program/load_driver.h"
#include "core/runtime/code_view_state.h"
#include "core/runtime/front_end_protocol.h"
#include "core/runtime/startup_options.h"
#include "core/target/target_run_state.h"
#include "debuginfo/loaders/dwarf_sections.h"
#include "debuginfo/source/source_reader.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/global_symbols.h"
#include "debuginfo/store/source_modules.h"
#include "tests/support/elf_sections.h"
#include "tests/support/source_run_test_support.h"

namespace {
constexpr u8 kF7 = 0x68, kF9 = 0x6A;
constexpr int kCodeRows = 12;

class CursorCommands : public runtest::SourceRunCore {
 protected:
  void TearDown() override {
    CaseSensitiveNames = 1;
    runtest::SourceRunCore::TearDown();
  }
  u32 AddressOfLine(u32 line) {
    u32 address = 0;
    EXPECT_EQ(static_cast<i32>(line), LineToAddress(CurrentSourceFile, line, &address)) << line;
    return address;
  }
  // The source row showing the line, -1 none.
  int RowOfLine(u32 line) {
    char number[8];
    std::snprintf(number, sizeof number, "%04u|", line);
    for (int r = 0; r < kCodeRows; ++r)
      if (driver.Row(r).rfind(number, 0) == 0) return r;
    return -1;
  }
  // The disassembly row of the address, -1 none.
  int RowOfAddress(u32 address) {
    for (int r = CodeAreaFirstRow(); r <= CodeAreaLastRow(); ++r)
      if (CodeRowKind[r] == CodeRowInstruction && CodeRowValue[r] == address) return r;
    return -1;
  }
  void PressOnRow(int row, u8 key) {
    ASSERT_GE(row, 0);
    CodeViewFocus = 1;
    CodeViewCursorRow = row;
    driver.SendKey(0, key, 0);
    for (int i = 0; i < 100000 && driver.WaitState() == WaitBusy; ++i) driver.SendKey(0);
  }
};

TEST_F(CursorCommands, SourceModeF9TogglesTheLinesBreakAndF7RunsToTheLine) {
  LoadProbeToMain();
  const u32 line71 = AddressOfLine(71);
  int row = RowOfLine(71);
  PressOnRow(row, kF9);
  ASSERT_EQ(1, BreakCount);
  EXPECT_EQ(line71, BreakTable[0].address);
  EXPECT_EQ(kBreakRowAttribute, driver.Attribute(10, RowOfLine(71)));
  PressOnRow(RowOfLine(71), kF9);
  EXPECT_EQ(0, BreakCount);
  EXPECT_EQ(7, driver.Attribute(10, RowOfLine(71)));
  // A line without code of its own takes no break point.
  PressOnRow(RowOfLine(69), kF9);
  EXPECT_EQ(0, BreakCount);
  // Come: runs to the cursor's line and shows the stop there.
  PressOnRow(RowOfLine(70), kF7);
  EXPECT_EQ(AddressOfLine(70), ProgramCounter);
  EXPECT_EQ(kPcRowAttribute, driver.Attribute(10, RowOfLine(70)));
  EXPECT_EQ(0, BreakCount);  // the stop address was a temporary break
}

TEST_F(CursorCommands, DisassemblyModeF9AndF7OnInstructionRows) {
  LoadProbeToMain();
  SourceStepMode = 0;
  driver.RunInCore([] { ShowPcLocation(); });
  ASSERT_EQ(1, CodeViewMode);
  const u32 target = AddressOfLine(68);
  PressOnRow(RowOfAddress(target), kF9);
  ASSERT_EQ(1, BreakCount);
  EXPECT_EQ(target, BreakTable[0].address);
  PressOnRow(RowOfAddress(target), kF9);
  EXPECT_EQ(0, BreakCount);
  PressOnRow(RowOfAddress(target), kF7);
  EXPECT_EQ(target, ProgramCounter);
  // A label row has no address to run to or break at.
  for (int r = CodeAreaFirstRow(); r <= CodeAreaLastRow(); ++r) {
    if (CodeRowKind[r] != CodeRowInstruction) {
      PressOnRow(r, kF9);
      EXPECT_EQ(0, BreakCount);
      break;
    }
  }
}

// F9 changes no break point while the target runs, as BP and Come refuse.
TEST_F(CursorCommands, F9IsRefusedWhileTheTargetRuns) {
  LoadHandProgram(runtest::B);
  driver.RunInCore([] { ShowPcLocation(); });
  StartEndlessRun();
  ASSERT_TRUE(TargetRunState & 1);
  PressOnRow(CodeAreaFirstRow(), kF9);
  EXPECT_EQ(0, BreakCount);
  EndEndlessRun();
  PressOnRow(RowOfAddress(runtest::B + 2), kF9);
  EXPECT_EQ(1, BreakCount);
}

TEST_F(CursorCommands, OptionSetsTheCaseDistinctionOfNames) {
  constexpr char kBadData[] = " データ指定が誤りです";
  const struct {
    const char* line;
    u16 before, after;
    const char* output;
  } cases[] = {
      {"OPTION OFF", 1, 0, ""},     {"OPTION ON", 0, 1, ""},       {"OPTION  off , 1", 1, 0, ""},
      {"OPTION ON,2", 0, 1, ""},    {"OPTION , 1", 0, 0, ""},      {"OPTION ,ON", 1, 1, ""},
      {"OPTION", 1, 1, kBadData},   {"OPTION 1", 0, 0, kBadData},  {"OPTION ONE", 1, 1, kBadData},
  };
  for (const auto& c : cases) {
    CaseSensitiveNames = c.before;
    EXPECT_EQ(c.output, Command(c.line)) << c.line;
    EXPECT_EQ(c.after, CaseSensitiveNames) << c.line;
  }
}

}  // namespace
