// Where the ELF reader writes a program, on small hand-made ELF files: the
// segment table and the "_ram" and debug-section rules of "-XG", only the
// loadable program headers of "-XCW" at their load address, and which
// symbols are taken and which entry symbol gives the PC.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/runtime/startup_options.h"
#include "core/target/register_file.h"
#include "core/target/target_memory.h"
#include "debuginfo/loaders/elf_reader.h"
#include "core/program/load_driver.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/global_symbols.h"
#include "tests/support/elf_builder.h"
#include "tests/support/emulator_test_support.h"

namespace {

constexpr char kConfig[] = "MAP 0,3FFFF\r\nMAP FF8000,FFFFFF\r\n";
using elfbuild::Bytes;
using elfbuild::BuildElf;
using elfbuild::Symbol;

class ElfLayout : public emutest::EmulatorCore {
 protected:
  void SetUp() override { ASSERT_TRUE(StartCore(kConfig)); }
  void TearDown() override {
    ObjectKind = 16;
    LoadFlags = 0;
    emutest::EmulatorCore::TearDown();
    ResetDebugInfoStore();
  }
  int Load(const Bytes& bytes, i16 kind) {
    const std::string path = directory_ + "/prog.elf";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ObjectKind = kind;
    LoadFlags = 0;
    int result = -100;
    driver.RunInCore([&] {
      const u8 zero[0x100] = {};
      for (u32 a : {0x200u, 0x300u, 0x400u, 0x8000u, 0x8100u}) WriteTargetBlock(zero, a, sizeof zero);
      ResetDebugInfoStore();
      result = LoadElfFile(path.c_str(), 1);
    });
    return result;
  }
  u32 Word(u32 address) {
    u8 b[4] = {};
    driver.RunInCore([&] { ReadTargetBlock(b, address, 4); });
    return b[0] | b[1] << 8 | b[2] << 16 | static_cast<u32>(b[3]) << 24;
  }
};

const Bytes kText = {0x11, 0x22, 0x33, 0x44};
const Bytes kData = {0x55, 0x66, 0x77, 0x88};

TEST_F(ElfLayout, SegmentTableMovesSectionsAndThePc) {
  const Bytes elf = BuildElf({{".text", 1, 6, 0x100000, kText},
                              {".data", 1, 3, 0x100010, kData},
                              {"table_ram", 1, 3, 0x8100, kData},
                              {".debug", 1, 0, 0, {4, 0, 0, 0}},  // one null entry
                              {".late", 1, 2, 0x8104, kData}},
                             {}, {{1, 0x100000, 0x8000, 0}});
  ASSERT_EQ(0, Load(elf, 4));
  EXPECT_EQ(0x44332211u, Word(0x8000));
  EXPECT_EQ(0x88776655u, Word(0x8010));
  EXPECT_EQ(0u, Word(0x8100));  // a "_ram" section is not written
  EXPECT_EQ(0u, Word(0x8104));  // nor anything after the debug section
  EXPECT_EQ(0x8000u, ProgramCounter);
}

TEST_F(ElfLayout, ProgramHeadersOnlyLoadableAtTheirLoadAddress) {
  // Sections not allocated: only the program headers write.
  const Bytes elf = BuildElf({{".text", 1, 0, 0x200, kText}, {".note", 1, 0, 0x300, kData}, {".data", 1, 0, 0xFF8100, kData}},
                             {}, {{1, 0x200, 0x200, 0}, {4, 0x300, 0x300, 1}, {1, 0xFF8100, 0x400, 2}});
  ASSERT_EQ(0, Load(elf, 5));
  EXPECT_EQ(0x44332211u, Word(0x200));
  EXPECT_EQ(0u, Word(0x300));            // not a loadable header
  EXPECT_EQ(0x88776655u, Word(0x400));   // initialised data at its ROM copy
  EXPECT_EQ(0u, Word(0xFF8100));
}

TEST_F(ElfLayout, SectionsOfDataRunningInRamAreWrittenInRom) {
  const Bytes elf = BuildElf({{".text", 1, 6, 0x200, kText}, {".data", 1, 3, 0xFF8100, kData}}, {},
                             {{1, 0x200, 0x200, 0}, {1, 0xFF8100, 0x400, 1}});
  ASSERT_EQ(0, Load(elf, 1));
  EXPECT_EQ(0x88776655u, Word(0x400));
  EXPECT_EQ(0u, Word(0xFF8100));
  EXPECT_EQ(0x200u, ProgramCounter);  // the first .text without entry symbols
}

TEST_F(ElfLayout, WhichSymbolsAreTakenAndTheEntry) {
  const std::vector<Symbol> symbols = {
      {"_start", 0x210, 0x10, 1},   {"__start", 0x220, 0x10, 1}, {"weak_one", 0x230, 0x20, 1},
      {"local_one", 0x240, 0x00, 1}, {"undefined", 0, 0x10, 0},  {"..skipped", 0x250, 0x10, 1},
  };
  const Bytes elf = BuildElf({{".text", 1, 6, 0x200, Bytes(0x60, 0)}}, symbols, {});
  ASSERT_EQ(0, Load(elf, 1));
  EXPECT_EQ(0x220u, ProgramCounter);  // "__start" before "_start"
  EXPECT_NE(0u, FindSymbol("weak_one", 2));
  EXPECT_EQ(0u, FindSymbol("local_one", 2));
  EXPECT_EQ(0u, FindSymbol("undefined", 2));
  EXPECT_EQ(0u, FindSymbol("..skipped", 2));
  ASSERT_EQ(0, Load(elf, 16));
  EXPECT_NE(0u, FindSymbol("..skipped", 2));  // skipped only for "-XC"
}

}  // namespace
