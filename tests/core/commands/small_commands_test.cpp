// The small built-in commands through the headless driver: PRMPT, N, VER,
// EXIT, TIME, the code-view address stack, HELP and MEM.
#include <gtest/gtest.h>

#include "core/console/banner.h"
#include "core/runtime/code_view_state.h"
#include "core/runtime/line_state.h"
#include "core/runtime/front_end_protocol.h"
#include "core/runtime/parse.h"
#include "core/commands/small_commands.h"
#include "core/console/prompt.h"
#include "tests/support/command_output.h"

namespace {

const char* const kDataError = "\n データ指定が誤りです";
const char* const kAddressError = "\n アドレス指定が誤りです";
const char* const kCommandError = "\n コマンド エラー";

// Gives milliseconds since midnight, the unit the TIME tests put into driver.timeOfDay. Clock(0,
// 0, 1, 0) is 1000, and the last millisecond of a day is 86399999, which fits a u32.
u32 Clock(u32 h, u32 m, u32 s, u32 ms) { return ((h * 60 + m) * 60 + s) * 1000 + ms; }

// The fixture starts a fresh driver for each test, and a failed Start keeps the test body from
// running. CodeViewMode, CodeViewAddress, DisplayRadix and PromptChar live outside the driver, so
// the tests that depend on the code view state set it themselves first.
class SmallCommands : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(driver.Start("")); }
  // Looks through the whole request log, so a caller that wants to know about one command must
  // clear driver.requests before running it.
  bool Requested(u16 code) const {
    for (const auto& r : driver.requests)
      if (r.code == code) return true;
    return false;
  }
  HeadlessDriver driver;
};

TEST_F(SmallCommands, PromptTakesTheFirstCharacterAboveBlank) {
  struct Case {
    const char* line;
    char prompt;
  } cases[] = {{"PRMPT #", '#'}, {"PRMPT", '#'}, {"PRMPT    ", '#'}, {"prmpt$", '$'}, {"PRMPT  ab", 'a'}, {"PRMPT >", '>'}};
  // The cases begin and end with '>'. The last one puts that character back into PromptChar, which
  // is not part of the driver.
  char prompt = '>';
  for (const Case& c : cases) {
    EXPECT_EQ("", RunCommand(driver, c.line, c.prompt)) << c.line;
    EXPECT_EQ(c.prompt, PromptChar) << c.line;
    EXPECT_EQ(std::string(1, c.prompt), driver.CommandAreaRows().back()) << c.line;
    prompt = c.prompt;
  }
  EXPECT_EQ('>', prompt);
}

TEST_F(SmallCommands, RadixAcceptsSixteenAndTenAsPrefixes) {
  struct Case {
    const char* line;
    const char* output;
    // The radix in force after the line. The cases run in order on one driver, so a refused line
    // repeats the radix of the line before: "N 8" leaves the 10 set by "N 10", and "N 1" leaves
    // 16. "N 160" counts as 16 and "N  103" as 10, because the digits after the prefix are not
    // looked at.
    i16 radix;
  } cases[] = {
      {"N 10", "", 10},       {"N 8", kDataError, 10}, {"N 16", "", 16},     {"N", kDataError, 16},
      {"N 1", kDataError, 16}, {"n 10", "", 10},        {"N 160", "", 16},    {"N  103", "", 10},
      {"N x", kDataError, 10}, {"N16", "", 16},
  };
  for (const Case& c : cases) {
    // Without this, the refresh raised by an earlier accepted line would still be found after a
    // refused one.
    driver.requests.clear();
    EXPECT_EQ(c.output, RunCommand(driver, c.line)) << c.line;
    EXPECT_EQ(c.radix, DisplayRadix) << c.line;
    // A change asks for the data windows to be refreshed; an error does not.
    EXPECT_EQ(*c.output == 0, Requested(RequestRefreshAll)) << c.line;
  }
}

TEST_F(SmallCommands, VersionPrintsTheBanner) {
  std::string expected = std::string("\n\n") + BannerProduct + " " + BannerVersion + " Copyright " + BannerLegalNotice +
                         "\n" + EmulatorIdText;
  EXPECT_EQ(expected, RunCommand(driver, "VER"));
  EXPECT_EQ(expected, RunCommand(driver, "ver anything"));
}

TEST_F(SmallCommands, ExitRaisesRequest100AndIgnoresItsOperand) {
  RunCommand(driver, "EXIT now please");
  EXPECT_TRUE(driver.Exited());
  ASSERT_FALSE(driver.requests.empty());
  EXPECT_EQ(RequestExit, driver.requests.back().code);
}

TEST_F(SmallCommands, MemDoesNothing) {
  EXPECT_EQ("", RunCommand(driver, "MEM"));
  EXPECT_EQ(0, LastCommandError);
}

TEST_F(SmallCommands, TimeShowsTheTimeOfDayAndTheLap) {
  // The cases share one driver and depend on their order, because the lap reference carries over.
  // "TIME xyz" does not reset it: from 13:46:00 to 14:00:00 is 14 minutes, or 840 seconds. A plain
  // TIME does not move it either, so both readings after midnight count from 23:59:59.500 and give
  // 1.5 and 0.5 seconds.
  struct Case {
    u32 now;
    const char* line;
    const char* output;
  } cases[] = {
      {Clock(13, 45, 30, 250), "TIME", "\n13:45:30.250  (LapTime= 0.000 sec)"},  // first use sets the reference
      {Clock(13, 45, 31, 750), "TIME", "\n13:45:31.750  (LapTime= 1.500 sec)"},
      {Clock(13, 46, 0, 0), "time clr", "\n13:46:00.000  (LapTime= 0.000 sec)"},
      {Clock(13, 46, 1, 500), "TIME", "\n13:46:01.500  (LapTime= 1.500 sec)"},
      {Clock(14, 0, 0, 0), "TIME xyz", "\n14:00:00.000  (LapTime= 840.000 sec)"},
      // Across midnight the lap goes on counting.
      {Clock(23, 59, 59, 500), "TIME CLR", "\n23:59:59.500  (LapTime= 0.000 sec)"},
      {Clock(0, 0, 1, 0), "TIME", "\n00:00:01.000  (LapTime= 1.500 sec)"},
      {Clock(0, 0, 0, 0), "TIME", "\n00:00:00.000  (LapTime= 0.500 sec)"},
  };
  for (const Case& c : cases) {
    driver.timeOfDay = c.now;
    EXPECT_EQ(c.output, RunCommand(driver, c.line)) << c.line;
  }
}

TEST_F(SmallCommands, AddressStackNeedsDisassemblyMode) {
  CodeViewMode = 2;
  for (const char* line : {"UPUSH", "UPUSH 100", "UEND", "UPOP"}) {
    EXPECT_EQ(kCommandError, RunCommand(driver, line)) << line;
    EXPECT_EQ(1, LastCommandError) << line;
  }
  // Both UPUSH forms were among the refused lines, so the count shows that the refusal comes
  // before anything is stored.
  EXPECT_EQ(0u, CodeViewStackCount());
}

TEST_F(SmallCommands, AddressStackEmptyCase) {
  CodeViewMode = 1;
  CodeViewAddress = 0x1234;
  EXPECT_EQ(kCommandError, RunCommand(driver, "UPOP"));
  EXPECT_EQ(1, LastCommandError);  // reported, the line ends normally
  EXPECT_EQ(kCommandError, RunCommand(driver, "UEND"));
  EXPECT_EQ(0x1234u, CodeViewAddress);
}

TEST_F(SmallCommands, AddressStackKeepsTheLastEight) {
  CodeViewMode = 1;
  // Nine pushes, 0x100 to 0x900, go into eight places. The ninth pushes out 0x100, so index 0 then
  // holds 0x200 and the newest entry is 0x900.
  for (u32 i = 1; i <= 9; ++i) {
    CodeViewAddress = 0x100 * i;
    EXPECT_EQ("", RunCommand(driver, "UPUSH"));
  }
  ASSERT_EQ(CodeViewStackSize, CodeViewStackCount());
  EXPECT_EQ(0x200u, CodeViewStackAt(0));  // the first push was dropped
  // Moves the view off 0x900, so that finding it there again can only come from UEND.
  CodeViewAddress = 0;
  // UEND shows the newest entry but leaves it on the stack. That is why the count stays 8 and the
  // first UPOP gives 0x900 once more; the second gives 0x800 and leaves six.
  EXPECT_EQ("", RunCommand(driver, "UEND"));
  EXPECT_EQ(0x900u, CodeViewAddress);
  EXPECT_EQ(8u, CodeViewStackCount());
  EXPECT_EQ("", RunCommand(driver, "UPOP"));
  EXPECT_EQ(0x900u, CodeViewAddress);
  EXPECT_EQ("", RunCommand(driver, "upop"));
  EXPECT_EQ(0x800u, CodeViewAddress);
  EXPECT_EQ(6u, CodeViewStackCount());
}

TEST_F(SmallCommands, AddressStackPushWithAnAddressShowsIt) {
  CodeViewMode = 1;
  CodeViewAddress = 0x1000;
  // The operand is read as hexadecimal. The address shown so far, 0x1000, goes on the stack, and
  // 0x2000 becomes the view, so a later UPOP leads back.
  EXPECT_EQ("", RunCommand(driver, "UPUSH 2000"));
  EXPECT_EQ(0x2000u, CodeViewAddress);
  EXPECT_EQ(1u, CodeViewStackCount());
  EXPECT_EQ(0x1000u, CodeViewStackAt(0));
  EXPECT_EQ(kAddressError, RunCommand(driver, "UPUSH zz"));
  EXPECT_EQ(1u, CodeViewStackCount());  // nothing pushed
  EXPECT_EQ(0x2000u, CodeViewAddress);
  EXPECT_EQ("", RunCommand(driver, "UPOP"));
  EXPECT_EQ(0x1000u, CodeViewAddress);
}

TEST_F(SmallCommands, HelpRequestsTheCommandsContext) {
  // Context 0 is expected both without an operand and for a word with no context of its own, such
  // as "zzz" or "Q". In "help db 100" the text after the command name makes no difference.
  struct Case {
    const char* line;
    u16 context;
  } cases[] = {
      {"HELP", 0},         {"HELP DB", 0x23},  {"help db 100", 0x23}, {"HELP zzz", 0},
      {"HELP *", 0x16},    {"HELP Q", 0},      {"HELP TIME", 0x52},   {"HELP WHILE{", 0x02},
  };
  for (const Case& c : cases) {
    driver.helpContexts.clear();
    EXPECT_EQ("", RunCommand(driver, c.line)) << c.line;
    ASSERT_EQ(1u, driver.helpContexts.size()) << c.line;
    EXPECT_EQ(c.context, driver.helpContexts[0]) << c.line;
    EXPECT_EQ(RequestHelp, driver.requests.back().code) << c.line;
  }
}

}  // namespace
