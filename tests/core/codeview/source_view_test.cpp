// Source mode end to end against a compiled program with its line tables:
// the code area shows source lines with their numbers and the PC's line,
// T and P step by source line into and over calls, F3 switches the view,
// the mixed listing shows the source rows, and Shift-JIS text reaches the
// screen unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/codeview/code_area.h"
#include "core/runtime/code_view_state.h"
#include "core/codeview/source_view.h"
#include "core/codeview/pc_location.h"
#include "core/runtime/startup_options.h"
#include "debuginfo/loaders/dwarf_sections.h"
#include "core/program/load_driver.h"
#include "debuginfo/source/source_file_search.h"
#include "debuginfo/source/source_reader.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/global_symbols.h"
#include "debuginfo/store/source_modules.h"
#include "tests/support/elf_sections.h"
#include "tests/support/source_run_test_support.h"

namespace {
constexpr int kCodeRows = 12;

class SourceView : public runtest::SourceRunCore {
 protected:
  void TearDown() override {
    SourceDirList = nullptr;
    runtest::SourceRunCore::TearDown();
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

// A source written with CR line ends (GCC counts each CR as a line, so
// the line table's numbers are CR lines): the code area, V and the mixed
// listing show the lines the program's numbers name.
TEST_F(SourceView, SourcesWithCrLineEndsShowTheLinesTheProgramNames) {
  std::ifstream in(FixturePath("dwarf/probe.c"), std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(std::string::npos, text.find('\r'));
  std::replace(text.begin(), text.end(), '\n', '\r');
  WriteFile("probe.c", text);
  std::filesystem::copy_file(FixturePath("dwarf/probe_v850_O0.elf"), directory_ + "/probe_v850_O0.elf");
  std::string error;
  ASSERT_TRUE(image.LoadFile(FixturePath("dwarf/probe_v850_O0.elf"), &error)) << error;
  ObjectKind = 1;
  Command("L " + directory_ + "/probe_v850_O0.elf");
  ASSERT_EQ(0u, LoadResult);
  EXPECT_EQ("", Command("V probe.c:67"));
  EXPECT_EQ("0067|  int sum = 0;", driver.Row(0));
  ProgramCounter = Symbol("_main");
  SourceStepMode = 2;
  driver.RunInCore([] { ShowPcLocation(); });
  ASSERT_GE(PcRow(), 0);
  EXPECT_EQ("0066|int main(void) {", driver.Row(PcRow()));
  const u32 accumulate = Symbol("_Accumulate");
  char command[64];
  std::snprintf(command, sizeof command, "UX %X,%X", accumulate, accumulate + 8);
  const std::string out = Command(command);
  EXPECT_EQ(0u, out.find("Accumulate:\nint Accumulate(int a, int b) {\n")) << out;
}

// "V" with a source position: a line of the file shown, file:line, a
// symbol, each with a line offset; the view shows the file from that line.
TEST_F(SourceView, ViewShowsTheSourcePositionGiven) {
  LoadProgram("lines_v850.elf");
  struct Case {
    const char* command;
    const char* firstRow;
  };
  const Case cases[] = {
      {"V sjis.c:5", "0005|/* 値を二倍にする */"},
      {"V 6", "0006|int Twice(int v) {"},  // a line of the file shown
      {"V Twice", "0006|int Twice(int v) {"},
      {"V Twice-1", "0005|/* 値を二倍にする */"},
      {"V SJIS.C:4+2", "0006|int Twice(int v) {"},  // upper-cased names find the file
      {"V . FarAway+1", "3004|"},
  };
  for (const Case& c : cases) {
    const std::string out = Command(c.command);
    EXPECT_EQ("", out) << c.command;
    EXPECT_EQ(2, CodeViewMode) << c.command;
    EXPECT_EQ(c.firstRow, driver.Row(0).substr(0, std::strlen(c.firstRow))) << c.command;
  }
}

TEST_F(SourceView, ViewOpensASourceThatIsNoModuleYet) {
  LoadProgram("probe_v850_O0.elf");
  const u16 modules = ModuleCount;
  // lines_main.c lies beside the program but has no lines in it.
  EXPECT_EQ("", Command("V lines_main.c:1"));
  EXPECT_EQ(modules + 1, ModuleCount);
  EXPECT_EQ("LINES_MAIN.C", std::string(CurrentSourceFile));
  EXPECT_EQ("0001|", driver.Row(0).substr(0, 5));
  // Asking again uses the module registered.
  EXPECT_EQ("", Command("V lines_main.c:2"));
  EXPECT_EQ(modules + 1, ModuleCount);
  EXPECT_EQ("0002|", driver.Row(0).substr(0, 5));
  // A name with a directory ('/' ends a word of the command language, '\'
  // does not; the "." before it is the optional '.' of a position): the
  // module is the file name's, and its file is found there from then on.
  EXPECT_EQ("", Command("V . ..\\stack\\frames.c:2"));
  EXPECT_EQ(modules + 2, ModuleCount);
  EXPECT_EQ("FRAMES.C", std::string(CurrentSourceFile));
  EXPECT_EQ("0002|", driver.Row(0).substr(0, 5));
  EXPECT_NE("0002|", driver.Row(0));  // the text of the file's second line
  EXPECT_EQ("", Command("V frames.c:1"));
  EXPECT_EQ(modules + 2, ModuleCount);
  // A directory before a module's own file name names that module.
  EXPECT_EQ("", Command("V elsewhere\\probe.c:66"));
  EXPECT_EQ("0066|int main(void) {", driver.Row(0));
  EXPECT_EQ(modules + 2, ModuleCount);
}

TEST_F(SourceView, ViewRefusesBadPositionsAndMissingFiles) {
  LoadProgram("probe_v850_O0.elf");
  Command("V probe.c:66");
  const std::string shown = driver.Row(0);
  struct Case {
    const char* command;
    const char* message;
  };
  const Case cases[] = {
      {"V :12", "データ指定が誤りです"},            // no file name
      {"V _NoSuchSymbol", "データ指定が誤りです"},  // unknown symbol
      {"V 66 junk", "データ指定が誤りです"},        // junk after the position
      {"V 66*2", "データ指定が誤りです"},
      {"V probe.c:9999", "データ指定が誤りです"},  // past the end of the file
      {"V nosuch.c:3", "指定ファイルがオープンできません"},
  };
  for (const Case& c : cases) {
    const std::string out = Command(c.command);
    EXPECT_NE(std::string::npos, out.find(c.message)) << c.command << ": " << out;
    EXPECT_EQ(shown, driver.Row(0)) << c.command;  // the view stays
  }
}

// "-XGX": modules keep the directory the compiler was run in; a file name
// alone still finds the module, and the source is found through the
// search path when that directory does not exist here.
TEST_F(SourceView, DirectoryNamesKeepTheDirectoryAndFindTheFile) {
  const std::string directory = FixturePath("dwarf");
  ObjectKind = 4;
  DirectoryNamesFlag = 1;
  SourceDirList = directory.c_str();
  Command("L " + FixturePath("dwarf/dirs_v850.elf"));
  ASSERT_EQ(0u, LoadResult);
  ASSERT_EQ(1, ModuleCount);
  char stored[CurrentSourceFileSize] = "probe.c";
  ASSERT_NE(nullptr, FindModuleName(stored, sizeof stored, 0));
  EXPECT_EQ("\\USR\\SRC\\PROBE\\PROBE.C", std::string(stored));
  std::string error;
  ASSERT_TRUE(image.LoadFile(FixturePath("dwarf/dirs_v850.elf"), &error)) << error;
  u32 address = 0;
  EXPECT_EQ(66, LineToAddress("probe.c", 66, &address));
  EXPECT_EQ(Symbol("_main"), address);
  u32 line = 0;
  EXPECT_EQ(std::string(stored), AddressToLine(address, &line));
  EXPECT_EQ(66u, line);
  EXPECT_EQ("", Command("V probe.c:66"));
  EXPECT_EQ("0066|int main(void) {", driver.Row(0));
  EXPECT_EQ("", Command("V _Accumulate"));
  EXPECT_EQ("0057|int Accumulate(int a, int b) {", driver.Row(0));
  DirectoryNamesFlag = 0;
  SourceDirList = nullptr;
}
}  // namespace
