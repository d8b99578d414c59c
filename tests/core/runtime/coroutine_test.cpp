// The coroutine, the abort brackets and the request round trip, seen from
// the front end's side through the headless driver.
#include <gtest/gtest.h>

#include "core/runtime/abort_point.h"
#include "core/console/console_output.h"
#include "core/runtime/coroutine.h"
#include "core/runtime/front_end_protocol.h"
#include "core/host/host_interface.h"
#include "core/runtime/parse.h"
#include "core/console/screen_regions.h"
#include "core/console/text_screen.h"
#include "batch/headless_driver.h"

namespace {

// Tests the hand-over between the front end and the core, two stacks that take turns. RunInCore
// runs a lambda on the core's stack until it waits, yields or ends; the test then fills KeySlots
// or answers a request and resumes it. Results come back through captured locals, which must
// therefore outlive a suspended lambda. The abort tests check where AbortToCommandLoop lands, in
// the innermost bracket, the front end's guard or the command loop, and which screen state is put
// back on the way.
class Coroutine : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(driver.Start("")); }
  HeadlessDriver driver;
};

TEST_F(Coroutine, CoreWaitsForAKeyAfterStartUp) {
  EXPECT_EQ(WaitForKey, driver.WaitState());
  // InsideInterpreter is 1 only while the core runs, so it reads 0 again once the core has
  // suspended.
  EXPECT_EQ(0u, InsideInterpreter);
  EXPECT_FALSE(OnCoreStack());
  EXPECT_EQ(">", driver.CommandAreaRows().back());
  // set at the first pass: the built-in definitions are the first lines
  EXPECT_EQ(1u, CommandLoopReady);
}

TEST_F(Coroutine, YieldOutsideTheCoreReturnsAtOnce) {
  u16 state = CoreWaitState;
  YieldToGui();
  EXPECT_EQ(state, CoreWaitState);
  EXPECT_EQ(0u, InsideInterpreter);
}

TEST_F(Coroutine, EnterInterpreterRefusesReentry) {
  bool entered = true;
  u32 inside = 0;
  driver.RunInCore([&] {
    // Copied while the core is running, because the value is back at 0 when RunInCore returns.
    inside = InsideInterpreter;
    entered = EnterInterpreter();
  });
  EXPECT_EQ(1u, inside);
  EXPECT_FALSE(entered);
  EXPECT_EQ(WaitForKey, driver.WaitState());
}

TEST_F(Coroutine, RequestRoundTripCarriesTheAnswerBack) {
  // The hook writes its answer into the same parameter block that the core reads after it resumes.
  // It returns false for the codes it leaves alone, here RequestRefreshAll.
  driver.answer = [](u16 code, RequestParams& p) {
    if (code != RequestLineVisible) return false;
    p.lineVisible.answer = p.lineVisible.pc == 0x1234 ? 1 : 0;
    return true;
  };
  u32 answer = 99;
  driver.requests.clear();  // start-up posts the key-mode legend
  driver.RunInCore([&] {
    // The answer field starts at 0, so the 1 read below can only come from the hook, which matched
    // pc 0x1234.
    CoreRequestBlock.params.lineVisible = {0, 2, 0x1234, 0};
    RaiseGuiRequest(RequestLineVisible);
    // RaiseGuiRequest comes back only after the front end's turn, so the answer is ready here. It
    // is copied out before the next request uses the shared block.
    answer = CoreRequestBlock.params.lineVisible.answer;
    RaiseGuiRequest(RequestRefreshAll);
  });
  EXPECT_EQ(1u, answer);
  ASSERT_EQ((std::vector<u16>{RequestLineVisible, RequestRefreshAll}), driver.RequestCodes());
  EXPECT_EQ(2u, driver.requests[0].params.lineVisible.callDepth);
  EXPECT_EQ(0, GuiRequest);  // the front end clears the word
}

TEST_F(Coroutine, RequestOutsideTheCoreIsDropped) {
  RaiseGuiRequest(RequestRefreshAll);
  EXPECT_EQ(0, GuiRequest);
}

TEST_F(Coroutine, InternalCommandLeavesTheSlotAndNoCharacter) {
  int result = -1;
  u16 slot = 0;
  // Starts as a value other than 0, so the 0 expected below must have been written by the wait.
  u8 character = 0xAA;
  driver.RunInCore([&] {
    result = WaitGuiInput(WaitForKey);
    slot = KeySlots.keyCode;
    character = KeyEvent.character;
    // WaitGuiInput leaves an internal command in its slot, so whoever handles it has to clear it;
    // otherwise it would still be there at the next wait. The 'x' sent along with it is not
    // delivered.
    KeySlots.keyCode = 0;
  });
  KeySlots.keyCode = 0x8001;
  KeySlots.character = 'x';
  driver.RunInterpreter();
  EXPECT_EQ(1, result);
  EXPECT_EQ(0x8001, slot);
  EXPECT_EQ(0, character);
}

TEST_F(Coroutine, EmptyResumeGivesNoInputAndAKeyIsTakenFromTheSlots) {
  std::vector<int> results;
  std::vector<u8> characters;
  driver.RunInCore([&] {
    for (int i = 0; i < 2; ++i) {
      results.push_back(WaitGuiInput(WaitForKey));
      characters.push_back(KeyEvent.character);
    }
  });
  // A resume without input still ends the wait, with result 0. Callers must check the result
  // before they use KeyEvent.
  driver.RunInterpreter();  // nothing in the slots
  KeySlots.character = 'q';
  KeySlots.modifiers = KeyCtrl;
  driver.RunInterpreter();
  EXPECT_EQ((std::vector<int>{0, 1}), results);
  EXPECT_EQ('q', characters[1]);
  EXPECT_EQ(0, KeySlots.character);       // taken
  EXPECT_EQ(KeyCtrl, KeySlots.modifiers);  // the modifier slot keeps its value
}

TEST_F(Coroutine, PollYieldsAtMostEveryIntervalAndTakesAKey) {
  // Time moves 10 ms with each read of the clock, which makes the poll intervals repeatable.
  driver.clockStepPerRead = 10;
  std::vector<u32> yields;
  int polls = 0;
  u8 key = 0;
  driver.RunInCore([&] {
    ResetPollTimer();
    u32 start = TickCount();
    // The limit on polls ends the loop even if no key ever arrives, so a failure does not hang the
    // test.
    while (polls < 1000) {
      ++polls;
      u16 before = CoreWaitState;
      (void)before;
      if (PollGuiInput()) {
        key = KeyEvent.character;
        break;
      }
      if (CoreWaitState == WaitRunning && yields.size() < 10 && TickCount() - start > 10000) break;
    }
  });
  // The first yield comes after 300 ms; the driver sees the busy state.
  ASSERT_EQ(WaitBusy, driver.WaitState());
  u32 first = driver.clock;
  driver.RunInterpreter();  // nothing typed: the poll goes on
  ASSERT_EQ(WaitBusy, driver.WaitState());
  u32 second = driver.clock;
  // The next yield must come more than 100 ms after the first. Since the clock moves in steps of
  // 10, a few reads may overshoot the interval, hence the upper limit of 130.
  EXPECT_GT(second - first, 100u);
  EXPECT_LE(second - first, 130u);
  driver.SendKey('k');
  EXPECT_EQ('k', key);
  EXPECT_EQ(WaitForKey, driver.WaitState());
}

// Reports its own destruction through a pointer to a flag outside the core's stack, because the
// object is gone by the time the test looks.
struct Tracker {
  bool* destroyed;
  ~Tracker() { *destroyed = true; }
};

TEST(CoroutineLifetime, StopUnwindsTheSuspendedCoreStack) {
  // Declared before the driver and so destroyed after it: a core stack unwound as late as the
  // driver's destructor would still find the flag.
  bool destroyed = false;
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start(""));
  driver.RunInCore([&] {
    Tracker t{&destroyed};
    // This loop has no exit of its own, so the destructor of t can run only if Stop unwinds the
    // suspended stack and does not merely drop it.
    for (;;) WaitGuiInput(WaitForKey);
  });
  EXPECT_FALSE(destroyed);
  driver.Stop();
  EXPECT_TRUE(destroyed);
  EXPECT_FALSE(InterpreterExists());
  EXPECT_FALSE(EnterInterpreter());
}

TEST(CoroutineLifetime, ExitRequestEndsTheCore) {
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start(""));
  driver.SendInternal(0xFFFF);
  EXPECT_TRUE(driver.Exited());
  EXPECT_EQ(WaitFinished, driver.WaitState());
  EXPECT_EQ(RequestExit, driver.RequestCodes().back());
}

// Abort brackets.

TEST(AbortBrackets, NestedBracketsReturnToTheInnermost) {
  // No driver is started here: brackets work on the plain test stack as well.
  std::vector<std::string> trail;
  bool outer = RunAbortBracket([&] {
    EXPECT_TRUE(IsAbortContextSaved());
    bool inner = RunAbortBracket([&] {
      trail.push_back("inner");
      // Ends only the inner bracket, whose call returns false; the outer lambda then goes on with
      // its next line.
      AbortToCommandLoop();
    });
    trail.push_back(inner ? "inner completed" : "inner aborted");
    EXPECT_TRUE(IsAbortContextSaved());  // the outer bracket is still open
    AbortToCommandLoop();
  });
  EXPECT_FALSE(outer);
  EXPECT_FALSE(IsAbortContextSaved());
  EXPECT_EQ((std::vector<std::string>{"inner", "inner aborted"}), trail);
}

TEST(AbortBrackets, AbortOutsideTheCoreWithoutBracketWarnsAndEndsTheCall) {
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start(""));
  bool reached = false;
  // With no bracket open, the guard is what stops the abort. It shows the warning box and returns
  // false, and the line after the abort is not reached.
  bool completed = GuardFrontEndCall([&] {
    AbortToCommandLoop();
    reached = true;
  });
  EXPECT_FALSE(completed);
  EXPECT_FALSE(reached);
  ASSERT_EQ(1u, driver.messageBoxes.size());
  EXPECT_EQ("KESTRAM ERROR: ABORT(RETMAIN1)", driver.messageBoxes[0]);
  // The core is untouched and still takes keys.
  driver.TypeLine("");
  EXPECT_EQ(WaitForKey, driver.WaitState());
}

TEST(AbortBrackets, BracketedAbortOutsideTheCoreIsSilent) {
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start(""));
  // The same abort as in the test before, but an explicit bracket expects it, so no box appears.
  EXPECT_FALSE(RunAbortBracket([] { AbortToCommandLoop(); }));
  EXPECT_TRUE(driver.messageBoxes.empty());
}

TEST(AbortBrackets, FrontEndBracketDoesNotCoverTheCoreStack) {
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start(""));
  // Starts as true, so false proves that the lambda ran and looked.
  bool coreSaw = true;
  RunAbortBracket([&] {
    // A bracket open on the front end's stack says nothing about the core's.
    driver.RunInCore([&] { coreSaw = IsAbortContextSaved(); }, false);
  });
  EXPECT_FALSE(coreSaw);
}

TEST(AbortBrackets, AbortInsideABracketRestoresSwitchedRegions) {
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start(""));
  int depthAfter = -1;
  u16 areaAfter = 99;
  i16 attributeAfter = 0;
  int widthAfter = 0;
  driver.RunInCore([&] {
    // A width other than ScreenColumns, set before the bracket opens, shows that the abort brings
    // back the width in force at that point and not a default.
    ConsoleScreenState.outputWidth = 150;
    bool completed = RunAbortBracket([] {
      SwitchScreenRegion(0x70, 0);
      SwitchScreenRegion(0x20, 0);
      AbortToCommandLoop();
    });
    EXPECT_FALSE(completed);
    depthAfter = ScreenRegionDepth();
    areaAfter = ScreenArea;
    attributeAfter = TextAttribute;
    widthAfter = ConsoleScreenState.outputWidth;
    // The bracket restores the 150 set above, so the test puts the normal width back itself.
    ConsoleScreenState.outputWidth = ScreenColumns;
  });
  EXPECT_EQ(0, depthAfter);
  EXPECT_EQ(AreaCommand, areaAfter);
  EXPECT_EQ(7, attributeAfter);
  EXPECT_EQ(150, widthAfter);
}

TEST(AbortBrackets, AbortBeforeTheFirstLineShowsRetmain0) {
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start(""));
  // (the built-in definitions have passed the loop: back to its state
  // before the first pass)
  driver.RunInCore(
      [] {
        // Makes the loop look as if it had not read a line yet, which is the case where an abort
        // warns with RETMAIN0 before it prompts again.
        CommandLoopReady = 0;
        AbortToCommandLoop();
      },
      false);
  ASSERT_EQ(1u, driver.messageBoxes.size());
  EXPECT_EQ("KESTRAM ERROR: ABORT(RETMAIN0)", driver.messageBoxes[0]);
  EXPECT_EQ(WaitForKey, driver.WaitState());
  EXPECT_EQ(">", driver.CommandAreaRows().back());
}

TEST(AbortBrackets, AbortToTheCommandLoopRestoresRegionsAndPromptsAgain) {
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start(""));
  driver.TypeLine("");
  driver.RunInCore(
      [] {
        // Written behind the prompt without a line break, hence the row ">before". The abort then
        // puts the new prompt on a row of its own.
        ConPutString("before");
        SwitchScreenRegion(0x70, 0);
        SwitchScreenRegion(0x70, 0);
        AbortToCommandLoop();
      },
      false);
  EXPECT_EQ(0, ScreenRegionDepth());
  EXPECT_EQ(AreaCommand, ScreenArea);
  EXPECT_EQ(7, TextAttribute);
  EXPECT_EQ(WaitForKey, driver.WaitState());
  std::vector<std::string> rows = driver.CommandAreaRows();
  EXPECT_EQ(">before", rows[rows.size() - 2]);
  EXPECT_EQ(">", rows.back());
  EXPECT_TRUE(driver.messageBoxes.empty());  // the command loop is ready: no RETMAIN0
  // A further line is read and followed by a prompt, so the loop survived the abort.
  driver.TypeLine("ab");
  EXPECT_EQ(">", driver.CommandAreaRows().back());
}

TEST(AbortBrackets, FourthRegionPushIsRefused) {
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start(""));
  std::vector<bool> pushed;
  driver.RunInCore([&] {
    // The attributes 0x20, 0x21 and 0x22 are accepted and fill the three levels; 0x23 is refused,
    // so the depth stays 3 and the attribute 0x22.
    for (int i = 0; i < 4; ++i) pushed.push_back(SwitchScreenRegion(static_cast<i16>(0x20 + i), 0));
    EXPECT_EQ(3, ScreenRegionDepth());
    EXPECT_EQ(0x22, TextAttribute);  // the refused push changed nothing
    for (int i = 0; i < 4; ++i) SwitchScreenRegion(0, 1);  // the extra pop does nothing
  });
  EXPECT_EQ((std::vector<bool>{true, true, true, false}), pushed);
  EXPECT_EQ(0, ScreenRegionDepth());
  EXPECT_EQ(AreaCommand, ScreenArea);
}

}  // namespace

namespace {
TEST(OutsideCalls, AbortInsideAnOutsideCallIsCaughtByTheDebugCheck) {
  // This style runs the test program afresh for the child process, which avoids forking while
  // other threads may be running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // In a debug build a child process must die with this text. In a release build the statement
  // simply runs here, and the guard catches the abort.
  EXPECT_DEBUG_DEATH(GuardFrontEndCall([] { RunOutsideCall([] { AbortToCommandLoop(); }); }), "outside code");
  // Matters most in a release build, where the abort leaves RunOutsideCall in this very process
  // and the depth must still return to 0.
  EXPECT_EQ(0u, OutsideCallDepth);
}
}  // namespace

namespace {
TEST(AbortBrackets, InternalErrorReturnsOutputToTheCommandArea) {
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start(""));
  driver.TypeLine("");
  bool completed = true;
  driver.RunInCore([&] {
    completed = RunAbortBracket([] {
      // The swap names the old area through ScreenArea, so it has to come before the assignment.
      SwapAreaCursor(ScreenArea, AreaCode);
      ScreenArea = AreaCode;
      ConsoleOutputOn = 0;
      InternalError();
    });
  });
  EXPECT_FALSE(completed);
  EXPECT_EQ(AreaCommand, ScreenArea);
  EXPECT_EQ(1, ConsoleOutputOn);
  EXPECT_EQ(1, ErrorWord);
  // The error word is global and would otherwise carry over into later tests.
  ErrorWord = 0;
}
}  // namespace
