// At break points of a compiled program the debugger reads back the values
// the program computed: parameters and locals through the DWARF frame base
// (GCC's location list of the CFA), globals of several types, and the
// results main stores for the test to compare with.
#include <gtest/gtest.h>

#include <string>

#include "core/runtime/code_view_state.h"
#include "core/runtime/startup_options.h"
#include "core/program/load_driver.h"
#include "debuginfo/source/source_reader.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/source_modules.h"
#include "tests/support/elf_sections.h"
#include "tests/support/run_test_support.h"

namespace {
class ProgramValues : public runtest::RunCore {
 protected:
  void SetUp() override {
    runtest::RunCore::SetUp();
    ObjectKind = 1;
  }
  void TearDown() override {
    ResetSourceReader();
    ResetDebugInfoStore();
    ObjectKind = 16;
    LoadFileName[0] = 0;
    runtest::RunCore::TearDown();
  }
  void Load(const std::string& elf) {
    std::string error;
    ASSERT_TRUE(image.LoadFile(FixturePath("dwarf/" + elf), &error)) << error;
    Command("L " + FixturePath("dwarf/" + elf));
    ASSERT_EQ(0u, LoadResult);
  }
  // Runs to the first address of a line of probe.c.
  void RunToLine(u32 line) {
    u32 address = 0;
    ASSERT_EQ(static_cast<i32>(line), LineToAddress("PROBE.C", line, &address)) << line;
    char command[64];
    std::snprintf(command, sizeof command, "G %X", address);
    Command(command);
    ASSERT_EQ(address, ProgramCounter) << line;
  }
  // The first address in [from, to) that starts the line, 0 none.
  u32 AddressOfLineIn(u32 line, u32 from, u32 to) {
    for (u32 address = from; address < to; address += 2) {
      u32 found = 0;
      if (AddressToLine(address, &found) != nullptr && found == line) return address;
    }
    return 0;
  }
  // The value "?" prints for a C expression.
  std::string Value(const std::string& expression) {
    const std::string out = Command("? " + expression);
    const size_t close = out.find(") ");
    return close == std::string::npos ? out : out.substr(close + 2);
  }
};

TEST_F(ProgramValues, ParametersLocalsAndGlobalsAtBreakPoints) {
  for (const char* elf : {"probe_v850_O0.elf", "probe_v850e_O0.elf"}) {
    Load(elf);
    // At the end of Accumulate's fourth call (sum = 54, i = 4): total is
    // a + b and the block added inner = 2 * (a + b).
    Command("BP .PROBE.C:64,4");
    Command("G");
    ASSERT_TRUE(WaitUntilStopped()) << elf;
    EXPECT_EQ("54 (0x36)", Value("a")) << elf;
    EXPECT_EQ("4 (0x4)", Value("b")) << elf;
    EXPECT_EQ("174 (0xae)", Value("total")) << elf;
    Command("BC *");
    // Before main returns: its locals and the results it stored.
    RunToLine(92);
    EXPECT_EQ(Value("result_sum"), Value("sum")) << elf;
    EXPECT_EQ("24 (0x18)", Value("product")) << elf;
    EXPECT_EQ("5 (0x5)", Value("i")) << elf;
    EXPECT_EQ(Value("result_local"), Value("counter")) << elf;
    EXPECT_EQ("7 (0x7)", Value("hidden")) << elf;
    EXPECT_EQ("23 (0x17)", Value("grid[2][3]")) << elf;
    EXPECT_EQ("-3 (0xffffd)", Value("flags.wide")) << elf;  // a signed field shows its own bits
    EXPECT_EQ("99 (0x63)", Value("flags.mid")) << elf;
    EXPECT_EQ("'\\x11'  17 (0x11)", Value("flags.high")) << elf;
    EXPECT_EQ("'\\x05'   5 (0x5)", Value("flags.low")) << elf;
    EXPECT_EQ("-4 (0xfffc)", Value("shape.corner.y")) << elf;
  }
}

// At -O2 GCC keeps main's locals in registers and says where through
// location lists (main lies in .text.startup, and the lists hold absolute
// addresses): each read gives the entry for the PC.
TEST_F(ProgramValues, LocationListsGiveThePlaceForThePc) {
  struct Case {
    const char* elf;
    bool iDropped;  // GCC gives i no place further on (the V850E's program)
  };
  for (const Case& c : {Case{"probe_v850_O2.elf", false}, Case{"probe_v850e_O2.elf", true}}) {
    const char* elf = c.elf;
    Load(elf);
    // The inlined body of Accumulate (its own copy is never called) on the
    // loop's third pass: a is the sum so far (1 * 3 = 3, then (3 + 2) * 3 =
    // 15), b the counter.
    const u32 inlined = AddressOfLineIn(58, Symbol("_main"), Symbol("_main") + 0x100);
    ASSERT_NE(0u, inlined) << elf;
    char command[64];
    std::snprintf(command, sizeof command, "BP %X,3", inlined);
    Command(command);
    Command("G");
    ASSERT_TRUE(WaitUntilStopped()) << elf;
    EXPECT_EQ("15 (0xf)", Value("a")) << elf;
    EXPECT_EQ("3 (0x3)", Value("b")) << elf;
    // main's own, taken from around the body, say whose they are
    EXPECT_EQ("15 (0xf)  <main>", Value("sum")) << elf;
    EXPECT_EQ("3 (0x3)  <main>", Value("i")) << elf;
    Command("BC *");
    // After the loop: the values main goes on to store, and i where the
    // loop left it.
    RunToLine(74);
    EXPECT_EQ("174 (0xae)", Value("sum")) << elf;
    EXPECT_EQ("24 (0x18)", Value("product")) << elf;
    EXPECT_EQ("5 (0x5)", Value("i")) << elf;
    // Where no entry of its list covers the PC a variable has no value (its
    // old register holds something else by then): further rows of the line.
    if (c.iDropped) {
      const u32 later = AddressOfLineIn(74, ProgramCounter + 2, ProgramCounter + 0x40);
      ASSERT_NE(0u, later) << elf;
      std::snprintf(command, sizeof command, "G %X", later);
      Command(command);
      EXPECT_EQ("???", Value("i")) << elf;
    }
    // The program's own results agree once it stored them.
    RunToLine(92);
    EXPECT_EQ("174 (0xae)", Value("result_sum")) << elf;
    EXPECT_EQ("24 (0x18)", Value("result_product")) << elf;
  }
}
}  // namespace
