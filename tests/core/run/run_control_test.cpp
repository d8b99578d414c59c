// Run control against the simulated target: background runs polled from
// the key wait, Esc, suspension for memory writes, the watchdog, stop
// causes and their texts, plug-in notices and trace sampling.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/commands/execute_line.h"
#include "core/run/go_step.h"
#include "core/target/plugin_notices.h"
#include "core/target/run_state.h"
#include "core/target/target_memory.h"
#include "tests/support/run_test_support.h"

namespace {
using runtest::B;
using runtest::RunCore;

class RunControl : public RunCore {
 protected:
  void TearDown() override {
    PluginStateNotice = nullptr;
    driver.clockStepPerRead = 0;
    RunCore::TearDown();
  }
};

std::vector<u32> Notices;
void RecordNotice(u32 code) { Notices.push_back(code); }

TEST_F(RunControl, BackgroundGoRunsOnUntilEsc) {
  LoadHandProgram(B + 0x30);
  Command("G");
  EXPECT_EQ(RunRunning, TargetRunState);
  EXPECT_TRUE(EmulatorRunning());
  EXPECT_EQ(static_cast<i16>(0xFE), CommandBreakCode);
  const std::vector<u16> codes = driver.RequestCodes();  // no History refresh wait
  EXPECT_EQ(codes.end(), std::find(codes.begin(), codes.end(), RequestRefreshHistory));
  driver.Heartbeat(20);  // polled from the key wait: still running
  EXPECT_EQ(RunRunning, TargetRunState);
  EXPECT_TRUE(EmulatorRunning());
  // A write while it runs stops it for the write and runs it on.
  // (the suspension polls the keys, so the core may yield inside it)
  bool written = false;
  driver.RunInCore([&] {
    WriteTargetWord(B + 0x100, 0x12345678);
    written = true;
  });
  for (int i = 0; i < 100 && !written; ++i) driver.Heartbeat();
  ASSERT_TRUE(written);
  EXPECT_EQ(RunRunning, TargetRunState);
  EXPECT_TRUE(EmulatorRunning());
  u32 word = 0;
  ZynBreak(EmulatorHandle);  // look past the core
  ZynMemDesc desc{4, 0, B + 0x100};
  u32 length = 4;
  ZynReadMemory(EmulatorHandle, &desc, &length, &word);
  ZynRun(EmulatorHandle);
  EXPECT_EQ(0x12345678u, word);
  ASSERT_TRUE(WaitUntilTargetExecuted());
  driver.SendKey(27);
  ASSERT_TRUE(WaitUntilStopped());
  EXPECT_FALSE(EmulatorRunning());
  EXPECT_EQ(B + 0x30, ProgramCounter);
  EXPECT_EQ(0, StopPending);
  EXPECT_EQ(0, CommandBreakCode);
  // The stop was shown: registers and the instruction at the PC.
  EXPECT_NE(std::string::npos, driver.CommandAreaText().find("PC    :00FF8030")) << driver.CommandAreaText();
  EXPECT_EQ("", Command("ESC"));  // nothing runs: nothing to stop
}

TEST_F(RunControl, AMacroPollsTheBackgroundRunBetweenItsLines) {
  for (const char* line : {"{STOPSTEP", "ESC", "T", "}"}) Command(line);
  LoadHandProgram(B + 0x30);
  Command("G");
  ASSERT_EQ(RunRunning, TargetRunState);
  ASSERT_TRUE(WaitUntilTargetExecuted());
  std::string out = Command("STOPSTEP");
  // The stop was finished before "T", which then stepped.
  EXPECT_EQ(std::string::npos, out.find("ターゲット実行中は使用できません")) << out;
  EXPECT_EQ(0, TargetRunState);
  EXPECT_EQ(B + 0x30, ProgramCounter);  // "br ." stepped onto itself
  // Two displays: the stop, then the step.
  size_t first = out.find("PC    :00FF8030");
  ASSERT_NE(std::string::npos, first) << out;
  EXPECT_NE(std::string::npos, out.find("PC    :00FF8030", first + 1)) << out;
}

TEST_F(RunControl, TheEscCommandStopsABackgroundRun) {
  LoadHandProgram(B + 0x30);
  Command("G");
  ASSERT_EQ(RunRunning, TargetRunState);
  EXPECT_EQ(" ターゲット実行中は使用できません", Command("T"));
  EXPECT_EQ(" ターゲット実行中は使用できません", Command("BP 100"));
  Command("ESC");
  ASSERT_TRUE(WaitUntilStopped());
  EXPECT_FALSE(EmulatorRunning());
}

TEST_F(RunControl, EscStopsAForegroundRun) {
  LoadHandProgram(B + 0x10);  // a call that never returns
  driver.clockStepPerRead = 5;  // time passes: the run loop looks at the keys
  Command("P");
  EXPECT_EQ(RunRunning, TargetRunState);  // still in the step's run
  driver.Heartbeat(3);
  EXPECT_EQ(RunRunning, TargetRunState);
  ASSERT_TRUE(WaitUntilTargetExecuted());  // the target's thread is in the endless loop
  driver.SendKey(27);
  EXPECT_EQ(0, TargetRunState);
  EXPECT_FALSE(EmulatorRunning());
  EXPECT_EQ(B + 0x30, ProgramCounter);
  EXPECT_EQ(static_cast<u16>(4), ExecutionMode);  // the stop was requested
  EXPECT_EQ(">", driver.Row(driver.CursorRow()).substr(0, 1));  // back at the prompt
}

// Heartbeats until the command ends (the prompt waits for a key).
void FinishCommand(HeadlessDriver& driver) {
  for (int i = 0; i < 400 && driver.WaitState() != WaitForKey; ++i) driver.Heartbeat();
  driver.Heartbeat();  // shows what the core left pending
}

TEST_F(RunControl, TheWatchdogStopsARunThatDoesNotEnd) {
  // The first source step's run to "main" is watched; main is never reached.
  LoadHandProgram(B + 0x10);
  MainSymbolIndex = 0xFFFFFFFF;
  driver.clockStepPerRead = 10;
  std::string out = Command("G FF8100");
  FinishCommand(driver);
  ASSERT_EQ(1u, driver.pendingMessages.size());
  EXPECT_EQ("プログラムが正しく実行できませんでした", driver.pendingMessages[0]);  // 808: it stopped
  EXPECT_EQ(0, TargetRunState);
  EXPECT_FALSE(EmulatorRunning());
  EXPECT_EQ(0, BreakCount);  // the abandoned go's row is gone
  EXPECT_EQ(std::string::npos, driver.CommandAreaText().find("PC    :")) << driver.CommandAreaText();
  EXPECT_EQ(0u, MainSymbolIndex);
}

class RunControlBreakIgnored : public RunControl {
 protected:
  std::map<std::string, std::string> Settings() override { return {{"ZYN4W32_FAULT", "116:ZynBreak"}}; }
};

TEST_F(RunControlBreakIgnored, TheWatchdogResetsATargetThatIgnoresItsBreak) {
  LoadHandProgram(B + 0x10);
  MainSymbolIndex = 0xFFFFFFFF;
  driver.clockStepPerRead = 10;
  Command("G FF8100");
  FinishCommand(driver);
  ASSERT_FALSE(driver.pendingMessages.empty());
  EXPECT_EQ("プログラムが正しく実行できませんでした\nCPUをリセットします", driver.pendingMessages[0]);  // 809
  driver.Heartbeat(8);
  EXPECT_EQ(0, TargetRunState);
  EXPECT_FALSE(EmulatorRunning());
  EXPECT_EQ(0u, ProgramCounter);  // reset
  EXPECT_EQ(0, BreakCount);
}

TEST_F(RunControlBreakIgnored, ABackgroundRunThatIgnoresEscIsResetAfterTenPolls) {
  LoadHandProgram(B + 0x30);
  Command("G");
  ASSERT_EQ(RunRunning, TargetRunState);
  driver.SendKey(27);
  ASSERT_TRUE(WaitUntilStopped());
  EXPECT_FALSE(EmulatorRunning());
  EXPECT_EQ(0u, ProgramCounter);  // reset
  EXPECT_EQ(0, FailedStopPolls);
  EXPECT_EQ(0, StopPending);
}

TEST_F(RunControl, StopMessagesAndSilentStops) {
  LoadFixture("sort_v850e_O0.elf");
  struct Case {
    const char* setup;
    std::string status;  // the status the stop leaves
    u16 code;            // the stop code
  } cases[] = {
      {"BP 1C6", "ﾌﾞﾚｰｸ No.= 1", 0xAC},           // a break point: silent, its number
      {"BC *", StopCauseText(0xA7), 0xA7},         // the program's exit call: its cause text
  };
  for (const Case& c : cases) {
    Command(c.setup);
    driver.statusTexts.clear();
    Command("G");
    ASSERT_TRUE(WaitUntilStopped()) << c.setup;
    driver.Heartbeat(2);
    EXPECT_EQ(c.status, LastStatus()) << c.setup;
    EXPECT_EQ(c.code, LastStopCode) << c.setup;
  }
  // A step's own stop is silent and leaves no status.
  LoadFixture("sort_v850e_O0.elf");
  driver.statusTexts.clear();
  Command("T");
  driver.Heartbeat(2);
  EXPECT_EQ(0xAE, LastStopCode);
  EXPECT_TRUE(driver.statusTexts.empty()) << LastStatus();
}

TEST_F(RunControl, AHardwareBreakStopGivesItsCauseText) {
  // B+40: st.w r10,-7F00[r0] (a write to FF8100), then br .
  EmuWriteHalf(B + 0x40, 0x5760);
  EmuWriteHalf(B + 0x42, 0x8101);
  EmuWriteHalf(B + 0x44, 0x0585);
  ZynTrigPoint event{};
  event.id = 6;
  event.address = B + 0x100;
  event.access = ZYN_ACCESS_WRITE;
  event.inverted_mask = 0xFFFFFFFF;
  event.size = 3;
  ASSERT_EQ(0u, ZynSetTrigPoint(EmulatorHandle, &event));
  ProgramCounter = B + 0x40;
  driver.statusTexts.clear();
  Command("G");
  ASSERT_TRUE(WaitUntilStopped());
  driver.Heartbeat(2);
  EXPECT_EQ(0xAB, LastStopCode);  // status bit 11
  EXPECT_EQ(StopCauseText(0xAB), LastStatus());
  EXPECT_EQ(B + 0x44, ProgramCounter);  // stopped behind the access
}

TEST_F(RunControl, PassCountsLetTheBackgroundGoPass) {
  LoadFixture("sort_v850e_O0.elf");
  Command("BP 1C6,3");
  Command("G");
  ASSERT_TRUE(WaitUntilStopped());
  EXPECT_EQ(0x1C6u, ProgramCounter);
  EXPECT_EQ(1, BreakTable[0].passCount);
  EXPECT_EQ(1, HitBreakNumber == 0 ? 1 : 0);  // taken by the command reader (no command)
  // The list shows the counted-down pass count.
  std::string list = Command("BP");
  EXPECT_NE(std::string::npos, list.find(" 1  E  000001C6          1 ")) << list;
}

TEST_F(RunControl, ABreakPointsCommandRunsAtItsHit) {
  LoadFixture("sort_v850e_O0.elf");
  Command("BP 1C6,2,BD 1");
  Command("G");
  ASSERT_TRUE(WaitUntilStopped());
  driver.Heartbeat(2);
  EXPECT_EQ(0x1C6u, ProgramCounter);
  ASSERT_EQ(1, BreakCount);
  EXPECT_EQ(0, BreakTable[0].state);  // "BD 1" ran
  EXPECT_EQ(0, HitBreakNumber);
  // A key command's stop runs it as well: the F5 go's stop ends the wait
  // for the line, and the command loop runs "BC *" next.
  Command("BP 1C6,1,BC *");
  LoadFixture("sort_v850e_O0.elf");
  ASSERT_EQ(1, BreakCount);
  driver.SendKey(0, 0x66);
  ASSERT_TRUE(WaitUntilStopped());
  driver.Heartbeat(2);
  EXPECT_EQ(0x1C6u, ProgramCounter);
  EXPECT_EQ(0, BreakCount);
  EXPECT_EQ(0, HitBreakNumber);
}

TEST_F(RunControl, PluginNoticesBracketEveryRun) {
  PluginStateNotice = RecordNotice;
  Notices.clear();
  LoadHandProgram(B);
  Command("T");
  Command("P");
  EXPECT_EQ((std::vector<u32>{4, 0x68, 4, 0x68}), Notices);
  EXPECT_EQ(0, PluginTargetRunning);
}

TEST_F(RunControl, RunsCompleteTheTraceSampleAndAccumulateTheClock) {
  LoadFixture("sort_v850e_O0.elf");
  TraceSamplingState = 1;
  Command("T");
  EXPECT_EQ(2, TraceSamplingState);
  Command("G 4BC");
  const u32 first = ClockCount;
  EXPECT_NE(0u, first);
  EXPECT_EQ(0u, ClockTotal);
  Command("G 1C6,/C");
  EXPECT_EQ(first, ClockTotal);
  Command("G 1C6");
  EXPECT_EQ(0u, ClockTotal);
}

TEST_F(RunControl, AGoWaitsForItsStopWithTheWaitOption) {
  LoadFixture("sort_v850e_O0.elf");
  Command("G ,/W");
  EXPECT_EQ(0, TargetRunState);
  EXPECT_FALSE(EmulatorRunning());
  EXPECT_EQ(0xA7, LastStopCode);  // ran to the program's end in the foreground
}

// A step that lands on a break point shows the break's number as a status
// that the core waits (busy) to see taken. Keys and calls that come
// meanwhile, with no heartbeat between them, still reach the core.
TEST_F(RunControl, TheNextStepFollowsAStepOntoABreakPoint) {
  LoadHandProgram(B);
  Command("BP FF8002");
  driver.statusTexts.clear();
  Command("T");
  EXPECT_EQ(B + 2, ProgramCounter);
  EXPECT_EQ(1, HitBreakNumber);
  EXPECT_EQ(WaitBusy, driver.WaitState());  // until the status is taken
  Command("T");  // the call
  EXPECT_EQ(B + 0x20, ProgramCounter);
  EXPECT_EQ("ﾌﾞﾚｰｸ No.= 1", LastStatus());
  EXPECT_EQ(WaitForKey, driver.WaitState());
  // The same by the Trace key and with a call posted into the core.
  LoadHandProgram(B);
  driver.SendKey(0, 0x69);  // F8
  EXPECT_EQ(B + 2, ProgramCounter);
  EXPECT_EQ(WaitBusy, driver.WaitState());
  driver.SendKey(0, 0x69);
  EXPECT_EQ(B + 0x20, ProgramCounter);
  LoadHandProgram(B);
  Command("T");
  ASSERT_EQ(WaitBusy, driver.WaitState());
  bool ran = false;
  driver.RunInCore([&] { ran = true; });
  EXPECT_TRUE(ran);
  EXPECT_EQ(WaitForKey, driver.WaitState());
}
}  // namespace
