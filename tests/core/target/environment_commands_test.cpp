// ENV, ALLOC, MAP and RTC against the simulated target.
#include <gtest/gtest.h>

#include "core/runtime/core_status.h"
#include "core/target/emulator_config.h"
#include "core/target/emulator_interface.h"
#include "core/target/environment_commands.h"
#include "core/target/run_state.h"
#include "tests/support/emulator_test_support.h"

namespace {
using emutest::EmulatorCore;

constexpr char kConfig[] = "MAP 0,3FFFF\r\nMAP FF8000,FFFFFF\r\n";
// The messages are compared whole, with their leading blank, so a refused command must print this
// line and nothing else.
constexpr char kBadData[] = " データ指定が誤りです";
constexpr char kBadAddress[] = " アドレス指定が誤りです";

class Environment : public EmulatorCore {
 protected:
  // ENV and RTC keep their state in globals that outlive a core. They go back to their starting
  // values here, or one test's clock rate or RTC OFF would show up in the next.
  void TearDown() override {
    LastEnvSizeWord = 0xFFFF;
    RtcDisplayOn = 1;
    CpuClockMhz = 5.0L;
    ClockCount = 0;
    ClockTotal = 0;
    EmulatorCore::TearDown();
  }
  // Asks the emulator for its record instead of trusting the ENV listing, so a change that was
  // only displayed would be caught.
  u16 EmulatorMasks() {
    ZynChipRec chip{};
    ZynEnvRec env{};
    EXPECT_EQ(0u, EmuGetEnv(&chip, &env));
    return env.masks;
  }
};

TEST_F(Environment, EnvListsTheSettings) {
  ASSERT_TRUE(StartCore(kConfig));
  // The word in parentheses at the end of a line is the one ENV accepts to choose that setting, as
  // the next test does with ROM128 and RAM4.
  EXPECT_EQ(
      "CPU Settings:\n"
      " ROM Size       = 256K. (ROM256)\n"
      " RAM Size       = 28K. (RAM28)\n"
      " CPU Mode       = Single-Chip. (SINGLE)\n"
      " Wait Timeout   = Forever Clocks. (W0)\n"
      "Signals Mask:\n"
      " WAIT           = NO MASK (!WAIT)\n"
      " HLDRQ          = NO MASK (!HLDRQ)\n"
      " NMI            = NO MASK (!NMI)\n"
      " RESET          = NO MASK (!RESET)\n"
      " STOP           = NO MASK (!STOP)",
      Command("ENV"));
}

TEST_F(Environment, EnvWordsChangeTheRecord) {
  ASSERT_TRUE(StartCore(kConfig));
  // One line may carry several words in any order. NMI and STOP together give the mask 0x44;
  // taking NMI back leaves 0x40, so words not named keep their setting.
  std::string out = Command("ENV NMI STOP W64 RAM4 ROM128");
  EXPECT_NE(std::string::npos, out.find(" ROM Size       = 128K. (ROM128)"));
  EXPECT_NE(std::string::npos, out.find(" RAM Size       = 4K. (RAM4)"));
  EXPECT_NE(std::string::npos, out.find(" Wait Timeout   = 64 Clocks. (W64)"));
  EXPECT_NE(std::string::npos, out.find(" NMI            = MASK (NMI)"));
  EXPECT_EQ(0x44, EmulatorMasks());
  out = Command("env !nmi");
  EXPECT_NE(std::string::npos, out.find(" NMI            = NO MASK (!NMI)"));
  EXPECT_EQ(0x40, EmulatorMasks());
  // Any word that matches nothing: message 1 and nothing written.
  for (const char* bad : {"ENV NMI ROM512", "ENV NMI ROM1024", "ENV NMI RAM2X", "ENV NMI PROM", "ENV NMI X"})
    EXPECT_EQ(kBadData, Command(bad)) << bad;
  // Each refused line began with a valid NMI. The mask is still 0x40 and not 0x44, so the whole
  // line is checked before anything is written.
  EXPECT_EQ(0x40, EmulatorMasks());
  out = Command("ENV ROMLESS");
  EXPECT_NE(std::string::npos, out.find(" CPU Mode       = ROM-less. (ROMLESS)")) << out;
}

TEST_F(Environment, ChipCodesSelectTheFifthRomSizeAndTheSecondModeTable) {
  ASSERT_TRUE(StartCore(kConfig, {{"ZYN4W32_CHIP", "47"}}));
  EXPECT_EQ(47, CpuId);
  // ROM512 was refused on the default chip above; the chip code decides which sizes exist.
  EXPECT_NE(std::string::npos, Command("ENV ROM512").find(" ROM Size       = 512K. (ROM512)"));
  TearDown();
  ASSERT_TRUE(StartCore(kConfig, {{"ZYN4W32_CHIP", "9"}}));
  std::string out = Command("ENV");
  EXPECT_NE(std::string::npos, out.find(" CPU Mode       = Single-Chip1. (SINGLE1)")) << out;
  EXPECT_NE(std::string::npos, Command("ENV SINGLE2").find(" CPU Mode       = Single-Chip2. (SINGLE2)"));
  // Chip 9 has SINGLE1 and SINGLE2 in its mode table, so the plain SINGLE of the other table
  // matches nothing.
  EXPECT_EQ(kBadData, Command("ENV SINGLE"));
}

TEST_F(Environment, AllocListsAndAddsEmulationMemory) {
  ASSERT_TRUE(StartCore(kConfig));
  EXPECT_EQ("", Command("ALLOC 100000,100FFF,RAM"));
  EXPECT_EQ("", Command("ALLOC 200000,2003FF,gard"));
  // The listing holds the emulator's own internal ranges as well as the added ones; "gard" was
  // typed in lower case and is listed in capitals.
  std::string list = Command("ALLOC");
  EXPECT_NE(std::string::npos, list.find("    00000000 - 0003FFFF     INTERNAL")) << list;
  EXPECT_NE(std::string::npos, list.find("    00100000 - 00100FFF     RAM")) << list;
  EXPECT_NE(std::string::npos, list.find("    00200000 - 002003FF     GARD")) << list;
  struct Case {
    const char* command;
    const char* message;
  } cases[] = {{"ALLOC 0,FFFFFFFF,RAM", kBadAddress}, {"ALLOC 200,100,RAM", kBadAddress},
               {"ALLOC 300000", kBadAddress},         {"ALLOC 300000,300FFF", kBadAddress},
               {"ALLOC 300000,300FFF,XYZ", kBadData}};
  // A reversed range, the whole address space, a missing end and a missing kind count as address
  // errors; only a complete line with an unknown kind is a data error.
  for (const Case& c : cases) EXPECT_EQ(c.message, Command(c.command)) << c.command;
  // The emulator's own refusal (over internal memory) is its text as the status.
  CoreStatusWord = 0;
  Command("ALLOC 0,FFF,RAM");
  EXPECT_EQ(0x1000, CoreStatusWord);
  // The refusal applies even to the plain listing, which changes nothing. The run has to be ended
  // before the tear-down.
  StartEndlessRun();
  EXPECT_EQ(" ターゲット実行中は使用できません", Command("ALLOC"));
  EndEndlessRun();
}

TEST_F(Environment, MapListsTheConfigurationRanges) {
  ASSERT_TRUE(StartCore(kConfig));
  EXPECT_EQ("MAP: [ 0] 00000000 - 0003FFFF\n     [ 1] 00FF8000 - 00FFFFFF", Command("MAP"));
  TearDown();
  ASSERT_TRUE(StartCore("; no map\r\n"));
  // Without MAP lines the map's count is 0, yet the listing shows the seeded entry that spans
  // everything.
  EXPECT_EQ("MAP: [ 0] 00000000 - FFFFFFFF", Command("MAP"));
}

// Ranges typed behind MAP change nothing: the map is the configuration
// file's, and the listing says so instead of passing over them.
TEST_F(Environment, MapWithRangesSaysTheyBelongInTheConfigurationFile) {
  ASSERT_TRUE(StartCore(kConfig));
  const std::string listing = "MAP: [ 0] 00000000 - 0003FFFF\n     [ 1] 00FF8000 - 00FFFFFF";
  EXPECT_EQ(listing + "\n MAP は一覧するだけです: メモリマップは kstdruvo.cfg の MAP 行で決まり、起動時に読まれます",
            Command("MAP 100000,2FFFFF"));
  // The note belongs to the command that carried ranges; the plain listing comes without it.
  EXPECT_EQ(listing, Command("MAP"));  // the map is as it was
}

TEST_F(Environment, RealtimeCountShowsClockAndTime) {
  ASSERT_TRUE(StartCore(kConfig));
  // The digits are always ten, zero-filled and grouped, with a trailing blank: 14 characters and
  // the terminating zero.
  char digits[20];
  FormatClockDigits(digits, sizeof digits, 1234);
  EXPECT_STREQ("0,000,001,234 ", digits);
  // The largest 32-bit count needs all ten digits.
  FormatClockDigits(digits, sizeof digits, 0xFFFFFFFF);
  EXPECT_STREQ("4,294,967,295 ", digits);
  // One count stands for two CPU clocks: 2500000 counts are 5000000 clocks, one second at 5 MHz.
  ClockCount = 2500000;
  EXPECT_EQ(
      " リアル タイム カウント ＝ ON\n"
      "ZYN Clock Count = 0,002,500,000 (x2 CPU Clock)\n"
      "time            = 1.000000 Sec (5.000000MHz)",
      Command("RTC"));
  EXPECT_EQ("", Command("RTC 10"));
  // The time covers ClockTotal plus ClockCount: 5000000 counts are 10000000 clocks, again one
  // second at the 10 MHz just set.
  ClockTotal = 2500000;
  EXPECT_NE(std::string::npos, Command("RTC").find("time            = 1.000000 Sec (10.000000MHz)"));
  EXPECT_EQ(kBadData, Command("RTC 0"));
  EXPECT_EQ(kBadData, Command("RTC -5"));
  EXPECT_EQ(" コマンドのフォーマットが不正です", Command("RTC 5MHz"));
  // The refused values left the rate alone. 10 is exact in binary, so comparing for equality is
  // sound.
  EXPECT_EQ(10.0L, CpuClockMhz);
  EXPECT_EQ("", Command("RTC OFF"));
  EXPECT_EQ(0, RtcDisplayOn);
  // OFF does not silence the RTC command itself, which still lists the count.
  EXPECT_EQ(0u, Command("RTC").find(" リアル タイム カウント ＝ OFF\nZYN Clock Count"));
  // With the display off, ShowClockCount prints nothing, so the last row is still the prompt. It
  // runs inside the core because it writes to the command area.
  driver.RunInCore([] { ShowClockCount(0); });
  EXPECT_EQ(">", driver.CommandAreaRows().back());
}

}  // namespace

namespace {
TEST_F(Environment, EnvShowsTheEmulatorsTextWhenTheRecordCannotBeRead) {
  // The record is read once during start-up, so the fault is set for the second read, the one ENV
  // makes.
  ASSERT_TRUE(StartCore(kConfig, {{"ZYN4W32_FAULT", "117:ZynGetEnv:2"}}));
  std::string out = Command("ENV");
  EXPECT_FALSE(out.empty());
  EXPECT_EQ(std::string::npos, out.find("CPU Settings")) << out;
  // The emulator's text is kept in code page 932 and the command's output is UTF-8, so the text is
  // converted first; it must be the whole output.
  EXPECT_EQ(Cp932ToUtf8(EmulatorErrorText), out.substr(0, out.size()));
}
}  // namespace
