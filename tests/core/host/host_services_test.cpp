// Host services: refusing commands while the target runs, the "System
// Error" box, and the host interface's clipboard, help and setup program.
#include <gtest/gtest.h>

#include "core/runtime/core_messages.h"
#include "core/runtime/core_status.h"
#include "core/target/emulator_error.h"
#include "core/host/host_interface.h"
#include "core/runtime/string_helpers.h"
#include "core/host/system_error_box.h"
#include "core/target/target_run_state.h"
#include "batch/headless_driver.h"

namespace {

// Checks the core's calls to its host against HeadlessDriver, which plays the host and records
// message boxes, clipboard text, help contexts and setup runs for the tests to read back. The
// fixture starts a driver for each test, and stopping it leaves the core without a host. The run
// state is a global, so TearDown sets it to 0 lest a running state reach the next test.
class HostServices : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(driver.Start("")); }
  void TearDown() override { TargetRunState = 0; }
  HeadlessDriver driver;
};

TEST_F(HostServices, RunningTargetRefusesCommands) {
  struct Case {
    u16 state;
    int stopped;
    int refused;
    u16 stoppedStatus;
    u16 refusedStatus;
  } cases[] = {
      {0, 1, 0, 0, 0}, {2, 1, 0, 0, 0}, {4, 1, 0, 0, 0},
      {1, 0, 1, 0x801C, 0x801A},  // string 728 / string 726
      {0x81, 0, 1, 0x801C, 0x801A},
  };
  // Of these states 1 and 0x81 have bit 0 set and count as running, while 2 and 4 pass as stopped.
  for (const Case& c : cases) {
    TargetRunState = c.state;
    CoreStatusWord = 0;
    EXPECT_EQ(c.stopped, CheckTargetStopped()) << c.state;
    EXPECT_EQ(c.stoppedStatus, CoreStatusWord) << c.state;
    // Cleared again so that a status left by the first call cannot pass for one set by the second.
    CoreStatusWord = 0;
    EXPECT_EQ(c.refused, RefuseWhileRunning()) << c.state;
    EXPECT_EQ(c.refusedStatus, CoreStatusWord) << c.state;
  }
  CoreStatusWord = 0;
}

TEST_F(HostServices, SystemErrorBoxes) {
  // A failed program run: OK only.
  EXPECT_FALSE(ShowSystemErrorBox(809));
  ASSERT_EQ(1u, driver.messageBoxes.size());
  EXPECT_EQ("System Error: プログラムが正しく実行できませんでした\nCPUをリセットします", driver.messageBoxes[0]);
  // Any other failure asks whether to initialise again.
  driver.boxAnswer = HostAnswerYes;
  EXPECT_TRUE(ShowSystemErrorBox(800));
  ASSERT_EQ(2u, driver.messageBoxes.size());
  EXPECT_EQ("System Error: ﾀｰｹﾞｯﾄCPUがﾊﾝｸﾞｱｯﾌﾟしました\nKESTRAMを初期化してもよいですか？", driver.messageBoxes[1]);
  driver.boxAnswer = HostAnswerNo;
  // PendingEmulatorText makes the box show EmulatorErrorText in place of a numbered string.
  StrCopyBounded(EmulatorErrorText, EmulatorErrorTextSize, "E5 timeout");
  EXPECT_FALSE(ShowSystemErrorBox(PendingEmulatorText));
  EXPECT_EQ("System Error: E5 timeout\nKESTRAMを初期化してもよいですか？", driver.messageBoxes[2]);
}

TEST_F(HostServices, ClipboardHelpAndSetupGoToTheHost) {
  SetHostClipboardText("copied");
  EXPECT_EQ("copied", driver.clipboard);
  char buffer[4];
  // Four bytes hold three characters and the terminator, so "copied" comes back as "cop" with a
  // count of 3.
  EXPECT_EQ(3u, GetHostClipboardText(buffer, sizeof buffer));
  EXPECT_STREQ("cop", buffer);
  ShowHostHelp(0x23);
  ASSERT_EQ(1u, driver.helpContexts.size());
  EXPECT_EQ(0x23u, driver.helpContexts[0]);
  EXPECT_TRUE(StartHostSetupProgram("/DRUVO \"kstdruvo.kpj\""));
  ASSERT_EQ(1u, driver.setupRuns.size());
  driver.Stop();
  // Without a host: nothing is copied, nothing is started.
  EXPECT_EQ(0u, GetHostClipboardText(buffer, sizeof buffer));
  // The buffer still held "cop", so the empty string shows that the terminator is written even
  // with nothing to copy.
  EXPECT_STREQ("", buffer);
  EXPECT_FALSE(StartHostSetupProgram("x"));
  u32 t = TimeOfDayMs();
  EXPECT_LT(t, 86400000u);
}

}  // namespace
