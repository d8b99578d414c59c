// The format-comparison program (compare.c) as a COFF program of the test
// writer and as its GCC build (ELF with DWARF 2): loaded with L, both give
// the same symbols, line tables, values of globals and locals with their
// types, watch lines and line steps on the simulated target; the COFF
// load's scope, type and line dumps (X with %%LOCAL%%, %%CHAIN%% and
// %%LINE%%) show its records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/run/break_table.h"
#include "core/runtime/code_view_state.h"
#include "core/runtime/startup_options.h"
#include "core/target/register_file.h"
#include "core/host/work_directory.h"
#include "core/program/load_driver.h"
#include "core/watch/display_lines.h"
#include "core/watch/watch_list.h"
#include "core/watch/watch_window_lines.h"
#include "debuginfo/source/source_reader.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/source_modules.h"
#include "tests/support/coff_writer.h"
#include "tests/support/command_output.h"
#include "tests/support/compare_coff.h"
#include "tests/support/run_test_support.h"

namespace {

// What the user sees of one load.
struct Observation {
  u32 pc = 0;
  std::vector<std::string> symbols, lines, values, steps, locals, watches;
};

class CoffProgram : public runtest::RunCore {
 protected:
  void SetUp() override {
    runtest::RunCore::SetUp();
    ObjectKind = 16;  // COFF first, ELF by hand-over
    ResetSourceReader();
    elf_ = directory_ + "/compare.elf";
    coff_ = directory_ + "/compare.out";
    std::filesystem::copy_file(CompareElfPath(), elf_);
    ASSERT_TRUE(coffwriter::Save(coffwriter::Write(CompareProgramInCoff()).bytes, coff_));
    std::filesystem::copy_file(std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/formats/compare.c",
                               directory_ + "/compare.c");
  }
  void TearDown() override {
    DeleteAllWatches();
    ClearDisplayLines();
    ResetSourceReader();
    ResetDebugInfoStore();
    SourceStepMode = 0;
    ObjectKind = 16;
    LoadFileName[0] = 0;
    WorkDirectory[0] = 0;  // the load made this test's directory the work directory
    runtest::RunCore::TearDown();
  }
  std::string Run(const std::string& line) { return RunCommand(driver, line); }
  std::vector<std::string> Rows(const std::string& line) {
    std::vector<std::string> rows;
    std::istringstream in(Run(line));
    for (std::string row; std::getline(in, row);)
      if (!row.empty()) rows.push_back(row);
    return rows;
  }
  u32 LineOf(u32 address) {
    u32 line = 0;
    return AddressToLine(address, &line) ? line : 0;
  }
  std::string Where() {
    char text[32];
    std::snprintf(text, sizeof text, "%x:%u", ProgramCounter, LineOf(ProgramCounter));
    return text;
  }
  void Load(const std::string& path) {
    Run("L " + path);
    ASSERT_EQ(0u, LoadResult) << path;
    ASSERT_EQ(2, SourceStepMode) << path;
  }
  Observation Observe(const std::string& path) {
    Observation o;
    Load(path);
    o.pc = ProgramCounter;
    o.symbols = Rows("X");
    o.lines = Rows("X %%LINE%%");
    // Source steps: the first runs to main, then over and into calls.
    for (const char* step : {"T", "P", "P", "P", "T", "T", "T", "T", "P"}) {
      Run(step);
      o.steps.push_back(std::string(step) + " " + Where());
    }
    // Globals once the start-up code has copied the data (gChar shares its
    // address with two linker symbols: it keeps its type).
    for (const char* e :
         {"gChar",       "gUChar",      "gShort",       "gUShort",      "gInt",           "gUInt",        "gLong",  "gFloat",
          "gDouble",     "gTable",       "gTable[1][2]", "gPoint",         "gPoint.y",     "gFlags", "gFlags.ready",
          "gFlags.mode", "gFlags.level", "gWord",        "gWord.bytes[3]", "gColour",      "gCount", "gPointer",
          "*gPointer",   "sHidden",      "&gTable[1]",   "sizeof(gTable)", "sizeof(gWord)"})
      o.values.push_back(std::string(e) + " -> " + Run(std::string("? ") + e));
    // In Scale's inner block: parameters, the local and the block's own.
    u32 address = 0;
    EXPECT_EQ(46, LineToAddress("compare.c", 46, &address));
    char go[32];
    std::snprintf(go, sizeof go, "G %X", address);
    Run(go);
    for (const char* e : {"value", "factor", "result", "bias", "gTable[1][value]"})
      o.locals.push_back(std::string(e) + " -> " + Run(std::string("? ") + e));
    Run("W ?gPoint");
    Run("W ?bias");
    Run("W ?gTable");
    const int n = RefreshWatchLines();
    for (int i = 0; i < n; ++i) {
      char text[DisplayLineWidth];
      GetWatchLine(text, sizeof text, static_cast<u32>(i));
      o.watches.push_back(Cp932ToUtf8(text));
    }
    DeleteAllWatches();
    ClearBreakTable();
    return o;
  }
  void CompareLoads(bool withFrames);
  std::string elf_, coff_;
};

// Under "-X" (COFF first) and "-XCW": without "-X" options the debugger
// walks no frames, so locals are compared under "-XCW", where both loads
// keep the names' '_' as well.
TEST_F(CoffProgram, TheCoffLoadMatchesTheDwarf2Build) {
  for (i16 kind : {i16{16}, i16{5}}) {
    SCOPED_TRACE(kind);
    ObjectKind = kind;
    CompareLoads(kind == 5);
  }
}

void CoffProgram::CompareLoads(bool withFrames) {
  const Observation elf = Observe(elf_);
  const Observation coff = Observe(coff_);
  EXPECT_EQ(elf.pc, coff.pc);
  // The start-up code's entry is "__start" in COFF; symbols at one address
  // are listed in the order the store's sort leaves them.
  std::vector<std::string> elfSymbols = elf.symbols, coffSymbols = coff.symbols;
  for (std::string& row : elfSymbols)
    if (row == "00000000 _start") row = "00000000 __start";
  std::sort(elfSymbols.begin(), elfSymbols.end());
  std::sort(coffSymbols.begin(), coffSymbols.end());
  EXPECT_EQ(elfSymbols, coffSymbols);
  EXPECT_EQ(elf.lines, coff.lines);
  EXPECT_EQ(elf.values, coff.values);
  EXPECT_EQ(elf.steps, coff.steps);
  EXPECT_EQ(elf.locals, coff.locals);

  EXPECT_EQ(elf.watches, coff.watches);
  // The comparison is about something: the values are the program's.
  ASSERT_GE(coff.values.size(), 18u);
  EXPECT_EQ("gChar -> \n(char ) 'A'     65 (0x41)", coff.values[0]);
  EXPECT_EQ("gFlags.level -> \n(int ) -3 (0xd)", coff.values[16]);
  if (!withFrames) return;
  ASSERT_EQ(5u, coff.locals.size());
  EXPECT_EQ("bias -> \n(int ) 2 (0x2)", coff.locals[3]);  // factor + 1 in the second call
  EXPECT_EQ(3u, coff.watches.size());
}

TEST_F(CoffProgram, TheDumpsShowTheCoffRecords) {
  Load(coff_);
  const std::vector<std::string> scopes = Rows("X %%LOCAL%%");
  auto has = [](const std::vector<std::string>& rows, const std::string& text) {
    for (const std::string& r : rows)
      if (r.find(text) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has(scopes, "t:1        compare.c")) << scopes.size();
  for (const char* name : {"value", "factor", "result", "bias", "total", "i"})
    EXPECT_TRUE(has(scopes, std::string("t:4 ")) && has(scopes, std::string(" ") + name)) << name;
  EXPECT_TRUE(has(scopes, "   t:ff    "));  // the chain's end before sHidden
  EXPECT_TRUE(has(scopes, "sHidden"));
  const std::vector<std::string> chain = Rows("X %%CHAIN%%");

  EXPECT_FALSE(chain.empty());
  // Every id the reader handed out has its record (the first 32 are
  // reserved).
  for (size_t i = 32; i < chain.size(); ++i) EXPECT_EQ(std::string::npos, chain[i].find("NULL")) << chain[i];
  EXPECT_TRUE(has(chain, " 79 "));  // structures
  EXPECT_TRUE(has(chain, " 7b "));  // the enumeration
  const std::vector<std::string> lines = Rows("X %%LINE%%");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(" COMPARE.C", lines[0]);
  EXPECT_TRUE(has(lines, "\t000000e8 42"));
  EXPECT_TRUE(has(lines, "\t000001e4 60"));
  EXPECT_TRUE(has(Rows("X %%GLOBAL%%"), "_main CHAIN="));
  EXPECT_NE(std::string::npos, Run("? gChar").find("(char ) "));
}
}  // namespace
