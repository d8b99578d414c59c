// Whole programs through the C interface: ELF images loaded segment by
// segment with ZynWriteMemory, run to their end.
#include <filesystem>

#include "zyn_elf_loader.h"
#include "zyn_test_support.h"

namespace zyntest {
namespace {

void Put32(std::vector<uint8_t>& f, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) f[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void Put16(std::vector<uint8_t>& f, size_t at, uint16_t v) {
  f[at] = static_cast<uint8_t>(v);
  f[at + 1] = static_cast<uint8_t>(v >> 8);
}

// An ELF with one PT_LOAD segment holding `code` at `paddr`, with `bss` zero
// bytes after it.
std::vector<uint8_t> MakeElf(const std::vector<uint16_t>& code, uint32_t paddr, uint32_t bss) {
  std::vector<uint8_t> f(52 + 32);
  std::memcpy(f.data(), "\x7f" "ELF\x01\x01\x01", 7);
  Put16(f, 16, 2);   // ET_EXEC
  Put16(f, 18, 87);  // EM_V850
  Put32(f, 20, 1);
  Put32(f, 24, paddr);
  Put32(f, 28, 52);  // phoff
  Put16(f, 40, 52);
  Put16(f, 42, 32);
  Put16(f, 44, 1);
  Put32(f, 52 + 0, 1);  // PT_LOAD
  Put32(f, 52 + 4, 84);
  Put32(f, 52 + 8, paddr);
  Put32(f, 52 + 12, paddr);
  Put32(f, 52 + 16, static_cast<uint32_t>(code.size() * 2));
  Put32(f, 52 + 20, static_cast<uint32_t>(code.size() * 2) + bss);
  for (uint16_t hw : code) {
    f.push_back(static_cast<uint8_t>(hw));
    f.push_back(static_cast<uint8_t>(hw >> 8));
  }
  return f;
}

class ZynProgram : public ZynFixture {};

TEST_F(ZynProgram, LoadedImageRuns) {
  // The image lies in emulation RAM; its bss tail is cleared.
  ZynMapEntry ram{ZYN_MAP_RAM, 0, 0x100000, 0x1000};
  ASSERT_EQ(ZynMap(h_, &ram), 0u);
  const uint8_t junk[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_EQ(Write(0x10000C, junk, 8), 0u);
  ElfImage image;
  ASSERT_EQ(LoadElf(h_, MakeElf(kNopsHalt, 0x100000, 8), &image), "");
  EXPECT_EQ(image.entry, 0x100000u);
  EXPECT_EQ(ReadWord(0x10000C), 0u);
  EXPECT_EQ(ReadWord(0x100010), 0u);
  EXPECT_EQ(RunToStop(image.entry), static_cast<uint32_t>(ZYN_STOP_HALT));
  EXPECT_EQ(Reg(13), 0x40u);
}

TEST_F(ZynProgram, DamagedImagesAreRefusedWithoutHarm) {
  const std::vector<uint8_t> good = MakeElf(kNopsHalt, 0x1000, 0);
  struct Case {
    const char* what;
    size_t at;       // byte to change, or the length to cut to when cut
    uint8_t value;
    bool cut;
  } cases[] = {
      {"empty", 0, 0, true},
      {"header cut", 40, 0, true},
      {"program header cut", 70, 0, true},
      {"segment cut", 90, 0, true},
      {"magic", 1, 'X', false},
      {"64-bit class", 4, 2, false},
      {"big-endian", 5, 2, false},
      {"machine", 18, 3, false},
      {"phoff far away", 31, 0x7F, false},
      {"phnum huge", 45, 0xFF, false},
      {"small phentsize", 42, 8, false},
      {"filesz huge", 52 + 19, 0x40, false},
      {"memsz below filesz", 52 + 20, 0, false},
      {"no PT_LOAD", 52, 2, false},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = good;
    if (c.cut) bad.resize(c.at);
    else bad[c.at] = c.value;
    ElfImage image;
    EXPECT_NE(LoadElf(h_, bad, &image), "") << c.what;
  }
  // A segment that lands in unmapped memory fails at the write.
  ElfImage image;
  EXPECT_NE(LoadElf(h_, MakeElf(kNopsHalt, 0x500000, 0), &image), "");
}

// The compiled C programs in tests/fixtures/v850 (if present) end through the
// exit call with their checksum in r10, which crt0 also passes to the exit.
TEST_F(ZynProgram, CompiledFixturesRunToTheirExit) {
  std::filesystem::path dir = std::filesystem::path(KESTRAM_SOURCE_DIR) / "tests/fixtures/v850";
  int ran = 0;
  if (std::filesystem::is_directory(dir)) {
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      if (entry.path().extension() != ".elf") continue;
      SCOPED_TRACE(entry.path().filename().string());
      ASSERT_EQ(ZynInit(h_), 0u);
      ElfImage image;
      ASSERT_EQ(LoadElf(h_, ReadFileBytes(entry.path().string()), &image), "");
      EXPECT_EQ(RunToStop(image.entry), static_cast<uint32_t>(ZYN_STOP_EXIT));
      EXPECT_EQ(Reg(6), 1u);
      EXPECT_EQ(Reg(7), Reg(10));
      ++ran;
    }
  }
  if (ran == 0) GTEST_SKIP() << "no compiled fixtures in " << dir;
}

}  // namespace
}  // namespace zyntest
