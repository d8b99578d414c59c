// At break points of a compiled program the debugger reads back the values
// the program computed: parameters and locals through the DWARF frame base
// (GCC's location list of the CFA), globals of several types, and the
// results main stores for the test to compare with.
#include <gtest/gtest.h>

#include <string>

#include "core/codeview/code_view_state.h"
#include "core/runtime/startup_options.h"
#include "debuginfo/loaders/load_driver.h"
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
}  // namespace
