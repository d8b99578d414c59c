// The periodic check that catches a hung target while run control polls.
#include <gtest/gtest.h>

#include "core/runtime/abort_point.h"
#include "core/runtime/front_end_protocol.h"
#include "core/runtime/parse.h"
#include "core/run/recover_emulator.h"
#include "core/run/periodic_target_check.h"
#include "core/target/target_run_state.h"
#include "batch/headless_driver.h"

namespace {

class PeriodicCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(driver.Start(""));
    SetPeriodicCheckPeriod(1000);
  }
  void TearDown() override {
    TargetRunState = 0;
    PendingMessageId = 0;
  }
  // Arms the check at the driver's clock, then checks e ms later outside the
  // core; true when it fired (posted message 799 and aborted).
  bool FiresAfter(u32 e) {
    DisarmPeriodicCheck();
    driver.clock = 50000;
    EXPECT_EQ(0, RunPeriodicTargetCheck());  // arms only
    driver.clock += e;
    PendingMessageId = 0;
    bool completed = RunAbortBracket([] { RunPeriodicTargetCheck(); });
    if (!completed) {
      EXPECT_EQ(800, PendingMessageId) << e;
    }
    PendingMessageId = 0;
    return !completed;
  }
  HeadlessDriver driver;
};

TEST_F(PeriodicCheck, FiresBetweenThePeriodAndTwoSecondsLate) {
  struct Case {
    u32 elapsed;
    bool fires;
  } cases[] = {{0, false}, {999, false}, {1000, true}, {2000, true}, {3000, true}, {3001, false}, {60000, false}};
  for (const Case& c : cases) EXPECT_EQ(c.fires, FiresAfter(c.elapsed)) << c.elapsed;
}

TEST_F(PeriodicCheck, ALateCheckRearms) {
  EXPECT_FALSE(FiresAfter(5000));
  driver.clock += 999;
  EXPECT_EQ(0, RunPeriodicTargetCheck());
  driver.clock += 1;
  EXPECT_FALSE(RunAbortBracket([] { RunPeriodicTargetCheck(); }));
  EXPECT_EQ(800, PendingMessageId);
}

TEST_F(PeriodicCheck, InsideTheCoreItStopsTheTargetAndPostsTheFailure) {
  struct Case {
    u16 runState;  // what the poll after the stop shows
    u16 posted;
  } cases[] = {{0, 808}};  // a target that ignores the break: the run-control tests
  for (const Case& c : cases) {
    TargetRunState = c.runState;
    int result = -1;
    driver.RunInCore([&] {
      DisarmPeriodicCheck();
      RunPeriodicTargetCheck();
      driver.clock += 1500;
      result = RunPeriodicTargetCheck();
    });
    // The front end shows the posted message before the core goes on.
    driver.Heartbeat();
    ASSERT_EQ(1u, driver.pendingMessages.size()) << c.runState;
    EXPECT_EQ(c.posted == 808 ? "プログラムが正しく実行できませんでした"
                              : "プログラムが正しく実行できませんでした\nCPUをリセットします",
              driver.pendingMessages[0]);
    driver.pendingMessages.clear();
    driver.Heartbeat(3);
    EXPECT_NE(-1, result) << c.runState;
    EXPECT_EQ(0, TargetFailureLatched);
  }
}

TEST_F(PeriodicCheck, RecoveringTheEmulatorClearsTheFailureState) {
  TargetRunState = 1;
  ErrorWord = 1;
  SetPeriodicCheckPeriod(250);
  PendingMessageId = 809;  // the failure box is still to be shown
  RecoverEmulator();
  EXPECT_EQ(0, TargetRunState);
  EXPECT_EQ(0, ErrorWord);
  EXPECT_EQ(250u, PeriodicCheckPeriod());  // nothing re-initialised yet
  PendingMessageId = 0;
  RecoverEmulator();
  EXPECT_EQ(1000u, PeriodicCheckPeriod());
  EXPECT_TRUE(driver.messageBoxes.empty());
}

}  // namespace
