// Whole programs through the C interface: ELF images (read with the tests'
// ELF reader) written segment by segment with ZynWriteMemory, run to their
// end.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

#include "elf_image.h"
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

// Writes every segment through the library, advancing by the length each
// call took. "" or what failed.
std::string LoadThroughLibrary(uint32_t h, const ElfImage& image) {
  for (const ElfSegment& seg : image.segments) {
    uint32_t done = 0, size = static_cast<uint32_t>(seg.bytes.size());
    while (done < size) {
      ZynMemDesc d{1, 0, seg.addr + done};
      uint32_t len = size - done;
      uint32_t rc = ZynWriteMemory(h, &d, &len, seg.bytes.data() + done);
      if (rc != 0 || len == 0)
        return "code " + std::to_string(rc) + " at " + std::to_string(seg.addr + done);
      done += len;
    }
  }
  return "";
}

class ZynProgram : public ZynFixture {};

TEST_F(ZynProgram, LoadedImageRuns) {
  // The image lies in emulation RAM; its bss tail is cleared.
  ZynMapEntry ram{ZYN_MAP_RAM, 0, 0x100000, 0x1000};
  ASSERT_EQ(ZynMap(h_, &ram), 0u);
  const uint8_t junk[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_EQ(Write(0x10000C, junk, 8), 0u);
  ElfImage image;
  std::string error;
  ASSERT_TRUE(image.Parse(MakeElf(kNopsHalt, 0x100000, 8), &error)) << error;
  ASSERT_EQ(LoadThroughLibrary(h_, image), "");
  EXPECT_EQ(image.entry, 0x100000u);
  EXPECT_EQ(ReadWord(0x10000C), 0u);
  EXPECT_EQ(ReadWord(0x100010), 0u);
  EXPECT_EQ(RunToStop(image.entry), static_cast<uint32_t>(ZYN_STOP_HALT));
  EXPECT_EQ(Reg(13), 0x40u);
  // A segment that lands in unmapped memory fails at the write.
  ASSERT_TRUE(image.Parse(MakeElf(kNopsHalt, 0x500000, 0), &error)) << error;
  EXPECT_NE(LoadThroughLibrary(h_, image), "");
}

// The compiled C programs of tests/fixtures/v850, loaded and run through the
// library: each ends with the exit call, its status as the GNU simulator
// recorded it and, for the C programs, the checksum it wrote left in r10.
TEST_F(ZynProgram, CompiledFixturesGiveTheGnuSimulatorsResults) {
  const std::string dir = std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/v850/";
  std::ifstream list(dir + "expected.txt");
  std::string line;
  int ran = 0;
  while (std::getline(list, line)) {
    std::istringstream in(line);
    std::string elf, isa, out;
    unsigned status = 0;
    uint64_t instructions = 0;
    if (!(in >> elf >> isa >> status >> instructions >> out)) continue;
    SCOPED_TRACE(elf);
    setenv("ZYN4W32_CORE", isa.c_str(), 1);
    Reopen();
    ElfImage image;
    std::string error;
    ASSERT_TRUE(image.LoadFile(dir + elf, &error)) << error;
    ASSERT_EQ(LoadThroughLibrary(h_, image), "");
    EXPECT_EQ(RunToStop(image.entry), static_cast<uint32_t>(ZYN_STOP_EXIT));
    EXPECT_EQ(Reg(6), 1u);
    EXPECT_EQ(Reg(7) & 0xFF, status);
    std::ifstream f(dir + out, std::ios::binary);
    std::vector<uint8_t> want((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (want.size() == 4) {
      uint32_t sum = want[0] | want[1] << 8 | want[2] << 16 | uint32_t(want[3]) << 24;
      EXPECT_EQ(Reg(10), sum);
    }
    // The clock count is that of the whole run: at least a clock per instruction.
    uint32_t count = 0;
    ASSERT_EQ(ZynGetTimer(h_, &count), 0u);
    EXPECT_GE(uint64_t{count} * 2 + 1, instructions);
    ++ran;
  }
  EXPECT_GE(ran, 17);
}

// A compiled program traced while it runs records exactly the frames (with
// their time stamps) that stepping it instruction by instruction records.
// The trace starts 40000 instructions in, so that the 32768 frames kept span
// a boundary between two slices of the run.
TEST_F(ZynProgram, TracedRunRecordsTheFramesOfSteppingIt) {
  const std::string dir = std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/v850/";
  ElfImage image;
  std::string error;
  ASSERT_TRUE(image.LoadFile(dir + "sort_v850e_O2.elf", &error)) << error;
  struct Outcome {
    std::vector<ZynTraceFrame> frames;
    std::vector<uint32_t> regs;
    uint32_t status = 0;
  };
  auto trace = [&](bool run) {
    Outcome out;
    Reopen();
    EXPECT_EQ(LoadThroughLibrary(h_, image), "");
    SetPc(image.entry);
    for (int i = 0; i < 40000; ++i) EXPECT_EQ(ZynStep(h_), 0u);
    ZynTraceMode add{0x4000, 3, 0x80};  // stamps: clocks since sampling started
    EXPECT_EQ(ZynSetTraceMode(h_, &add), 0u);
    EXPECT_EQ(ZynTrace(h_, 1), 0u);
    if (run) {
      EXPECT_EQ(ZynRun(h_), 0u);
      EXPECT_TRUE(WaitStopped());
    } else {
      while (ZynStep(h_) == 0) {}
    }
    out.status = Status();
    EXPECT_EQ(ZynTrace(h_, 0), 0u);
    ZynTracePos pos{0, 0};
    EXPECT_EQ(ZynOpenTrace(h_, &pos), 0u);
    ZynTraceFrame f;
    while (ZynReadTrace(h_, &f) == 0) out.frames.push_back(f);
    for (uint32_t r = 0; r <= ZYN_REG_PC; ++r) out.regs.push_back(Reg(r));
    return out;
  };
  Outcome ran = trace(true), stepped = trace(false);
  EXPECT_EQ(ran.status, static_cast<uint32_t>(ZYN_STOP_EXIT));
  EXPECT_EQ(stepped.status, static_cast<uint32_t>(ZYN_STOP_EXIT));
  EXPECT_EQ(ran.regs, stepped.regs);
  ASSERT_EQ(ran.frames.size(), 32768u);
  ASSERT_EQ(stepped.frames.size(), ran.frames.size());
  auto fields = [](const ZynTraceFrame& f) {
    return std::make_tuple(f.fetch_address, f.fetch_data, f.access_address, f.access_data,
                           f.time_stamp, f.status, f.number);
  };
  for (size_t i = 0; i < ran.frames.size(); ++i)
    ASSERT_EQ(fields(ran.frames[i]), fields(stepped.frames[i])) << i;
}

}  // namespace
}  // namespace zyntest
