// Source mode end to end against a compiled program with its line tables:
// the code area shows source lines with their numbers and the PC's line,
// T and P step by source line into and over calls, F3 switches the view,
// the mixed listing shows the source rows, and Shift-JIS text reaches the
// screen unchanged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/codeview/code_area.h"
#include "core/codeview/code_view_state.h"
#include "core/codeview/source_view.h"
#include "core/commands/executor_hooks.h"
#include "core/keys/key_command_seam.h"
#include "core/runtime/startup_options.h"
#include "debuginfo/loaders/dwarf_sections.h"
#include "debuginfo/loaders/load_driver.h"
#include "debuginfo/source/source_file_search.h"
#include "debuginfo/source/source_reader.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/global_symbols.h"
#include "debuginfo/store/source_modules.h"
#include "tests/support/elf_sections.h"
#include "tests/support/run_test_support.h"

namespace {
constexpr int kCodeRows = 12;

class SourceView : public runtest::RunCore {
 protected:
  void SetUp() override {
    runtest::RunCore::SetUp();
    ResetSourceReader();
  }
  void TearDown() override {
    ResetSourceReader();
    ResetDwarf2Sections();
    ResetDebugInfoStore();
    SourceStepMode = 0;
    ObjectKind = 16;
    LoadFileName[0] = 0;
    runtest::RunCore::TearDown();
  }
  // The program loaded as "L" loads it ("-XC"); the test reads its
  // symbols' addresses from the file itself.
  void LoadProgram(const std::string& elf) {
    std::string error;
    ASSERT_TRUE(image.LoadFile(FixturePath("dwarf/" + elf), &error)) << error;
    ObjectKind = 1;
    Command("L " + FixturePath("dwarf/" + elf));
    ASSERT_EQ(0u, LoadResult);
    ASSERT_GT(ModuleCount, 0);
    EXPECT_EQ(2, SourceStepMode);
  }
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (int r = 0; r < kCodeRows; ++r) rows.push_back(driver.Row(r));
    return rows;
  }
  // The row of the PC fill, -1 none.
  int PcRow() {
    for (int r = 0; r < kCodeRows; ++r)
      if (driver.Attribute(10, r) == kPcRowAttribute) return r;
    return -1;
  }
  // The line the PC fill marks, from its row's line number.
  u32 PcLine() {
    const int row = PcRow();
    return row < 0 ? 0 : static_cast<u32>(std::stoul(driver.Row(row).substr(0, 4)));
  }
  u32 LineOf(u32 address) {
    u32 line = 0;
    return AddressToLine(address, &line) ? line : 0;
  }
};

TEST_F(SourceView, TheStopShowsTheSourceAroundThePcLine) {
  LoadProgram("probe_v850_O0.elf");
  ProgramCounter = Symbol("_main");
  SourceStepMode = 2;
  driver.RunInCore([] { ShowPcLocation(); });
  EXPECT_EQ(2, CodeViewMode);
  const std::vector<std::string> rows = Rows();
  EXPECT_EQ("0066|int main(void) {", rows[PcRow()]);
  EXPECT_EQ(kCodeRows / 3, PcRow());  // the line stands a third down the area
  EXPECT_EQ("0067|  int sum = 0;", rows[PcRow() + 1]);
  EXPECT_EQ(3, driver.Attribute(0, 0));  // the line number's attribute
}

TEST_F(SourceView, TraceAndStepGoLineByLineIntoAndOverCalls) {
  LoadProgram("probe_v850_O0.elf");
  // The first source step after a load runs to main.
  ASSERT_NE(0u, MainSymbolIndex);
  Command("T");
  EXPECT_EQ(Symbol("_main"), ProgramCounter);
  EXPECT_EQ(66u, PcLine());
  std::vector<u32> over;
  for (int i = 0; i < 7; ++i) {
    Command("P");
    over.push_back(LineOf(ProgramCounter));
    EXPECT_EQ(over.back(), PcLine());
  }
  // int sum = 0; product = 1; for; sum = Accumulate (stepped over, though
  // V850 code calls it through "jmp [r10]"); product *= i; ++i with the
  // test (one line entry); the loop's body again.
  EXPECT_EQ((std::vector<u32>{67, 68, 70, 71, 72, 70, 71}), over);
  Command("T");  // into Accumulate
  EXPECT_EQ(57u, LineOf(ProgramCounter));
  EXPECT_EQ(57u, PcLine());
  std::vector<u32> into;
  for (int i = 0; i < 5; ++i) {
    Command("T");
    into.push_back(LineOf(ProgramCounter));
  }
  EXPECT_EQ((std::vector<u32>{58, 60, 61, 63, 64}), into);
  Command("T");  // the return lands inside line 71, which is finished
  EXPECT_EQ(72u, LineOf(ProgramCounter));
}

TEST_F(SourceView, F3SwitchesBetweenSourceAndDisassemblyAtThePc) {
  LoadProgram("probe_v850_O0.elf");
  ProgramCounter = Symbol("_Accumulate");
  SourceStepMode = 2;
  driver.RunInCore([] { ShowPcLocation(); });
  ASSERT_EQ(2, CodeViewMode);
  CodeViewFocus = 1;
  driver.SendKey(0, 0x64);  // F3
  EXPECT_EQ(1, CodeViewMode);
  EXPECT_EQ(0, SourceStepMode);  // T and P now step by instruction
  const std::vector<std::string> rows = Rows();
  EXPECT_EQ("Accumulate:", rows[0]);
  EXPECT_EQ("PROBE.C:0057:int Accumulate(int a, int b) {", rows[1]);
  driver.SendKey(0, 0x64);
  EXPECT_EQ(2, CodeViewMode);
  EXPECT_EQ(2, SourceStepMode);
  EXPECT_EQ(57u, PcLine());
}

TEST_F(SourceView, MixedListingShowsTheSourceRowsOfItsAddresses) {
  LoadProgram("probe_v850_O0.elf");
  const u32 accumulate = Symbol("_Accumulate");
  char command[64];
  std::snprintf(command, sizeof command, "UX %X,%X", accumulate, accumulate + 8);
  const std::string out = Command(command);
  EXPECT_EQ(0u, out.find("Accumulate:\nint Accumulate(int a, int b) {\n")) << out;
}

TEST_F(SourceView, ShiftJisSourcesShowTheirJapaneseText) {
  LoadProgram("lines_v850.elf");
  ProgramCounter = Symbol("_Twice");
  SourceStepMode = 2;
  driver.RunInCore([] { ShowPcLocation(); });
  ASSERT_EQ(2, CodeViewMode);
  bool found = false;
  for (const std::string& row : Rows()) found = found || row == "0005|/* 値を二倍にする */";
  EXPECT_TRUE(found);
  const int row = PcRow();
  ASSERT_GE(row, 0);
  EXPECT_EQ("0006|int Twice(int v) {", driver.Row(row));
}

TEST_F(SourceView, LinesBeyond32767AreShownAndStepped) {
  LoadProgram("lines_v850.elf");
  ProgramCounter = Symbol("_FarAway");
  SourceStepMode = 2;
  driver.RunInCore([] { ShowPcLocation(); });
  ASSERT_EQ(2, CodeViewMode);
  EXPECT_EQ(33003u, LineOf(ProgramCounter));
  EXPECT_EQ("3003|int FarAway(int v) {", driver.Row(PcRow()));  // four digits shown
  MainSymbolIndex = 0;  // not the first step after the load: no run to main
  Command("T");
  EXPECT_EQ(33004u, LineOf(ProgramCounter));
}
}  // namespace
