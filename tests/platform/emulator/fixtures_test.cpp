// Runs the compiled V850 test programs (tests/fixtures/v850) on the simulator
// and compares with what the GNU V850 simulator recorded for them when they
// were rebuilt: exit status, everything written to stdout, and the number of
// instructions executed.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "fixture_runner.h"

namespace {

using v850sim::Cpu;
using v850sim::Memory;
using v850sim::Stop;

const std::string kDir = std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/v850/";

struct Expected {
  std::string elf;
  std::string isa;
  unsigned status = 0;
  uint64_t instructions = 0;
  std::string out_file;
};

std::vector<Expected> ReadExpected() {
  std::vector<Expected> list;
  std::ifstream f(kDir + "expected.txt");
  std::string line;
  while (std::getline(f, line)) {
    std::istringstream in(line);
    Expected e;
    if (in >> e.elf >> e.isa >> e.status >> e.instructions >> e.out_file) list.push_back(e);
  }
  return list;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

TEST(Fixtures, EveryProgramGivesTheGnuSimulatorsResults) {
  std::vector<Expected> list = ReadExpected();
  ASSERT_GE(list.size(), 17u);
  for (const Expected& e : list) {
    SCOPED_TRACE(e.elf);
    ElfImage image;
    std::string error;
    ASSERT_TRUE(image.LoadFile(kDir + e.elf, &error)) << error;
    Memory mem;
    Cpu cpu(mem, e.isa == "v850" ? Cpu::Isa::V850 : Cpu::Isa::V850E);
    MapFixtureMemory(mem);
    ASSERT_TRUE(LoadFixture(image, mem));
    FixtureResult r = RunFixture(cpu, mem, image.entry, 100'000'000);
    EXPECT_EQ(r.stop, Stop::Trap31Exit);
    EXPECT_EQ(r.status & 0xFF, e.status);
    EXPECT_EQ(r.instructions, e.instructions);
    std::vector<uint8_t> want = ReadFile(kDir + e.out_file);
    ASSERT_EQ(r.output.size(), want.size());
    for (size_t i = 0; i < want.size(); i += 16) {
      // Record by record, so a difference names the first record that differs.
      size_t n = std::min<size_t>(16, want.size() - i);
      ASSERT_EQ(std::string(r.output, i, n), std::string(want.begin() + i, want.begin() + i + n))
          << "stdout record at byte " << i;
    }
    if (want.size() == 4) {  // the C programs write their whole checksum
      uint32_t sum = want[0] | want[1] << 8 | want[2] << 16 | uint32_t(want[3]) << 24;
      EXPECT_EQ(cpu.Regs().r[10], sum);
    }
  }
}

// The same program gives the same checksum with and without an observer
// (the instrumented loop must not change the semantics).
TEST(Fixtures, ObservedRunMatchesPlainRun) {
  struct Counter : v850sim::Observer {
    uint64_t fetches = 0, accesses = 0;
    void OnFetch(uint32_t, uint32_t) override { ++fetches; }
    bool OnAccess(uint32_t, uint32_t, unsigned, bool) override {
      ++accesses;
      return false;
    }
  } counter;
  ElfImage image;
  ASSERT_TRUE(image.LoadFile(kDir + "mathmix_v850e_O2.elf", nullptr));
  Memory mem;
  Cpu cpu(mem);
  MapFixtureMemory(mem);
  ASSERT_TRUE(LoadFixture(image, mem));
  cpu.SetObserver(&counter);
  FixtureResult r = RunFixture(cpu, mem, image.entry, 100'000'000);
  EXPECT_EQ(r.stop, Stop::Trap31Exit);
  EXPECT_EQ(r.status & 0xFF, 209u);
  EXPECT_EQ(counter.fetches, cpu.Instructions());
  EXPECT_GT(counter.accesses, 1000u);
}

// V850E code on a V850 stops at the first V850E-only instruction.
TEST(Fixtures, V850eProgramOnBaseCpuStopsAtIllegalOpcode) {
  ElfImage image;
  ASSERT_TRUE(image.LoadFile(kDir + "isa_vectors_v850e.elf", nullptr));
  Memory mem;
  Cpu cpu(mem, Cpu::Isa::V850);
  MapFixtureMemory(mem);
  ASSERT_TRUE(LoadFixture(image, mem));
  FixtureResult r = RunFixture(cpu, mem, image.entry, 10'000'000);
  EXPECT_EQ(r.stop, Stop::IllegalOpcode);
  uint8_t op[2];
  ASSERT_EQ(mem.DebugRead(cpu.Regs().pc, op, 2), 2u);
  // the first V850E instruction the vectors use is ZXB (0x0080 | reg)
  EXPECT_EQ(op[1], 0x00);
  EXPECT_EQ(op[0] & 0xE0, 0x80);
}

TEST(ElfImage, RejectsTruncatedAndCorruptedFilesWithoutCrashing) {
  std::vector<uint8_t> good = ReadFile(kDir + "crc32_v850_O0.elf");
  ASSERT_GT(good.size(), 1000u);
  ElfImage image;
  std::string error;
  ASSERT_TRUE(image.Parse(good, &error)) << error;
  EXPECT_EQ(image.machine, 36);
  uint32_t main_addr = 0;
  EXPECT_TRUE(image.FindSymbol("_main", &main_addr));
  EXPECT_GT(main_addr, 0u);
  for (size_t len : {size_t(0), size_t(3), size_t(51), size_t(52), size_t(100), good.size() / 2,
                     good.size() - 1}) {
    std::vector<uint8_t> cut(good.begin(), good.begin() + len);
    image.Parse(cut, &error);  // any answer, but no crash or out-of-bounds read
  }
  EXPECT_FALSE(image.Parse(std::vector<uint8_t>(good.begin(), good.begin() + 51), &error));
  uint32_t state = 1;
  for (int round = 0; round < 300; ++round) {
    std::vector<uint8_t> bad = good;
    for (int k = 0; k < 8; ++k) {
      state = state * 1103515245u + 12345u;
      size_t pos = (state >> 8) % 200;  // the headers and program headers
      state = state * 1103515245u + 12345u;
      bad[pos] = uint8_t(state >> 16);
    }
    if (image.Parse(bad, &error)) {
      for (const ElfSegment& s : image.segments) EXPECT_LE(s.bytes.size(), 16u << 20);
    }
  }
  std::vector<uint8_t> wrong_machine = good;
  wrong_machine[18] = 3;
  EXPECT_FALSE(image.Parse(wrong_machine, &error));
}

}  // namespace
