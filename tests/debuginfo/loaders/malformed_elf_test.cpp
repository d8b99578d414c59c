// The ELF reader over damaged files: truncated at every header, every
// offset, index and count out of range, strings without their NUL, and
// random damage. Each load ends with a load result (never a crash or an
// out-of-bounds read under the sanitizers); a damaged table is a format
// error.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "core/runtime/startup_options.h"
#include "core/target/emulator_interface.h"
#include "debuginfo/loaders/elf_reader.h"
#include "core/program/load_driver.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/global_symbols.h"
#include "tests/support/emulator_test_support.h"

namespace {

constexpr char kConfig[] = "MAP 0,3FFFF\r\nMAP FF8000,FFFFFF\r\n";

using Bytes = std::vector<u8>;
u32 Get32(const Bytes& d, size_t at) { return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<u32>(d[at + 3]) << 24; }
u16 Get16(const Bytes& d, size_t at) { return static_cast<u16>(d[at] | d[at + 1] << 8); }
void Put32(Bytes& d, size_t at, u32 v) {
  for (int i = 0; i < 4; ++i) d[at + i] = static_cast<u8>(v >> (8 * i));
}
void Put16(Bytes& d, size_t at, u16 v) {
  d[at] = static_cast<u8>(v);
  d[at + 1] = static_cast<u8>(v >> 8);
}

class MalformedElf : public emutest::EmulatorCore {
 protected:
  void SetUp() override {
    ASSERT_TRUE(StartCore(kConfig));
    std::ifstream in(std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/debuginfo/dbg_v850e_O0.elf", std::ios::binary);
    good_.assign(std::istreambuf_iterator<char>(in), {});
    ASSERT_GT(good_.size(), 1000u);
    path_ = directory_ + "/damaged.elf";
  }
  void TearDown() override {
    ObjectKind = 16;
    LoadFlags = 0;
    emutest::EmulatorCore::TearDown();
    ResetDebugInfoStore();
  }
  // Loads the bytes with symbols; the load result.
  int Load(const Bytes& bytes, i16 kind = 1) {
    std::ofstream(path_, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()),
                                                                   static_cast<std::streamsize>(bytes.size()));
    ObjectKind = kind;
    LoadFlags = 0;
    int result = -100;
    driver.RunInCore([&] {
      ResetDebugInfoStore();
      result = LoadElfFile(path_.c_str(), 1);
    });
    return result;
  }
  u32 Shoff() const { return Get32(good_, 32); }
  u16 Shnum() const { return Get16(good_, 48); }
  u32 SectionField(u32 i, u32 field) const { return Get32(good_, Shoff() + i * 40 + field); }
  Bytes good_;
  std::string path_;
};

TEST_F(MalformedElf, TheIntactFileLoads) {
  EXPECT_EQ(0, Load(good_));
  EXPECT_GT(SymbolCount, 20u);
  EXPECT_EQ(0, Load(good_, 5));
  EXPECT_EQ(0, Load(good_, 16));
}

TEST_F(MalformedElf, TruncatedAtEveryHeaderAndTable) {
  std::vector<size_t> cuts = {0, 1, 3, 4, 27, 31, 35, 45, 49, 51};
  const u32 phoff = Get32(good_, 28);
  for (u32 k = 0; k <= Get16(good_, 44); ++k) cuts.push_back(phoff + k * 32 - (k ? 1 : 0));
  for (u32 i = 0; i <= Shnum(); ++i) cuts.push_back(Shoff() + i * 40 - (i ? 1 : 0));
  for (u32 i = 1; i < Shnum(); ++i) {
    cuts.push_back(SectionField(i, 16));
    cuts.push_back(SectionField(i, 16) + SectionField(i, 20) / 2);
  }
  cuts.push_back(good_.size() - 1);
  for (size_t cut : cuts) {
    if (cut >= good_.size()) continue;
    const Bytes bytes(good_.begin(), good_.begin() + static_cast<long>(cut));
    // The section table lies at the file's end: every cut loses it.
    EXPECT_EQ(LoadBadFormat, Load(bytes)) << "cut at " << cut;
  }
}

TEST_F(MalformedElf, OffsetsIndexesAndCountsOutOfRange) {
  const u32 size = static_cast<u32>(good_.size());
  struct Case {
    std::string what;
    std::function<void(Bytes&)> damage;
  };
  std::vector<Case> cases = {
      {"e_phoff past the end", [&](Bytes& d) { Put32(d, 28, size); }},
      {"e_phoff wraps", [&](Bytes& d) { Put32(d, 28, 0xFFFFFFF0u); }},
      {"e_phnum too big", [&](Bytes& d) { Put16(d, 44, 0xFFFF); }},
      {"e_shoff past the end", [&](Bytes& d) { Put32(d, 32, size - 10); }},
      {"e_shoff wraps", [&](Bytes& d) { Put32(d, 32, 0xFFFFFFFFu); }},
      {"e_shnum too big", [&](Bytes& d) { Put16(d, 48, 0xFFFF); }},
      {"e_shstrndx = e_shnum", [&](Bytes& d) { Put16(d, 50, Shnum()); }},
      {"e_shstrndx huge", [&](Bytes& d) { Put16(d, 50, 0xFFFF); }},
  };
  for (u32 i = 1; i < Shnum(); ++i) {
    const size_t at = Shoff() + i * 40;
    const u32 type = SectionField(i, 4);
    if (type == 8) continue;  // no bytes in the file
    const std::string n = "section " + std::to_string(i);
    cases.push_back({n + " sh_name", [=](Bytes& d) { Put32(d, at, 0x7FFFFFF0u); }});
    cases.push_back({n + " sh_offset", [=](Bytes& d) { Put32(d, at + 16, size + 1); }});
    cases.push_back({n + " sh_size", [=](Bytes& d) { Put32(d, at + 20, size); }});
    cases.push_back({n + " offset + size wraps", [=](Bytes& d) {
                       Put32(d, at + 16, 0xFFFFFF00u);
                       Put32(d, at + 20, 0x200);
                     }});
  }
  for (const Case& c : cases) {
    Bytes bytes = good_;
    c.damage(bytes);
    EXPECT_EQ(LoadBadFormat, Load(bytes)) << c.what;
    EXPECT_EQ(LoadBadFormat, Load(bytes, 5)) << c.what << " (-XCW)";
  }
}

TEST_F(MalformedElf, SymbolsAndStringsOutOfRange) {
  u32 symtab = 0, strtab = 0, shstrtab = Get16(good_, 50);
  for (u32 i = 1; i < Shnum(); ++i) {
    if (SectionField(i, 4) == 2) symtab = i;
    if (SectionField(i, 4) == 3 && i != shstrtab) strtab = i;
  }
  ASSERT_TRUE(symtab && strtab);
  const u32 symOffset = SectionField(symtab, 16), symCount = SectionField(symtab, 20) / 16;
  // A global symbol whose name lies outside the string table.
  for (u32 k = 1; k < symCount; ++k) {
    Bytes bytes = good_;
    const size_t at = symOffset + k * 16;
    if ((bytes[at + 12] >> 4) == 0 || Get16(bytes, at + 14) == 0) continue;
    Put32(bytes, at, SectionField(strtab, 20) + 3);
    EXPECT_EQ(LoadBadFormat, Load(bytes)) << "symbol " << k;
    break;
  }
  // Symbol count past the file.
  Bytes many = good_;
  Put32(many, Shoff() + symtab * 40 + 20, 0x7FFFFFF0u);
  EXPECT_EQ(LoadBadFormat, Load(many));
  // String tables whose last string has no NUL inside the table.
  for (u32 table : {strtab, shstrtab}) {
    Bytes bytes = good_;
    const u32 end = SectionField(table, 16) + SectionField(table, 20);
    std::memset(bytes.data() + end - 40, 'x', 40);
    EXPECT_EQ(LoadBadFormat, Load(bytes)) << "table " << table;
  }
  // An undefined symbol is not added at address 0.
  EXPECT_EQ(0, Load(good_));
  EXPECT_EQ(0u, FindSymbol("nothere", 0));
}

// A section whose bytes run past the top of the address space is refused
// whole, before any of it is written: its end never wraps round onto the
// vectors at address 0 (the simulated chip mirrors its 24-bit space, so the
// top addresses are its RAM).
TEST_F(MalformedElf, ASectionPastTheTopOfTheAddressSpaceIsRefused) {
  u32 rodata = 0, vectors = 0;
  for (u32 i = 1; i < Shnum(); ++i) {
    if (SectionField(i, 12) == 0x878) rodata = i;
    if (SectionField(i, 12) == 0 && SectionField(i, 8) & 2) vectors = i;
  }
  ASSERT_NE(0u, rodata);
  ASSERT_NE(0u, vectors);
  Bytes bytes = good_;
  Put32(bytes, Shoff() + rodata * 40 + 12, 0xFFFFFFF0u);
  ASSERT_GT(SectionField(rodata, 20), 0x10u);
  EXPECT_EQ(LoadTargetRefused, Load(bytes));
  EXPECT_STREQ(".rodata", ElfRefusedSection);
  EXPECT_EQ(0xFFFFFFF0u, ElfRefusedAddress);
  std::vector<u8> atZero(16);
  ASSERT_EQ(0u, EmuReadBlock(atZero.data(), 0, 16));
  const auto vectorBytes = good_.begin() + SectionField(vectors, 16);
  EXPECT_EQ(Bytes(vectorBytes, vectorBytes + 16), atZero);
}

TEST_F(MalformedElf, RandomDamageNeverCrashes) {
  std::mt19937 random(2024);
  for (int round = 0; round < 400; ++round) {
    Bytes bytes = good_;
    const int flips = 1 + static_cast<int>(random() % 8);
    for (int f = 0; f < flips; ++f) {
      // Damage lands mostly in the header and the tables.
      const u32 region = random() % 3;
      size_t at = region == 0   ? random() % 52
                  : region == 1 ? Shoff() + random() % (Shnum() * 40u)
                                : random() % bytes.size();
      if (at >= bytes.size()) at = bytes.size() - 1;
      bytes[at] = static_cast<u8>(random());
    }
    const int result = Load(bytes, round % 2 ? 1 : 5);
    EXPECT_TRUE(result == 0 || result == LoadBadFormat || result == LoadStoreFull || result == LoadTargetRefused)
        << round << ": " << result;
  }
}

}  // namespace
