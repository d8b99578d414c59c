// M, F, S and C against the simulated target.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/console/paged_newline.h"
#include "core/target/run_state.h"
#include "tests/support/memory_command_support.h"

namespace {
using memtest::kBadAddress;
using memtest::kMapError;
using memtest::kTargetRunning;

constexpr char kNotFound[] = " サーチ データは見つかりません";
constexpr char kCompareStart[] = " Ｃｏｍｐａｒｅ 開始";
constexpr char kCompareEnd[] = " Ｃｏｍｐａｒｅ 終了";
constexpr char kCompareOk[] = " Ｃｏｍｐａｒｅ ＯＫ";
constexpr u32 kRam = 0xFF9000;

class MemoryBlock : public memtest::MemoryCommands {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Start());
    Load(kRam, std::vector<u8>(0x800, 0));
  }
  std::vector<u8> Counting(u32 count, u8 first = 0) {
    std::vector<u8> bytes;
    for (u32 i = 0; i < count; ++i) bytes.push_back(static_cast<u8>(first + i));
    return bytes;
  }
};

TEST_F(MemoryBlock, MoveCopiesOverlappingRangesBothWays) {
  // Up by 128 over a 256-byte range: copied from the top down.
  Load(kRam, Counting(256));
  EXPECT_EQ("", Run("M FF9000,FF90FF,FF9080"));
  EXPECT_EQ(Counting(256), Bytes(kRam + 0x80, 256));
  EXPECT_EQ(Counting(128), Bytes(kRam, 128));
  // Down by 128: copied from the bottom up.
  Load(kRam, Counting(256));
  EXPECT_EQ("", Run("M FF9080,FF917F,FF9000"));
  EXPECT_EQ(Counting(128, 0x80), Bytes(kRam, 128));
  // Several pieces, to a range elsewhere (ROM is loaded by the debugger).
  std::vector<u8> big;
  for (int i = 0; i < 0x301; ++i) big.push_back(static_cast<u8>(i * 7));
  Load(kRam, big);
  EXPECT_EQ("", Run("M FF9000,FF9300,2000"));
  EXPECT_EQ(big, Bytes(0x2000, 0x301));
  // A one-byte move.
  EXPECT_EQ("", Run("M FF9001,FF9001,FF9400"));
  EXPECT_EQ(big[1], Bytes(0xFF9400, 1)[0]);
}

TEST_F(MemoryBlock, OperandErrors) {
  const char* const bad[] = {"M FF9000",          "M FF9000,FF9010",     "M FF9010,FF9000,FF9100", "M FF9000,FF9010,zz",
                             "M FF9000,FF9010,1 2", "F FF9000,FF9010",     "FB FF9000,FF9010,/",      "FL FF9000,FF9010,1",
                             "FA FF9000,FF9010,1",  "ST FF9000,FF9010,1", "SL FF9000,FF9010,1",     "S FF9010,FF9000,1",
                             "S FF9000,FF9010,zz",  "C FF9000,FF9010",     "C FF9000,,FF9100"};
  for (const char* command : bad) EXPECT_EQ(kBadAddress, Run(command)) << command;
  for (const char* command : {"M 40000,40010,FF9000", "F FF9000,40000,1", "S 100,40000,1", "C 3FFFF0,40010,0"})
    EXPECT_EQ(kMapError, Run(command)) << command;
}

class MemoryBlockWithHole : public memtest::MemoryCommands {};

// The map is tested at the start and the end of a range only: a hole in
// the map between them is no error, the bytes go to the emulator.
TEST_F(MemoryBlockWithHole, OnlyTheStartAndTheEndAreTestedAgainstTheMap) {
  // The chip has RAM at FF8100..FF81FF too, but the map leaves it out.
  ASSERT_TRUE(StartCore("MAP 0,3FFFF\r\nMAP FF8000,FF80FF\r\nMAP FF8200,FFFFFF\r\n"));
  Load(0xFF8000, std::vector<u8>(0x300, 0xEE));
  std::vector<u8> source;
  for (int i = 0; i < 0x300; ++i) source.push_back(static_cast<u8>(i));
  Load(0xFF9000, source);
  EXPECT_EQ("", Run("M FF9000,FF92FF,FF8000"));
  EXPECT_EQ(source, Bytes(0xFF8000, 0x300));
  EXPECT_EQ("00FF80EE\n00FF81EE\n00FF82EE", Run("S FF8000,FF82FF,EE,EF"));  // also inside the hole
  EXPECT_EQ(std::string(" Ｃｏｍｐａｒｅ 開始\n Ｃｏｍｐａｒｅ ＯＫ"), Run("C FF8000,FF82FF,FF9000"));
  // A start or an end outside the map is refused.
  EXPECT_EQ(kMapError, Run("M FF8100,FF8110,FF9000"));
  EXPECT_EQ(kMapError, Run("S FF8000,FF8110,EE"));
}

// Where the chip has no memory behind the map, the emulator refuses the
// access with its own text and the move goes no further.
TEST_F(MemoryBlockWithHole, TheEmulatorRefusesWhatItCannotDo) {
  ASSERT_TRUE(StartCore("MAP 0,4FFFF\r\nMAP FF8000,FFFFFF\r\n"));  // the ROM ends at 3FFFF
  Load(0xFF8000, std::vector<u8>(0x200, 0xEE));
  driver.statusTexts.clear();
  Run("M 3FF00,400FF,FF8000");
  driver.Heartbeat();
  ASSERT_FALSE(driver.statusTexts.empty());
  EXPECT_NE(std::string::npos, driver.statusTexts.back().find("Bus error")) << driver.statusTexts.back();
}

TEST_F(MemoryBlock, FillRepeatsThePatternInItsSize) {
  struct Case {
    const char* command;
    std::vector<u8> bytes;  // from kRam
  } cases[] = {
      {"F FF9000,FF9003,AA", {0xAA, 0xAA, 0xAA, 0xAA, 0}},
      {"FB FF9000,FF9009,1,2,3", {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 0}},
      {"FW FF9000,FF9005,1234", {0x34, 0x12, 0x34, 0x12, 0x34, 0x12, 0}},
      {"FW FF9000,FF9005,1234,5678", {0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0}},
      {"FD FF9000,FF9007,11223344", {0x44, 0x33, 0x22, 0x11, 0x44, 0x33, 0x22, 0x11, 0}},
      {"F FF9000,FF9000,'AB'", {0x41, 0}},
  };
  for (const Case& c : cases) {
    Load(kRam, std::vector<u8>(16, 0));
    EXPECT_EQ("", Run(c.command)) << c.command;
    EXPECT_EQ(c.bytes, Bytes(kRam, static_cast<u32>(c.bytes.size()))) << c.command;
  }
}

TEST_F(MemoryBlock, SearchFindsNonOverlappingMatchesAtItsStep) {
  Load(kRam, {0x00, 0x12, 0x34, 0x12, 0x34, 0x12, 0x34, 0x00, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0x00, 0x00, 0x00});
  struct Case {
    const char* command;
    const char* output;
  } cases[] = {
      {"S FF9000,FF900F,12,34", "00FF9001\n00FF9003\n00FF9005"},
      {"S FF9000,FF900F,12", "00FF9001\n00FF9003\n00FF9005"},
      // Repeated bytes: once per non-overlapping occurrence.
      {"S FF9000,FF900F,AA,AA", "00FF9008\n00FF900A"},
      // Halfwords at every even offset only; words at halfword alignment.
      {"SW FF9000,FF900F,1234", "00FF9002\n00FF9004"},
      {"SW FF9000,FF900F,3412", kNotFound},
      {"SD FF9000,FF900F,12341234", "00FF9002"},
      {"SD FF9000,FF900F,12341234,AAAA0034", "00FF9002"},
      // The last candidate that still holds the whole item.
      {"SW FF9000,FF9005,1234", "00FF9002\n00FF9004"},
      {"SD FF9000,FF9005,12341234", "00FF9002"},
      {"SB FF9000,FF9001,12", "00FF9001"},
      // Shorter than one item: no candidate at all.
      {"SD FF9000,FF9001,0", kNotFound},
      {"S FF9000,FF900F,55", kNotFound},
      {"S FF9000,FF9002,34,12", kNotFound},
  };
  for (const auto& c : cases) EXPECT_EQ(c.output, Run(c.command)) << c.command;
}

TEST_F(MemoryBlock, ListingsNeverPauseAndPagingStaysOff) {
  Load(kRam, std::vector<u8>(0x200, 0xAA));
  PagingLineCount = 1;  // a listing before had turned paging on
  std::string out = Run("S FF9000,FF91FF,AA");
  EXPECT_EQ(0, PagingLineCount);
  EXPECT_EQ(std::string::npos, out.find("中断"));
  std::vector<std::string> rows = driver.CommandAreaRows();
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(">", rows.back());
  EXPECT_EQ("00FF91FF", rows[rows.size() - 2]);
}

TEST_F(MemoryBlock, CompareListsEachDifference) {
  Load(kRam, Counting(16));
  Load(kRam + 0x100, Counting(16));
  EXPECT_EQ(std::string(kCompareStart) + "\n" + kCompareOk, Run("C FF9000,FF900F,FF9100"));
  Load(kRam + 0x103, {0x34});
  Load(kRam + 0x10F, {0xFF});
  EXPECT_EQ(std::string(kCompareStart) +
                "\n"
                "00FF9003  03  34  00FF9103\n"
                "00FF900F  0F  FF  00FF910F\n" +
                kCompareEnd,
            Run("C FF9000,FF900F,FF9100"));
  // Across several blocks.
  Load(kRam, std::vector<u8>(0x600, 0));
  Load(kRam + 0x22F, {1});
  EXPECT_EQ(std::string(kCompareStart) + "\n00FF922F  01  00  00FF952F\n" + kCompareEnd,
            Run("C FF9000,FF92FF,FF9300"));
}

// Esc stops a search or compare that finds nothing to print, and a port
// listing.
TEST_F(MemoryBlock, BusyCommandsStopOnEscEvenWithoutOutput) {
  driver.clockStepPerRead = 50;
  for (const char* command : {"S 0,3FFFF,12,34,56", "C 0,3FFFF,0", "PIB FFF000,FFFFFF"}) {
    driver.TypeLine(command);
    ASSERT_EQ(WaitBusy, driver.WaitState()) << command;
    driver.SendKey(27);
    Settle();
    std::string out = RowsAfterEcho(command);
    EXPECT_EQ(std::string::npos, out.find("見つかりません")) << command;
    EXPECT_EQ(std::string::npos, out.find("ＯＫ")) << command;
    EXPECT_LT(std::count(out.begin(), out.end(), '\n'), 1000) << command;
    EXPECT_EQ(">", driver.CommandAreaRows().back()) << command;
  }
}

TEST_F(MemoryBlock, RefusedWhileTheTargetRuns) {
  StartEndlessRun();
  for (const char* command : {"M FF9000,FF9010,FF9100", "F FF9000,FF9010,1", "S FF9000,FF9010,1", "C FF9000,FF9010,0",
                              "PI FFF000", "PO FFF000,1"})
    EXPECT_EQ(kTargetRunning, Run(command)) << command;
  EndEndlessRun();
}

}  // namespace
