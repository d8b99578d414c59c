// A published C library (tests/fixtures/printf) built as a user builds it and
// linked with the toolchain's own libgcc, whose soft-float and 64-bit
// division units carry DWARF 5: the load is complete with the program's own
// source and symbols, says once how many units it stepped over, and a
// static function whose C name begins with '_' keeps its name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/program/load_driver.h"
#include "core/runtime/code_view_state.h"
#include "core/runtime/startup_options.h"
#include "core/target/register_file.h"
#include "debuginfo/source/source_reader.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/global_symbols.h"
#include "debuginfo/store/source_modules.h"
#include "debuginfo/store/type_table.h"
#include "tests/support/command_output.h"
#include "tests/support/elf_sections.h"
#include "tests/support/fixture_program.h"

namespace {

const std::string kFixtures = std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/printf/";

// The units of ".debug_info" whose version is above 4, counted from their
// headers.
u32 LaterVersionUnits(const std::string& elf) {
  const std::vector<u8> info = ReadElfSection(kFixtures + elf, ".debug_info");
  u32 count = 0;
  for (size_t at = 0; at + 6 <= info.size();) {
    const u32 length = info[at] | info[at + 1] << 8 | info[at + 2] << 16 | static_cast<u32>(info[at + 3]) << 24;
    if ((info[at + 4] | info[at + 5] << 8) > 4) ++count;
    at += 4 + static_cast<size_t>(length);
  }
  return count;
}

class StockLibgccProgram : public runtest::FixtureProgramCore {
 protected:
  void SetUp() override {
    runtest::FixtureProgramCore::SetUp();
    if (HasFatalFailure()) return;
    ObjectKind = 1;  // "-XC"
    CopyFixtures(kFixtures, {"printf.c", "printf.h", "printf_main.c", "printf_v850e_O0.elf", "printf_v850e_O2.elf",
                             "printf_v850e_g.elf"});
  }
  std::string Load(const std::string& elf) { return RunCommand(driver, "L " + elf); }
  u32 Address(const char* name) {
    const u32 i = FindSymbol(name, 2);
    return i ? SymbolAt(i - 1)->address : 0;
  }
};

// Built with -gdwarf-2 (at -O0 and -O2) the program's own units are read
// whole beside libgcc's DWARF 5 units; built with plain -g (DWARF 5
// throughout) it still loads with its ELF symbols. Each load is complete and
// says once how many units it stepped over: when they are all libgcc's,
// that they were, without asking for another build; when the program's own
// two units (printf.c, printf_main.c) are among them, that those have no
// source-level information until it is rebuilt with -gdwarf-2 to -gdwarf-4.
TEST_F(StockLibgccProgram, LoadsCompleteWithItsOwnSourceAndSymbols) {
  const struct {
    const char* elf;
    bool source;
  } kCases[] = {{"printf_v850e_O0.elf", true}, {"printf_v850e_O2.elf", true}, {"printf_v850e_g.elf", false}};
  const std::string kRebuild = "プログラムのユニット2個は -gdwarf-2 ～ -gdwarf-4 で再ビルドするまでソースレベルの情報がありません";
  for (const auto& c : kCases) {
    const u32 skipped = LaterVersionUnits(c.elf);
    ASSERT_GT(skipped, 0u) << c.elf;
    const std::string out = Load(c.elf);
    EXPECT_NE(std::string::npos, out.find("\rComplete")) << c.elf << ": " << out;
    EXPECT_EQ(0u, LoadResult) << c.elf;
    EXPECT_EQ(std::string::npos, out.find("フォーマットが不正")) << c.elf << ": " << out;
    const std::string told = "読めない版のDWARFユニットを" + std::to_string(skipped) + "個読み飛ばしました";
    EXPECT_EQ(1u, Occurrences(out, told)) << c.elf << ": " << out;
    EXPECT_EQ(c.source, out.find(" libgccの" + told) != std::string::npos) << c.elf << ": " << out;
    EXPECT_EQ(!c.source, out.find(kRebuild) != std::string::npos) << c.elf << ": " << out;
    EXPECT_EQ(!c.source, out.find("-gdwarf-2") != std::string::npos) << c.elf << ": " << out;
    for (const char* name : {"main", "_putchar", "snprintf_", "__udivdi3"})
      EXPECT_NE(0u, Address(name)) << c.elf << " " << name;
    EXPECT_EQ(c.source, FindModuleByName("printf_main.c", 0) != nullptr) << c.elf;
    EXPECT_EQ(c.source, FindModuleByName("printf.c", 0) != nullptr) << c.elf;
    if (!c.source) continue;
    // The program's own lines: main's first line is in printf_main.c.
    u32 line = 0;
    const char* file = AddressToLine(Address("main"), &line);
    ASSERT_NE(nullptr, file) << c.elf;
    EXPECT_STRCASEEQ("printf_main.c", file) << c.elf;
  }
}

// printf.c's "static int _vsnprintf(...)" is known by its C name, as the
// global "_putchar" is: H and BP find it, the stop in it names it.
TEST_F(StockLibgccProgram, AStaticFunctionKeepsTheUnderscoreOfItsCName) {
  const std::string out = Load("printf_v850e_O0.elf");
  ASSERT_EQ(0u, LoadResult) << out;
  const u32 vsnprintf = Address("_vsnprintf");
  ASSERT_NE(0u, vsnprintf);
  EXPECT_EQ(0u, Address("vsnprintf"));
  EXPECT_EQ(std::string::npos, Command("H _vsnprintf").find("アドレス指定が誤りです"));
  Command("BP _vsnprintf");
  Command("G");
  ASSERT_TRUE(WaitUntilStopped());
  EXPECT_EQ(vsnprintf, ProgramCounter);
  const std::string trace = Command("K");
  EXPECT_NE(std::string::npos, trace.find("_vsnprintf")) << trace;
  EXPECT_NE(std::string::npos, Command("X _vsnprintf").find(" _vsnprintf"));
  EXPECT_NE(std::string::npos, Command("X _putchar").find(" _putchar"));
}

// Beside GDB 13.1 on the same program (-O0), stopped at main's printf call
// and then in _vsnprintf: the same values (64-bit, double and float locals
// whose arithmetic ran in libgcc) and the same callers.
TEST_F(StockLibgccProgram, ValuesAndCallersAgreeWithGdb) {
  const std::string out = Load("printf_v850e_O0.elf");
  ASSERT_EQ(0u, LoadResult) << out;
  Command("G .printf_main.c:28");
  // GDB: kilo = 123456789012, big = 123456789012345, ratio =
  // 3.1428571428571428, scale = 1.5, line = "4.714 123456789012", n = 18.
  const struct {
    const char* expression;
    const char* shown;
  } kCases[] = {{"kilo", "123456789012 (0x1cbe991a14)"},
                {"big", "123456789012345 (0x7048860ddf79)"},
                {"ratio", "3.142857142857143e+000"},
                {"scale", "1.500000e+00"},
                {"line", "\"4.714 123456789012\\0"},
                {"n", "(int ) 18 (0x12)"}};
  for (const auto& c : kCases)
    EXPECT_NE(std::string::npos, Command("? " + std::string(c.expression)).find(c.shown)) << c.expression;
  // GDB: #0 _vsnprintf (...) at printf.c:580, #1 printf_ at printf.c:867,
  // #2 main () at printf_main.c:28.
  Command("G _vsnprintf");
  ASSERT_EQ(Address("_vsnprintf"), ProgramCounter);
  const std::string trace = Command("K");
  const size_t mainAt = trace.find("PRINTF_MAIN.C:  28 : 00000344 main+");
  const size_t printfAt = trace.find("PRINTF.C    : 867 : 000030C4 printf_+");
  const size_t innerAt = trace.find("_vsnprintf(");
  EXPECT_NE(std::string::npos, mainAt) << trace;
  EXPECT_NE(std::string::npos, printfAt) << trace;
  EXPECT_NE(std::string::npos, innerAt) << trace;
  EXPECT_LT(mainAt, printfAt) << trace;
  EXPECT_LT(printfAt, innerAt) << trace;
}

// After a load the PC is at the program's entry; the link register still
// holds what ran before (here an address inside the new program's start-up
// code, as another program's return into its own start-up code would be):
// nothing called the entry, so K lists its frame alone.
TEST_F(StockLibgccProgram, TheEntryHasNoCallerWhateverTheLinkRegisterHolds) {
  const std::string out = Load("printf_v850e_O0.elf");
  ASSERT_EQ(0u, LoadResult) << out;
  ASSERT_EQ(Address("start"), ProgramCounter);
  RegisterFile.r[31] = ProgramCounter + 0xD2;
  const std::string trace = Command("K");
  EXPECT_EQ(std::string::npos, trace.find("start+")) << trace;
  EXPECT_NE(std::string::npos, trace.find("start")) << trace;
}

}  // namespace
