// The COFF reader over damaged files: truncated at every header and table,
// every offset, index and count out of range, and the faults a symbol
// table can hold (too many auxiliary entries, blocks nested too deep, too
// many array dimensions, line pointers outside every line block, tag
// indexes outside the table, unbalanced structure ends), and random
// damage. Each load through L ends with the load's message (never a crash,
// a hang or an out-of-bounds read under the sanitizers).
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/host/work_directory.h"
#include "core/program/load_driver.h"
#include "core/runtime/startup_options.h"
#include "debuginfo/loaders/load_state.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/global_symbols.h"
#include "tests/support/coff_writer.h"
#include "tests/support/command_output.h"
#include "tests/support/compare_coff.h"
#include "tests/support/emulator_test_support.h"

namespace {
using namespace coffwriter;
using Bytes = std::vector<u8>;

constexpr char kConfig[] = "MAP 0,3FFFF\r\nMAP FF8000,FFFFFF\r\n";
constexpr char kBadFormat[] = "デバッグ情報のフォーマットが不正です";

class MalformedCoff : public emutest::EmulatorCore {
 protected:
  void SetUp() override {
    ASSERT_TRUE(StartCore(kConfig));
    ObjectKind = 16;
    good_ = Write(CompareProgramInCoff());
    ASSERT_GT(good_.bytes.size(), 1000u);
    path_ = directory_ + "/damaged.out";
  }
  void TearDown() override {
    LoadFileName[0] = 0;
    WorkDirectory[0] = 0;  // the load made this test's directory the work directory
    emutest::EmulatorCore::TearDown();
    ResetDebugInfoStore();
  }
  // Loads the bytes with L; its output.
  std::string Load(const Bytes& bytes) {
    EXPECT_TRUE(Save(bytes, path_));
    return RunCommand(driver, "L " + path_);
  }
  // A damaged load: the format message, a failed load, an empty store.
  void ExpectBadFormat(const Bytes& bytes, const std::string& what) {
    const std::string out = Load(bytes);
    EXPECT_NE(std::string::npos, out.find(kBadFormat)) << what << ": " << out;
    EXPECT_EQ(1u, LoadResult) << what;
    EXPECT_EQ(0u, SymbolCount) << what;
  }
  Image good_;
  std::string path_;
};

TEST_F(MalformedCoff, TheIntactFileLoads) {
  const std::string out = Load(good_.bytes);
  EXPECT_EQ(std::string::npos, out.find(kBadFormat)) << out;
  EXPECT_EQ(0u, LoadResult);
  EXPECT_NE(0u, FindSymbol("_main", 2));
}

TEST_F(MalformedCoff, TruncatedAtEveryHeaderAndTable) {
  const Image& g = good_;
  std::vector<u32> cuts = {0, 3, 19, 20, 20 + 27};
  for (u32 k = 0; k < 3; ++k) cuts.push_back(g.sectionHeaders + 40 * k + 20);
  for (u32 k = 0; k < 3; ++k)
    cuts.push_back(g.bytes[g.sectionHeaders + 40 * k + 20] | g.bytes[g.sectionHeaders + 40 * k + 21] << 8);
  cuts.push_back(g.lineTable + 3);
  for (u32 k : {0u, g.symbolCount / 2, g.symbolCount - 1}) cuts.push_back(g.symbolTable + 18 * k + 9);
  cuts.push_back(g.stringTable);      // names in the string table are lost
  cuts.push_back(g.stringTable + 6);  // the first long name cut short
  for (u32 cut : cuts) {
    ASSERT_LT(cut, g.bytes.size());
    ExpectBadFormat(Bytes(g.bytes.begin(), g.bytes.begin() + cut), "cut at " + std::to_string(cut));
  }
}

TEST_F(MalformedCoff, OffsetsIndexesAndCountsOutOfRange) {
  const u32 size = static_cast<u32>(good_.bytes.size());
  const u32 sh = good_.sectionHeaders + 40;  // .text, with the line block
  struct Case {
    std::string what;
    std::function<void(Image&)> damage;
  };
  const std::vector<Case> cases = {
      {"f_nscns 256", [](Image& d) { d.Put16(2, 256); }},
      {"f_nscns past the file", [](Image& d) { d.Put16(2, 255); }},
      {"f_opthdr 27", [](Image& d) { d.Put16(16, 27); }},
      {"f_opthdr 4096", [](Image& d) { d.Put16(16, 4096); }},
      {"f_opthdr past the file", [](Image& d) { d.Put16(16, 4095); }},
      {"f_symptr past the file", [&](Image& d) { d.Put32(8, size - 10); }},
      {"f_symptr wraps", [](Image& d) { d.Put32(8, 0xFFFFFFF0u); }},
      {"f_nsyms past the file", [&](Image& d) { d.Put32(12, d.symbolCount + 200); }},
      {"f_nsyms huge", [](Image& d) { d.Put32(12, 0xFFFFFFFFu); }},
      {"s_scnptr past the file", [&](Image& d) { d.Put32(sh + 20, size - 4); }},
      {"s_size past the file", [&](Image& d) { d.Put32(sh + 16, 0xFFFFFFF0u); }},
      {"s_lnnoptr past the file", [&](Image& d) { d.Put32(sh + 28, size); }},
      {"s_nlnno past the file", [&](Image& d) { d.Put16(sh + 34, 0xFFFF); }},
      {"n_numaux 40", [](Image& d) { d.bytes[d.SymbolOffset("_gInt") + 17] = 40; }},
      {"n_numaux 255", [](Image& d) { d.bytes[d.SymbolOffset("_main") + 17] = 255; }},
      {"auxiliary entry past the table", [](Image& d) { d.bytes[d.symbolTable + 18 * (d.symbolCount - 1) + 17] = 1; }},
      {"name past the string table", [&](Image& d) { d.Put32(d.SymbolOffset("_gPointer") + 4, size); }},
      {"file name past the string table",
       [&](Image& d) {
         d.Put32(d.AuxOffset(".file"), 0);
         d.Put32(d.AuxOffset(".file") + 4, size + 100);
       }},
      {"line pointer outside every line block",
       [](Image& d) { d.Put32(d.AuxOffset("_main") + 8, d.symbolTable + 18); }},
      {"line pointer before the line block", [](Image& d) { d.Put32(d.AuxOffset("_Scale") + 8, 20); }},
      {"tag index past the table", [](Image& d) { d.Put32(d.AuxOffset("_gPoint"), d.symbolCount); }},
      {"tag index huge", [](Image& d) { d.Put32(d.AuxOffset("_gWord"), 0xFFFFFFFFu); }},
      {"end of structure without its tag", [](Image& d) { d.bytes[d.SymbolOffset("_Point") + 16] = 0; }},
      {"end of structure with no definition open", [](Image& d) { d.bytes[d.SymbolOffset("_gInt") + 16] = CEos; }},
      {"structure without its end", [](Image& d) { d.bytes[d.SymbolOffset(".eos") + 16] = CMos; }},
      {"member outside a structure", [](Image& d) { d.bytes[d.SymbolOffset("_gChar") + 16] = CMos; }},
      {"block end without its begin", [](Image& d) { d.bytes[d.SymbolOffset(".bb") + 1] = 'e'; }},
      {"bit field of 33 bits", [](Image& d) { d.bytes[d.AuxOffset("_mode") + 6] = 33; }},
      {"five array dimensions",
       [](Image& d) {
         d.Put16(d.SymbolOffset("_gTable") + 14, Type(TInt, {DAry, DAry, DAry, DAry, DAry}));
       }},
  };
  for (const Case& c : cases) {
    Image damaged = good_;
    c.damage(damaged);
    ExpectBadFormat(damaged.bytes, c.what);
  }
}

TEST_F(MalformedCoff, BlocksNestedBeyondTenLevels) {
  // Ten levels (the function's own and nine blocks) load; eleven do not.
  for (int blocks : {9, 10}) {
    Program p;
    p.sections = {{".text", 0x100, 0x100, Bytes(0x100, 0)}};
    Function f{"_f", false, TInt, 0x100, 0x80, 1, {{5, 0x100}, {6, 0x104}}};
    Block inner{0x110, 0x112, 7, 7, {{"_x", CAuto, TInt, 0xFFFFFFF8u}}, {}};
    for (int level = 1; level < blocks; ++level) inner = Block{0x110u - level, 0x112u + level, 7, 7, {}, {inner}};
    f.blocks = {inner};
    p.files = {File{"deep.c", {}, {}, {f}, {}}};
    const std::string out = Load(Write(p).bytes);
    if (blocks == 9) {
      EXPECT_EQ(0u, LoadResult) << out;
    } else {
      EXPECT_NE(std::string::npos, out.find(kBadFormat)) << out;
    }
  }
}

TEST_F(MalformedCoff, RandomDamageEndsWithALoadResult) {
  std::mt19937 random(34);
  const Image& g = good_;
  for (int round = 0; round < 300; ++round) {
    Bytes bytes = g.bytes;
    const int flips = 1 + static_cast<int>(random() % 8);
    for (int f = 0; f < flips; ++f) {
      // Mostly in the headers, the line numbers and the symbol table.
      const u32 region = random() % 4;
      const u32 at = region == 0   ? random() % g.lineTable
                     : region == 1 ? g.lineTable + random() % (g.symbolTable - g.lineTable)
                     : region == 2 ? g.symbolTable + random() % (g.stringTable - g.symbolTable)
                                   : random() % static_cast<u32>(bytes.size());
      bytes[at] = static_cast<u8>(random());
    }
    ObjectKind = 16;
    const std::string path = path_;
    ASSERT_TRUE(Save(bytes, path));
    int result = -100;
    LoadFlags = LoadSymbolsOnly;
    driver.RunInCore([&] {
      ResetDebugInfoStore();
      result = LoadCoffFile(path.c_str(), 1);
    });
    EXPECT_TRUE(result == 0 || result == LoadBadFormat || result == LoadStoreFull) << round << ": " << result;
  }
  LoadFlags = 0;
}
}  // namespace
