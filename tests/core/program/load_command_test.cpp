// The load commands against the simulated target with the GCC-built
// programs: what X lists after a load, the PC, target memory, the question
// of L without a name, the break list across a reload, the file and format
// errors and the store budget.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/run/break_commands.h"
#include "core/run/break_table.h"
#include "core/run/run_control.h"
#include "core/runtime/progress_state.h"
#include "core/syscall/system_call_service.h"
#include "core/runtime/startup_options.h"
#include "core/target/register_file.h"
#include "core/target/target_memory.h"
#include "core/program/load_driver.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/global_symbols.h"
#include "debuginfo/store/scope_records.h"
#include "tests/support/file_open_checks.h"
#include "tests/support/command_output.h"
#include "tests/support/emulator_test_support.h"
#include "tests/support/random_bytes.h"

namespace {

constexpr char kConfig[] = "MAP 0,3FFFF\r\nMAP FF8000,FFFFFF\r\nINIT_PC 0\r\nINIT_SP FFEF00\r\n";
const std::string kFixtures = std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/debuginfo/";

std::vector<u8> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}
u32 U32(const std::vector<u8>& d, size_t at) { return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<u32>(d[at + 3]) << 24; }
u16 U16(const std::vector<u8>& d, size_t at) { return static_cast<u16>(d[at] | d[at + 1] << 8); }

struct ElfFacts {
  std::multimap<u32, std::string> globals;  // defined global and weak symbols
  std::multimap<u32, std::string> staticFunctions;  // local function symbols
  std::map<std::string, u32> all;
  std::map<std::string, std::pair<u32, u32>> sections;  // name -> offset, size
  std::map<std::string, u32> sectionAddress;
};

// The symbol and section tables of an ELF file, read independently of the
// loader.
ElfFacts ReadFacts(const std::vector<u8>& d) {
  ElfFacts f;
  const u32 shoff = U32(d, 32);
  const u16 shnum = U16(d, 48), shstrndx = U16(d, 50);
  auto sh = [&](u32 i, u32 field) { return U32(d, shoff + i * 40 + field); };
  const u32 names = sh(shstrndx, 16);
  for (u32 i = 0; i < shnum; ++i) {
    const std::string name = reinterpret_cast<const char*>(&d[names + sh(i, 0)]);
    f.sections[name] = {sh(i, 16), sh(i, 20)};
    f.sectionAddress[name] = sh(i, 12);
    if (sh(i, 4) != 2) continue;
    const u32 strtab = sh(sh(i, 24), 16);
    for (u32 s = sh(i, 16); s < sh(i, 16) + sh(i, 20); s += 16) {
      const std::string symbol = reinterpret_cast<const char*>(&d[strtab + U32(d, s)]);
      const u32 value = U32(d, s + 4);
      f.all[symbol] = value;
      const u8 binding = d[s + 12] >> 4;
      if ((binding == 1 || binding == 2) && U16(d, s + 14) != 0 && !symbol.empty())
        f.globals.emplace(value, symbol);
      if (binding == 0 && (d[s + 12] & 0xF) == 2) f.staticFunctions.emplace(value, symbol);
    }
  }
  return f;
}

class Loading : public emutest::EmulatorCore {
 protected:
  void SetUp() override {
    savedScale_ = DebugAreaScale;
    ASSERT_TRUE(StartCore(kConfig));
    ObjectKind = 1;  // "-XC": GCC programs
    for (const char* name : {"dbg_v850e_O0.elf", "dbg_v850_O2.elf", "big_4000.elf"})
      std::filesystem::copy_file(kFixtures + name, directory_ + "/" + name);
  }
  void TearDown() override {
    ObjectKind = 16;
    DebugAreaScale = savedScale_;
    LoadFileName[0] = 0;
    LoadFileGiven = 0;
    ClearBreakTable();
    SetSavedBreakListText(nullptr);
    MainSymbolIndex = 0;
    SystemCallEntry = 0;
    emutest::EmulatorCore::TearDown();
    ResetDebugInfoStore();
  }
  std::string Run(const std::string& line) { return RunCommand(driver, line); }
  // The lines of X (without the leading newline).
  std::vector<std::string> Listing(const std::string& line) {
    std::vector<std::string> rows;
    std::istringstream in(Run(line));
    for (std::string row; std::getline(in, row);)
      if (!row.empty()) rows.push_back(row);
    return rows;
  }
  u32 savedScale_ = 0;
};

TEST_F(Loading, GccProgramLoadsWithItsSymbolsPcAndData) {
  const std::string out = Run("L dbg_v850e_O0.elf");
  EXPECT_NE(std::string::npos, out.find("Load dbg_v850e_O0.elf")) << out;
  EXPECT_NE(std::string::npos, out.find("\rComplete")) << out;
  EXPECT_NE(std::string::npos, out.find("100 %")) << out;
  EXPECT_EQ(0u, LoadResult);

  const std::vector<u8> file = ReadBytes(kFixtures + "dbg_v850e_O0.elf");
  const ElfFacts facts = ReadFacts(file);
  // X lists every defined global symbol by address, "%08lx %s", with one
  // leading '_' dropped from each name (DWARF is present); the DWARF reader
  // makes the static functions global symbols too ("-XC").
  std::vector<std::string> expected;
  std::multimap<u32, std::string> named = facts.globals;
  named.insert(facts.staticFunctions.begin(), facts.staticFunctions.end());
  for (const auto& [value, name] : named) {
    char row[300];
    std::snprintf(row, sizeof row, "%08x %s", value, name.c_str() + (name[0] == '_' ? 1 : 0));
    expected.push_back(row);
  }
  std::vector<std::string> listed = Listing("X");
  ASSERT_EQ(expected.size(), listed.size());
  for (size_t i = 1; i < listed.size(); ++i) EXPECT_LE(listed[i - 1].substr(0, 8), listed[i].substr(0, 8));
  std::sort(listed.begin(), listed.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(expected, listed);
  EXPECT_EQ((std::vector<std::string>{"00ff8000 counter"}), Listing("X count*"));

  // The PC is at _start; the program's bytes are in ROM, its initialised
  // data at its load address (the start-up code copies it to RAM).
  EXPECT_EQ(facts.all.at("_start"), ProgramCounter);
  const auto [textOffset, textSize] = facts.sections.at(".text");
  std::vector<u8> text(textSize);
  driver.RunInCore([&] { ReadTargetBlock(text.data(), facts.sectionAddress.at(".text"), text.size()); });
  EXPECT_TRUE(std::equal(text.begin(), text.end(), file.begin() + textOffset));
  const auto [dataOffset, dataSize] = facts.sections.at(".data");
  std::vector<u8> data(dataSize), ram(dataSize);
  driver.RunInCore([&] {
    ReadTargetBlock(data.data(), facts.all.at("__data_load"), data.size());
    ReadTargetBlock(ram.data(), facts.all.at("__data_start"), ram.size());
  });
  EXPECT_TRUE(std::equal(data.begin(), data.end(), file.begin() + dataOffset));
  EXPECT_EQ(std::vector<u8>(dataSize, 0), ram);
  EXPECT_NE(0u, MainSymbolIndex);
  EXPECT_STREQ("main", SymbolName(SymbolAt(MainSymbolIndex - 1)));
  // The system-call service follows the program's entry stub.
  EXPECT_EQ(facts.all.at("_kelvo_syscall"), SystemCallEntry);
}

TEST_F(Loading, BreakListSurvivesAReloadAndLWithoutANameAsks) {
  Run("L dbg_v850e_O0.elf");
  ASSERT_EQ(0u, LoadResult);
  const u32 main = SymbolAt(MainSymbolIndex - 1)->address;
  char command[32];
  std::snprintf(command, sizeof command, "BP %X", main);
  Run(command);
  ASSERT_EQ(1, BreakCount);
  // L without a name asks about the last program; N keeps everything.
  const std::string asked = Run("L");
  EXPECT_NE(std::string::npos, asked.find("dbg_v850e_O0.elf")) << asked;
  EXPECT_NE(std::string::npos, asked.find("\nSure ? (Y/N) ")) << asked;
  driver.SendKey('N');
  EXPECT_EQ(1, BreakCount);
  // Y reloads: the rows go, the saved list brings them back.
  Run("L");
  driver.SendKey('Y');
  EXPECT_EQ(0u, LoadResult);
  EXPECT_EQ(0, BreakCount);
  Run("BL");
  ASSERT_EQ(1, BreakCount);
  EXPECT_EQ(main, BreakTable[0].address);
}

// A file that cannot be opened, is no program or is cut short leaves the
// loaded program as it was: its symbols, its name for the reload and its
// place in the code area; the message says what the file is. The next good
// load shows its program as a load in place of another does.
TEST_F(Loading, AFileThatIsNoProgramLeavesTheLoadedOne) {
  WriteFile("notes.txt", "this is not an object file\n");
  {
    WriteFile("random.bin", PseudoRandomBytes(20000, 48));
    const std::vector<u8> program = ReadBytes(kFixtures + "dbg_v850e_O0.elf");
    WriteFile("cut.elf", std::string(program.begin(), program.begin() + 3000));
  }
  const std::string notAProgram = "\n デバッグ情報のフォーマットが不正です(ELFでもCOFFでもないファイルです)";
  const std::string cutShort = "\n デバッグ情報のフォーマットが不正です(ファイルが途中で切れています)";
  const struct {
    const char* command;
    std::string message;
  } cases[] = {
      {"L notes.txt", notAProgram},
      {"L random.bin", notAProgram},
      {"L cut.elf", cutShort},
      {"L missing.elf", "\n 指定ファイルがありません"},
      {"L missing", "\n 指定ファイルがありません"},  // missing.out
      // there, but not to be read: why, not "missing"
      {"L folder.elf", "\n 指定ファイルがオープンできません(フォルダです)"},
      {"L locked.elf", "\n 指定ファイルがオープンできません(読み取りが許可されていません)"},
      {"L fifo.elf", "\n 指定ファイルがオープンできません(通常のファイルではありません)"},
  };
  ASSERT_EQ(0, mkdir((directory_ + "/folder.elf").c_str(), 0755));
  ASSERT_EQ(0, mkfifo((directory_ + "/fifo.elf").c_str(), 0644));
  WriteFile("locked.elf", std::string(ReadBytes(kFixtures + "dbg_v850e_O0.elf").size(), '\0'));
  const filecheck::RefusedFile locked("locked.elf");
  Run("L dbg_v850e_O0.elf");
  ASSERT_GT(SymbolCount, 0u);
  const u32 symbols = SymbolCount;
  const std::vector<std::string> mainListed = Listing("X main");
  ASSERT_EQ(1u, mainListed.size());
  for (const auto& c : cases) {
    ProgramCounter = 0x1234;
    const std::string out = Run(c.command);
    EXPECT_NE(std::string::npos, out.find("\rError   ")) << out;
    ASSERT_GE(out.size(), c.message.size());
    EXPECT_EQ(c.message, out.substr(out.size() - c.message.size())) << c.command << ": " << out;
    EXPECT_EQ(1u, LoadResult) << c.command;
    EXPECT_EQ(symbols, SymbolCount) << c.command;
    EXPECT_STREQ("dbg_v850e_O0.elf", LoadFileName) << c.command;
    EXPECT_EQ(0x1234u, ProgramCounter) << c.command;
    EXPECT_EQ(mainListed, Listing("X main")) << c.command;
  }
  // the reload still asks for the program loaded
  EXPECT_NE(std::string::npos, Run("L").find("dbg_v850e_O0.elf"));
  driver.SendKey('N');
  Run("L dbg_v850e_O0.elf");
  EXPECT_EQ(0u, LoadResult);
  EXPECT_TRUE(LoadReplacedProgram);
}

// A file that is a program but fails while it is read (damaged debug
// information) still empties the store: a half-read program never stays.
TEST_F(Loading, AProgramThatFailsWhileReadLeavesAnEmptyStore) {
  std::vector<u8> program = ReadBytes(kFixtures + "dbg_v850e_O0.elf");
  const ElfFacts facts = ReadFacts(program);
  const u32 info = facts.sections.at(".debug_info").first;
  program[info + 11] = 0x7F;  // an entry with an undefined code
  WriteFile("damaged.elf", std::string(program.begin(), program.end()));
  Run("L dbg_v850e_O0.elf");
  ASSERT_GT(SymbolCount, 0u);
  const std::string out = Run("L damaged.elf");
  // the message says that the loaded program's symbols went with it, and
  // how they and the break points come back
  const std::string said =
      "\n デバッグ情報のフォーマットが不正です"
      "\n プログラムのシンボルと行情報はなくなりました。再ﾛｰﾄﾞ(L)で読み直した後、BLでブレークポイントが戻ります";
  ASSERT_GE(out.size(), said.size());
  EXPECT_EQ(said, out.substr(out.size() - said.size())) << out;
  EXPECT_EQ(0u, SymbolCount);
  EXPECT_EQ(1u, LoadResult);
  EXPECT_NE(std::string::npos, Run("X").find("デバッグ情報がありません"));
  // the file's name stays for the reload, which reads it again whole
  EXPECT_STREQ("damaged.elf", LoadFileName);
  EXPECT_NE(std::string::npos, Run("L").find("damaged.elf"));
  driver.SendKey('N');
  // without an earlier program there is nothing to say beside the message
  const std::string alone = Run("L damaged.elf");
  const std::string plain = "\n デバッグ情報のフォーマットが不正です";
  ASSERT_GE(alone.size(), plain.size());
  EXPECT_EQ(plain, alone.substr(alone.size() - plain.size())) << alone;
}

TEST_F(Loading, SymbolsOnlyAndAddedSymbols) {
  Run("L dbg_v850e_O0.elf");
  const u32 symbols = SymbolCount;
  ProgramCounter = 0x1234;
  u8 before[16];
  driver.RunInCore([&] {
    const u8 zero[16] = {};
    WriteTargetBlock(zero, 0x100, sizeof zero);
  });
  Run("LS dbg_v850_O2.elf");
  EXPECT_EQ(0x1234u, ProgramCounter);  // the PC and memory stay
  driver.RunInCore([&] { ReadTargetBlock(before, 0x100, sizeof before); });
  EXPECT_EQ(std::vector<u8>(16, 0), std::vector<u8>(before, before + 16));
  const u32 o2Symbols = SymbolCount;
  Run("LA dbg_v850e_O0.elf");
  // Added to the ones there (the DWARF symbols of the second program come
  // on top of the ELF symbols the first program's symbols did not cover).
  EXPECT_GE(SymbolCount, o2Symbols + symbols);
  EXPECT_EQ(0u, LoadResult);
}

TEST_F(Loading, SmallBudgetOverflowsWithItsMessage) {
  DebugAreaScale = 6;  // the program and its DWARF fit once, not twice
  ResetDebugInfoStore();
  EXPECT_EQ(std::string::npos, Run("L big_4000.elf").find("デバッグ情報領域"));
  EXPECT_EQ(0u, LoadResult);
  const std::string out = Run("LA big_4000.elf");
  EXPECT_NE(std::string::npos, out.find("デバッグ情報領域がいっぱいです")) << out;
  EXPECT_EQ(1, DebugInfoOverflow);
  EXPECT_EQ(0u, SymbolCount);
}

TEST_F(Loading, PathRules) {
  // "-XCW": a name without ".elf" tries it first, else ".out".
  ObjectKind = 5;
  std::filesystem::copy_file(kFixtures + "dbg_v850e_O0.elf", directory_ + "/prog.elf");
  EXPECT_NE(std::string::npos, Run("L prog").find("Load prog.elf"));
  EXPECT_EQ(0u, LoadResult);
  EXPECT_NE(std::string::npos, Run("L other").find("Load other.out"));
  ObjectKind = 1;
  EXPECT_NE(std::string::npos, Run("L prog").find("Load prog.out"));
  EXPECT_NE(std::string::npos, Run("L prog.x").find("Load prog.x\n"));
}

}  // namespace
