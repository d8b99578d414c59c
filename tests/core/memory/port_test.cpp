// PI and PO on the simulated chip's peripheral area.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/console/text_screen.h"
#include "tests/support/memory_command_support.h"

namespace {
using memtest::kBadAddress;
using memtest::kBadData;

// Types PI and PO commands at the simulated core and checks the printed rows, the error messages
// and the bytes left in memory. One-shot commands go through Run, which hands back their output.
// Commands with ",/C" keep repeating, so they are typed through the driver, stepped with key code
// 0 and ended by a real key before Settle.
constexpr char kHeader[] = "address  : data     : bit data";

class Ports : public memtest::MemoryCommands {
 protected:
  void SetUp() override { ASSERT_TRUE(Start()); }
  // Counts rows, not matches, so a reading rewritten in place counts once however often it was
  // taken.
  int CountRows(const std::string& text) {
    int n = 0;
    for (const std::string& row : driver.CommandAreaRows())
      if (row.find(text) != std::string::npos) ++n;
    return n;
  }
};

TEST_F(Ports, WriteThenReadInEachSize) {
  struct Case {
    const char* out;
    const char* in;
    const char* reading;
  } cases[] = {
      {"POB FFF100,A5", "PIB FFF100", "00FFF100    A5        1010 0101"},
      {"PO FFF101,3C", "PI FFF101", "00FFF101    3C        0011 1100"},
      {"POW FFF100,1234", "PIW FFF100", "00FFF100   1234       0001 0010  0011 0100"},
      {"POD FFF104,89ABCDEF", "PID FFF104", "00FFF104  89ABCDEF   1000 1001  1010 1011  1100 1101  1110 1111"},
  };
  // Each write precedes its read, and the last case leaves 89ABCDEF at FFF104 for the byte check
  // below.
  for (const auto& c : cases) {
    EXPECT_EQ("", Run(c.out)) << c.out;
    EXPECT_EQ(std::string(kHeader) + "\n" + c.reading, Run(c.in)) << c.in;
  }
  // The word went out little-endian.
  EXPECT_EQ((std::vector<u8>{0xEF, 0xCD, 0xAB, 0x89}), Bytes(0xFFF104, 4));
}

TEST_F(Ports, ARangeListsEveryItem) {
  // Stored low byte first: 11 lands at FFF200 and 44 at FFF203, so the words read 2211 and 4433.
  Run("POD FFF200,44332211");
  EXPECT_EQ(std::string(kHeader) +
                "\n"
                "00FFF200    11        0001 0001\n"
                "00FFF201    22        0010 0010\n"
                "00FFF202    33        0011 0011\n"
                "00FFF203    44        0100 0100",
            Run("PIB FFF200,FFF203"));
  EXPECT_EQ(std::string(kHeader) +
                "\n"
                "00FFF200   2211       0010 0010  0001 0001\n"
                "00FFF202   4433       0100 0100  0011 0011",
            Run("PIW FFF200,FFF203"));
}

TEST_F(Ports, BadOperands) {
  // Misaligned addresses, a reversed range and unknown size letters all end in the address
  // message.
  for (const char* command : {"PIW FFF101", "PID FFF102", "PIB FFF100 1", "PIB FFF104,FFF100", "PIS FFF100",
                              "PIB zz", "POW FFF101,1", "POD FFF102,1", "POL FFF100,1"})
    EXPECT_EQ(kBadAddress, Run(command)) << command;
  for (const char* command : {"POB FFF100", "POB FFF100,zz", "POB FFF100,1,/C,zz", "POB FFF100,1 2"})
    EXPECT_EQ(kBadData, Run(command)) << command;
}

TEST_F(Ports, RepeatedReadingsRewriteOneLineUntilAKey) {
  Run("POB FFF100,5A");
  driver.clockStepPerRead = 40;
  driver.TypeLine("PIB FFF100,/C");
  // Still busy proves the command repeats; a single reading would also leave one row.
  ASSERT_EQ(WaitBusy, driver.WaitState());
  for (int i = 0; i < 5; ++i) driver.SendKey(0);
  EXPECT_EQ(1, CountRows("00FFF100    5A"));
  driver.SendKey('x');
  Settle();
  EXPECT_EQ(">", driver.CommandAreaRows().back());
  EXPECT_EQ(AreaCommand, ScreenArea);
  // With ",/S" each reading takes a line of its own.
  driver.TypeLine("PIB FFF100,/C,/S");
  ASSERT_EQ(WaitBusy, driver.WaitState());
  for (int i = 0; i < 5; ++i) driver.SendKey(0);
  driver.SendKey('x');
  Settle();
  // The first command's row may still be on screen, so more than two means at least two new ones.
  EXPECT_GT(CountRows("00FFF100    5A"), 2);
  EXPECT_EQ(">", driver.CommandAreaRows().back());
}

TEST_F(Ports, RepeatedWritesUntilAKey) {
  driver.clockStepPerRead = 40;
  driver.TypeLine("POB FFF110,77,/C,2");
  ASSERT_EQ(WaitBusy, driver.WaitState());
  // Wipes what was already written, so the final 77 must come from a later repetition.
  Load(0xFFF110, {0});
  driver.SendKey(0);
  driver.SendKey(' ');
  Settle();
  EXPECT_EQ(">", driver.CommandAreaRows().back());
  EXPECT_EQ(0x77, Bytes(0xFFF110, 1)[0]);
}

}  // namespace
