// The listings' paged newline: pauses only while paging is on; Esc stops a
// listing at a pause and, with paging off, between any two lines.
#include <gtest/gtest.h>

#include "core/console/console_output.h"
#include "core/console/format_text.h"
#include "core/console/paged_newline.h"
#include "tests/support/memory_command_support.h"

namespace {

class PagedNewLine : public memtest::MemoryCommands {
 protected:
  void SetUp() override { ASSERT_TRUE(Start()); }
  void TearDown() override {
    PagingLineCount = 0;
    PagingStopFlag = 0;
    memtest::MemoryCommands::TearDown();
  }
  // Lists up to 1000 lines inside the core; the counts land in printed
  // and stopped.
  void StartListing() {
    printed = 0;
    stopped = false;
    driver.RunInCore([this] {
      for (int i = 0; i < 1000; ++i) {
        if (NewLinePaged()) {
          stopped = true;
          return;
        }
        ConsolePrintf("line %d", i);
        ++printed;
      }
    });
  }
  bool PromptShown() { return driver.CommandAreaText().find("中断：＾Ｃキー，継続：その他のキー") != std::string::npos; }
  int printed = 0;
  bool stopped = false;
};

TEST_F(PagedNewLine, PagingOnPausesEachScreenfulAndEscStops) {
  PagingLineCount = 1;
  StartListing();
  Settle();
  ASSERT_EQ(WaitForKey, driver.WaitState());
  EXPECT_TRUE(PromptShown());
  int firstPage = printed;
  EXPECT_GT(firstPage, 10);
  EXPECT_LT(firstPage, 200);
  driver.SendKey(' ');  // go on for one more screenful
  Settle();
  ASSERT_EQ(WaitForKey, driver.WaitState());
  int secondPage = printed - firstPage;
  EXPECT_NEAR(firstPage, secondPage, 1);
  driver.SendKey(27);
  Settle();
  EXPECT_TRUE(stopped);
  EXPECT_EQ(firstPage + secondPage, printed);
  EXPECT_EQ(1, PagingStopFlag);
}

TEST_F(PagedNewLine, PagingOffNeverPausesAndDoesNotCount) {
  PagingLineCount = 0;
  StartListing();
  Settle();
  EXPECT_FALSE(stopped);
  EXPECT_EQ(1000, printed);
  EXPECT_EQ(0, PagingLineCount);
  EXPECT_FALSE(PromptShown());
  // Esc still stops it between two lines.
  driver.clockStepPerRead = 50;
  StartListing();
  ASSERT_EQ(WaitBusy, driver.WaitState());
  driver.SendKey(27);
  Settle();
  EXPECT_TRUE(stopped);
  EXPECT_LT(printed, 1000);
}

}  // namespace
