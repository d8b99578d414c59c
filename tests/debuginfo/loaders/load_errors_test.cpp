// What a load that cannot be taken ends with: the structural cases of a
// damaged or foreign program (identification, damaged debug information
// and line programs, preset type files, files that give nothing, sections
// outside target memory, a FIFO) each with the message it must give and the
// end word, and a store that overflows part way with the "-B" it needed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/runtime/startup_options.h"
#include "core/program/load_driver.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/global_symbols.h"
#include "debuginfo/store/page_memory.h"
#include "debuginfo/store/scope_records.h"
#include "debuginfo/store/source_modules.h"
#include "tests/support/command_output.h"
#include "tests/support/emulator_test_support.h"

namespace {

constexpr char kConfig[] = "MAP 0,3FFFF\r\nMAP FF8000,FFFFFF\r\nINIT_PC 0\r\nINIT_SP FFEF00\r\n";
const std::string kFixtures = std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/debuginfo/";
constexpr char kBadFormat[] = "デバッグ情報のフォーマットが不正です";
constexpr char kStoreFull[] = "デバッグ情報領域がいっぱいです(起動時の-Bｵﾌﾟｼｮﾝ参照)";

using Bytes = std::vector<u8>;
Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}
u32 Get32(const Bytes& d, size_t at) { return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<u32>(d[at + 3]) << 24; }
u16 Get16(const Bytes& d, size_t at) { return static_cast<u16>(d[at] | d[at + 1] << 8); }
void Put32(Bytes& d, size_t at, u32 v) {
  for (int i = 0; i < 4; ++i) d[at + i] = static_cast<u8>(v >> (8 * i));
}
void Put16(Bytes& d, size_t at, u32 v) {
  d[at] = static_cast<u8>(v);
  d[at + 1] = static_cast<u8>(v >> 8);
}

// The header offset of the named section.
size_t SectionHeader(const Bytes& d, const char* name) {
  const u32 shoff = Get32(d, 32);
  const u16 shnum = Get16(d, 48), shstrndx = Get16(d, 50);
  const u32 names = Get32(d, shoff + shstrndx * 40 + 16);
  for (u32 i = 0; i < shnum; ++i) {
    const size_t h = shoff + i * 40;
    if (std::string(reinterpret_cast<const char*>(&d[names + Get32(d, h)])) == name) return h;
  }
  ADD_FAILURE() << name;
  return 0;
}

class LoadErrors : public emutest::EmulatorCore {
 protected:
  void SetUp() override {
    savedScale_ = DebugAreaScale;
    ASSERT_TRUE(StartCore(kConfig));
    ObjectKind = 1;  // "-XC": GCC programs
    good_ = ReadBytes(kFixtures + "dbg_v850e_O0.elf");
    ASSERT_GT(good_.size(), 1000u);
  }
  void TearDown() override {
    ObjectKind = 16;
    DebugAreaScale = savedScale_;
    LoadFileName[0] = 0;
    LoadFileGiven = 0;
    emutest::EmulatorCore::TearDown();
    ResetDebugInfoStore();
  }
  void Write(const std::string& name, const Bytes& d) {
    std::ofstream(directory_ + "/" + name, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(d.data()), static_cast<std::streamsize>(d.size()));
  }
  std::string Run(const std::string& line) { return RunCommand(driver, line); }
  Bytes good_;
  u32 savedScale_ = 0;
};

// Each damaged program ends with its message and end word; a failed load
// leaves the store empty, a line program's damage costs only the lines.
TEST_F(LoadErrors, StructuralCasesGiveTheirMessage) {
  struct Case {
    const char* name;
    std::function<void(Bytes&)> damage;
    const char* message;
    bool complete;
  };
  const size_t info = Get32(good_, SectionHeader(good_, ".debug_info") + 16);
  const size_t line = Get32(good_, SectionHeader(good_, ".debug_line") + 16);
  const Case cases[] = {
      {"not starting with 0x7F", [](Bytes& d) { d[0] = 0; }, kBadFormat, false},
      {"64-bit class", [](Bytes& d) { d[4] = 2; }, kBadFormat, false},
      {"big-endian", [](Bytes& d) { d[5] = 2; }, kBadFormat, false},
      {"identification version 0", [](Bytes& d) { d[6] = 0; }, kBadFormat, false},
      {"an x86 program", [](Bytes& d) { Put16(d, 18, 3); }, kBadFormat, false},
      {"an ARM program", [](Bytes& d) { Put16(d, 18, 40); }, kBadFormat, false},
      {"a DWARF unit of version 9", [=](Bytes& d) { Put16(d, info + 4, 9); }, kBadFormat, false},
      {"a DWARF unit with 8-byte addresses", [=](Bytes& d) { d[info + 10] = 8; }, kBadFormat, false},
      {"a DWARF entry with an undefined code", [=](Bytes& d) { d[info + 11] = 0x7F; }, kBadFormat, false},
      {"a line program with opcode_base 0", [=](Bytes& d) { d[line + 14] = 0; }, kBadFormat, true},
      {"a line program of version 7", [=](Bytes& d) { Put16(d, line + 4, 7); }, kBadFormat, true},
      {"a line program longer than its section", [=](Bytes& d) { Put32(d, line, 0x7FFFFFF0u); }, kBadFormat, true},
      {"nothing to take (no section of any kind)",
       [](Bytes& d) {
         const u32 shoff = Get32(d, 32);
         for (u32 i = 0; i < Get16(d, 48); ++i) Put32(d, shoff + i * 40 + 4, 0);
       },
       kBadFormat, false},
      {".text outside target memory", [&](Bytes& d) { Put32(d, SectionHeader(d, ".text") + 12, 0x500000); },
       "バス／アドレス／マップエラー .text 00500000-", false},
  };
  for (const Case& c : cases) {
    Bytes bytes = good_;
    c.damage(bytes);
    Write("damaged.elf", bytes);
    const std::string out = Run("L damaged.elf");
    EXPECT_NE(std::string::npos, out.find(c.message)) << c.name << ": " << out;
    const size_t messages = [&] {
      size_t n = 0;
      for (size_t at = out.find(c.message); at != std::string::npos; at = out.find(c.message, at + 1)) ++n;
      return n;
    }();
    EXPECT_EQ(1u, messages) << c.name << ": " << out;
    if (c.complete) {
      EXPECT_NE(std::string::npos, out.find("\rComplete")) << c.name << ": " << out;
      EXPECT_EQ(0u, LoadResult) << c.name;
      EXPECT_GT(SymbolCount, 0u) << c.name;  // the symbols stay
    } else {
      EXPECT_NE(std::string::npos, out.find("\rError")) << c.name << ": " << out;
      EXPECT_EQ(1u, LoadResult) << c.name;
      EXPECT_EQ(0u, SymbolCount) << c.name;
      EXPECT_EQ(0u, ScopeCount) << c.name;
    }
  }
  // The intact program still loads.
  Write("intact.elf", good_);
  EXPECT_NE(std::string::npos, Run("L intact.elf").find("\rComplete"));
}

// A section that target memory refuses is named with its whole range, and
// the message says what makes room for it: a MAP line of kstdruvo.cfg
// where the map leaves it out, ALLOC where the emulator has no memory (the
// load's own writes need only the memory; the session's reads the map).
TEST_F(LoadErrors, ARefusedSectionNamesItsRangeAndWhatMakesRoomForIt) {
  Bytes bytes = good_;
  const size_t text = SectionHeader(bytes, ".text");
  Put32(bytes, text + 12, 0x500000);
  const u32 last = 0x500000 + Get32(bytes, text + 20) - 1;
  char range[40], operands[40];
  std::snprintf(range, sizeof range, ".text 00500000-%08X", last);
  std::snprintf(operands, sizeof operands, "500000,%X", last);
  Write("moved.elf", bytes);
  std::string out = Run("L moved.elf");
  EXPECT_NE(std::string::npos,
            out.find(std::string("バス／アドレス／マップエラー ") + range +
                     "\n この範囲はメモリマップの外で、メモリもありません: kstdruvo.cfg に MAP " + operands +
                     " の行を書いて起動し直し、ロードの前に ALLOC " + operands + ",RAM で割り当ててください"))
      << out;
  // inside the map without memory, ALLOC alone; with it the load goes through
  driver.Stop();
  CloseEmulator();
  std::filesystem::remove_all(directory_);
  ASSERT_TRUE(StartCore("MAP 0,3FFFF\r\nMAP 500000,5FFFFF\r\nMAP FF8000,FFFFFF\r\nINIT_PC 0\r\nINIT_SP FFEF00\r\n"));
  ObjectKind = 1;
  Write("moved.elf", bytes);
  out = Run("L moved.elf");
  EXPECT_NE(std::string::npos, out.find(std::string(range) + "\n この範囲にはメモリがありません: ロードの前に ALLOC " +
                                        operands + ",RAM で割り当ててください"))
      << out;
  EXPECT_EQ(std::string::npos, out.find("kstdruvo.cfg")) << out;
  Run(std::string("ALLOC ") + operands + ",RAM");
  EXPECT_NE(std::string::npos, Run("L moved.elf").find("Complete"));
}

// A preset type file that promises a page it does not hold is a format
// error; one with more type pages than the budget allows does not fit.
TEST_F(LoadErrors, PresetTypeFilesThatCannotBeTakenFailTheLoad) {
  Write("prog.elf", good_);
  auto preset = [](u32 typePages, u32 typeFill, u32 usedIds, u32 fileSize) {
    Bytes d(fileSize, 0);
    Put16(d, 0, typeFill);
    Put16(d, 2, typePages);
    Put16(d, 4, 8192);
    Put32(d, 6, usedIds);
    Put16(d, 10, 0);
    Put16(d, 12, 2);
    return d;
  };
  DebugAreaScale = 4;  // type pages allowed: 8
  struct Case {
    const char* name;
    Bytes file;
    const char* message;
  };
  const Case cases[] = {
      {"a promised page missing", preset(1, 33 * 4, 33, 256 + 100), kBadFormat},
      {"more type pages than the budget", preset(9, 33 * 4, 8 * 8192 + 33, 256), kStoreFull},
  };
  for (const Case& c : cases) {
    Write("__elfcom.elf", c.file);
    ResetDebugInfoStore();
    const std::string out = Run("L prog.elf");
    EXPECT_NE(std::string::npos, out.find(c.message)) << c.name << ": " << out;
    EXPECT_NE(std::string::npos, out.find("\rError")) << c.name << ": " << out;
    EXPECT_EQ(0u, SymbolCount) << c.name;
  }
}

// A FIFO (or any file that is no regular file) is refused before it is
// opened: the load cannot block.
TEST_F(LoadErrors, AFifoIsRefusedAtOnce) {
  ASSERT_EQ(0, mkfifo((directory_ + "/pipe.elf").c_str(), 0600));
  const auto start = std::chrono::steady_clock::now();
  const std::string out = Run("L pipe.elf");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_NE(std::string::npos, out.find("指定ファイルがオープンできません(通常のファイルではありません)")) << out;
  EXPECT_NE(std::string::npos, out.find("\rError")) << out;
}

// Without "-B" the store has room for a program of many MB: one that a
// budget of 4 could not hold loads whole, and only the pages it used were
// taken.
TEST_F(LoadErrors, TheDefaultStoreHoldsAProgramWithoutB) {
  std::filesystem::copy_file(kFixtures + "big_4000.elf", directory_ + "/big_4000.elf");
  ResetDebugInfoStore();
  const std::string out = Run("L big_4000.elf");
  EXPECT_NE(std::string::npos, out.find("\rComplete")) << out;
  EXPECT_EQ(std::string::npos, out.find(kStoreFull)) << out;
  EXPECT_EQ(0, DebugInfoOverflow);
  EXPECT_GT(ScopeCount, 0u);
  EXPECT_LT(static_cast<u32>(StoreBlockCount), StoreBudget() / 4);
}

// A program that overflows the store part way is "Error" with message 45,
// which names the "-B" that holds it; the store is left empty, and that
// "-B" (not one step less) loads it.
TEST_F(LoadErrors, AnOverflowPartWayNamesTheBudgetThatFits) {
  std::filesystem::copy_file(kFixtures + "big_4000.elf", directory_ + "/big_4000.elf");
  DebugAreaScale = 4;
  ResetDebugInfoStore();
  const std::string out = Run("L big_4000.elf");
  EXPECT_NE(std::string::npos, out.find("\rError")) << out;
  const size_t at = out.find(std::string(kStoreFull) + " -B");
  ASSERT_NE(std::string::npos, at) << out;
  const u32 needed = static_cast<u32>(std::stoul(out.substr(at + std::string(kStoreFull).size() + 3)));
  EXPECT_EQ(0u, needed % 1000) << out;
  EXPECT_GT(needed, 4000u);
  EXPECT_EQ(1, DebugInfoOverflow);
  EXPECT_EQ(0u, SymbolCount);
  EXPECT_EQ(0u, ScopeCount);
  EXPECT_EQ(0, ModuleCount);
  EXPECT_EQ(4u, DebugAreaScale);  // the budget is the user's
  // One step less does not fit; the named one does, with every variable.
  DebugAreaScale = needed / 1000 - 1;
  ResetDebugInfoStore();
  if (DebugAreaScale > 4) {
    EXPECT_NE(std::string::npos, Run("L big_4000.elf").find(kStoreFull));
  }
  DebugAreaScale = needed / 1000;
  ResetDebugInfoStore();
  const std::string fits = Run("L big_4000.elf");
  EXPECT_NE(std::string::npos, fits.find("\rComplete")) << fits;
  EXPECT_EQ(std::string::npos, fits.find(kStoreFull)) << fits;
  EXPECT_GT(ScopeCount, 0u);
}

}  // namespace
