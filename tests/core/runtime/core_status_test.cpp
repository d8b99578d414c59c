// Messages and the status word between the core and the front end.
#include <gtest/gtest.h>

#include "core/runtime/core_messages.h"
#include "core/runtime/core_status.h"
#include "core/runtime/coroutine.h"
#include "core/target/emulator_error.h"
#include "core/runtime/front_end_protocol.h"
#include "core/host/host_interface.h"
#include "core/runtime/parse.h"
#include "core/console/user_break.h"
#include "batch/headless_driver.h"

namespace {

// Checks how status codes, errors and message boxes raised by the core reach the front end. SetUp
// starts a headless driver; a test then calls core functions directly, which counts as outside the
// core, or through RunInCore, where they run on the core's stack and can be suspended. Afterwards
// it steps the front end with Heartbeat, RunInterpreter or SendKey and looks at the status word,
// the pending message id and the boxes the driver recorded. The last tests cover global memory
// blocks, whose failed allocation is reported through the same boxes.
int Beeps = 0;

class CoreStatus : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(driver.Start(""));
    // Cleared after Start, so beeps during start-up do not count.
    Beeps = 0;
    HostInterface.beep = [] { ++Beeps; };
  }
  HeadlessDriver driver;
};

TEST_F(CoreStatus, KindsEncodeTheWord) {
  struct Case {
    // The expected words can be traced by hand: 5 gives 5 + 1, 7 gives 0x8000 + 7 * 4 = 0x801C, 2
    // gives 0x2000 + 2 + 1, 3 gives 0x4000 + 3 * 8 = 0x4018, and the raw kind passes 0x1000
    // through unchanged.
    u32 value;
    int kind;
    u16 word;
    int beeps;
  } cases[] = {{5, StatusMessage, 6, 1},       {7, StatusString, 0x801C, 1}, {2, StatusTextRaw, 0x2003, 0},
               {0x1000, StatusRaw, 0x1000, 1}, {3, StatusStringText, 0x4018, 1}};
  for (const Case& c : cases) {
    Beeps = 0;
    CoreStatusWord = 0;
    SetCoreStatus(c.value, c.kind);
    EXPECT_EQ(c.word, CoreStatusWord) << c.kind;
    EXPECT_EQ(c.beeps, Beeps) << c.kind;
  }
}

TEST_F(CoreStatus, PendingEmulatorErrorSuppressesTheBeepOnce) {
  EmulatorErrorPending = 1;
  SetCoreStatus(1, StatusString);
  EXPECT_EQ(0, Beeps);
  // The first call uses the flag up, which is why the same status beeps when it is set again.
  EXPECT_EQ(0, EmulatorErrorPending);
  SetCoreStatus(1, StatusString);
  EXPECT_EQ(1, Beeps);
}

TEST_F(CoreStatus, TextStatusOutsideTheCoreBecomes801D) {
  SetCoreStatus(0, StatusTextWait, "x");
  EXPECT_EQ(0x801D, CoreStatusWord);
  EXPECT_EQ(1, Beeps);
}

TEST_F(CoreStatus, TextStatusInsideWaitsUntilTheHeartbeatTakesIt) {
  bool done = false;
  // RunInCore returns as soon as the core suspends, so the lambda is still halfway through here.
  // It holds references to the test's locals, which must outlive it.
  driver.RunInCore([&] {
    SetCoreStatus(0, StatusTextWait, "stopped");
    done = true;
  });
  EXPECT_FALSE(done);
  EXPECT_EQ(WaitBusy, driver.WaitState());
  EXPECT_EQ(0x4000, CoreStatusWord);
  // One heartbeat takes the text and also resumes the core, which then runs on to its next key
  // wait.
  driver.Heartbeat();
  ASSERT_FALSE(driver.statusTexts.empty());
  EXPECT_EQ("stopped", driver.statusTexts[0]);
  EXPECT_TRUE(done);
  EXPECT_EQ(WaitForKey, driver.WaitState());
  EXPECT_EQ(0, Beeps);
}

TEST_F(CoreStatus, TextStatusGivesUpAfterAThousandYields) {
  bool done = false;
  driver.RunInCore([&] {
    SetCoreStatus(0, StatusTextWaitKey, "never taken");
    done = true;
  });
  // RunInterpreter resumes the core without taking the text. RunInCore ends at the first yield and
  // each run leads to the next one, so 999 runs reach yield 1000 and one more lets the call
  // return.
  for (int i = 0; i < 999 && !done; ++i) driver.RunInterpreter();
  EXPECT_FALSE(done);
  driver.RunInterpreter();
  EXPECT_TRUE(done);
  EXPECT_EQ(0, CoreStatusWord);
}

TEST_F(CoreStatus, ReportErrorOutsideTheCoreLeavesAPendingMessage) {
  ReportError(5);
  // The id is the number plus one, 5 + 1 = 6, as for StatusMessage above.
  EXPECT_EQ(6, PendingMessageId);
  EXPECT_EQ(1, ErrorWord);
  ErrorWord = 0;
  // The front end does not resume the core while a message is pending.
  KeySlots.character = 'z';
  driver.RunInterpreter();
  EXPECT_EQ('z', KeySlots.character);
  driver.Heartbeat();
  EXPECT_EQ(0, PendingMessageId);
  EXPECT_EQ(1u, driver.pendingMessages.size());
  EXPECT_EQ(0, KeySlots.character);  // taken once the message was shown
}

TEST_F(CoreStatus, ReportErrorInsideAKeyCommandShowsABox) {
  // The box drops the leading line break and blanks. ReportError(-1) takes its text from this
  // buffer.
  std::snprintf(EmulatorErrorText, sizeof EmulatorErrorText, "\n  emulator says no");
  driver.RunInCore([] {
    // This flag selects the box; without it the text is printed in the command area, as the next
    // test shows.
    KeyCommandFlag = 1;
    ReportError(-1);
  });
  ASSERT_EQ(1u, driver.messageBoxes.size());
  EXPECT_EQ("KESTRAM ERROR: emulator says no", driver.messageBoxes[0]);
  EXPECT_EQ(RequestMessageBox, driver.RequestCodes().back());
}

TEST_F(CoreStatus, ReportErrorInsidePrintsTheEmulatorText) {
  std::snprintf(EmulatorErrorText, sizeof EmulatorErrorText, "bad target");
  driver.TypeLine("");
  driver.RunInCore([] { ReportError(-1); });
  std::vector<std::string> rows = driver.CommandAreaRows();
  EXPECT_EQ("bad target", rows.back());
  EXPECT_EQ(">", rows[rows.size() - 2]);
}

TEST_F(CoreStatus, BoxAsksWhetherToEndAfterAConfigurationFailure) {
  // With 2 in QuitFlag the box's answer decides: OK turns it into 1, Cancel into 0.
  QuitFlag = 2;
  driver.boxAnswer = HostAnswerOk;
  ShowCoreMessage(0, "\n config missing");
  EXPECT_EQ(1, QuitFlag);
  EXPECT_EQ(WaitForKey, CoreWaitState);
  ASSERT_EQ(1u, driver.messageBoxes.size());
  EXPECT_EQ(0u, driver.messageBoxes[0].find("KESTRAM ERROR: config missing\n"));
  QuitFlag = 2;
  driver.boxAnswer = HostAnswerCancel;
  ShowCoreMessage(0, "again");
  EXPECT_EQ(0, QuitFlag);
}

TEST_F(CoreStatus, UserBreakByEscapeOrPendingRequest) {
  // Each clock read advances the time by 50, so the poll interval passes without real waiting.
  driver.clockStepPerRead = 50;
  int result = -1;
  driver.RunInCore([&] {
    ResetPollTimer();
    for (int i = 0; i < 100 && (result = CheckUserBreak()) == 0; ++i) {
    }
  });
  ASSERT_EQ(WaitBusy, driver.WaitState());
  driver.SendKey(27);
  EXPECT_EQ(1, result);
  // A pending request needs no key and no yield: the check returns 1 at once and clears the flag.
  UserBreakPending = 1;
  driver.RunInCore([&] { result = CheckUserBreak(); });
  EXPECT_EQ(1, result);
  EXPECT_EQ(0, UserBreakPending);
}

}  // namespace

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/host/global_memory.h"

namespace {
TEST_F(CoreStatus, FailedAllocationIsReportedAndYieldsNothing) {
  void* block = AllocGlobalMemory(0xFFFFFFFFu);
  EXPECT_EQ(nullptr, block);
  ASSERT_EQ(1u, driver.messageBoxes.size());
  EXPECT_EQ("KESTRAM ERROR: WINDOWS ERROR Memory full", driver.messageBoxes[0]);
  void* small = AllocGlobalMemory(64);
  ASSERT_NE(nullptr, small);
  EXPECT_EQ(0, static_cast<unsigned char*>(small)[63]);
  FreeGlobalMemory(small);
  EXPECT_EQ(1u, driver.messageBoxes.size());
}

// Blocks of any size read as zeros to their last byte, also where a block
// written and freed just before may have been, and stay aligned for any type.
TEST_F(CoreStatus, BlocksAreZeroedAlignedAndWritableToTheirEnd) {
  const u32 sizes[] = {0, 1, 64, 4080, 4096, 4097, 0x100000};
  // The second round may get memory that the first one filled with 0xA5, so a block handed out
  // without clearing would show up.
  for (int round = 0; round < 2; ++round)
    for (u32 size : sizes) {
      SCOPED_TRACE(size);
      auto* block = static_cast<unsigned char*>(AllocGlobalMemory(size));
      ASSERT_NE(nullptr, block);
      EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % alignof(std::max_align_t));
      // A request for 0 bytes must still give one usable byte.
      const u32 usable = size ? size : 1;
      // Counted first and compared once, so a bad block of 0x100000 bytes gives one failure and
      // not a million.
      u32 nonZero = 0;
      for (u32 i = 0; i < usable; ++i) nonZero += block[i] != 0;
      EXPECT_EQ(0u, nonZero);
      std::memset(block, 0xA5, usable);
      FreeGlobalMemory(block);
    }
  FreeGlobalMemory(nullptr);
  EXPECT_TRUE(driver.messageBoxes.empty());
}
}  // namespace
