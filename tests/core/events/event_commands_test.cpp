// BH, TRG, TRC, RTM, %QMV, INIT and RESET at the console, and hardware
// break events stopping a program on its data accesses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/runtime/parse.h"
#include "core/events/event_tables.h"
#include "core/events/realtime_monitor.h"
#include "core/events/trace_mode.h"
#include "core/syscall/system_call_service.h"
#include "core/run/recover_emulator.h"
#include "core/target/target_memory.h"
#include "tests/support/run_test_support.h"

namespace {

constexpr char kFormat[] = " コマンドのフォーマットが不正です";
constexpr char kFull[] = " 最大数の設定がされています。これ以上設定はできません";
constexpr char kInUse[] = "該当するイベントが既に使用されています";
constexpr char kSameBounds[] = " 上下アドレスが同じです";
constexpr char kNoSuchSetting[] = " 指定された設定がありません";
constexpr char kRunning[] = " ターゲット実行中は使用できません";

class EventCommands : public runtest::RunCore {
 protected:
  void TearDown() override {
    SystemCallEntry = 0;
    runtest::RunCore::TearDown();
  }
  // Each command with what it prints, in order.
  struct Step {
    const char* command;
    std::string output;
  };
  void RunSteps(const std::vector<Step>& steps) {
    for (const Step& s : steps) EXPECT_EQ(s.output, Command(s.command)) << s.command;
  }
};

constexpr char kBhHeader[] = "NO E/D Address    Data   Data.Mask Sts Size Symbol";
constexpr char kTrgHeader[] = "NO E/D Mode Address  Eaddress   Data   Data.Mask Sts Size Symbol";

TEST_F(EventCommands, HardwareBreakTable) {
  RunSteps({
      {"BH", kBhHeader},
      {"BH 1000", ""},
      {"BH 1000", ""},  // the same event again: kept once, nothing said
      {"BH FF8010,W,12X4,/H", ""},
      {"BH FF8020,R,@10X1", ""},
      {"BH 30,,/B,5", ""},  // an empty access field keeps RW
      {"BH 40", kFull},
      {"BH", std::string(kBhHeader) +
                 "\n 1  E  00001000 00000000 FFFFFFFF   RW  ALL"
                 "\n 2  E  00FF8010 ----1204 ----00F0   W     H"
                 "\n 3  E  00FF8020 00000009 00000002   R   ALL"
                 "\n 4  E  00000030 ------05 ------00   RW    B"},
      {"BH D2,3", ""},
      {"BH C1", ""},
      {"BH E2", ""},
      {"BH", std::string(kBhHeader) +
                 "\n 1  D  00FF8010 ----1204 ----00F0   W     H"
                 "\n 2  E  00FF8020 00000009 00000002   R   ALL"
                 "\n 3  E  00000030 ------05 ------00   RW    B"},
      {"BH C4", kNoSuchSetting},
      {"BH *", kFormat},
      {"BH 100,Q", kFormat},
      {"BH 100,R,/Q", kFormat},
      {"BH 100,R,5 6", kFormat},
      {"BH 100,EX", kFormat},  // execution is no hardware break
      {"BH C*", ""},
      {"BH", kBhHeader},
  });
  EXPECT_EQ(0, BreakEventCount);
}

TEST_F(EventCommands, TriggerTableAndItsConflicts) {
  RunSteps({
      {"TRG 100,EX", ""},
      {"TRG 100,EX", ""},  // already there
      {"TRG 200,ex", ""},
      {"TRG 300,EX", kInUse},  // a third execution event
      {"TRG 400,R", ""},
      {"TRG 400,R", ""},
      {"TRG 500,W,/H,1XX4", ""},
      {"TRG 600,RW", kInUse},  // a third access event
      {"TRG 1000~1000", kSameBounds},
      {"TRG 1000~2000", ""},
      {"TRG 1000~2000", ""},
      {"TRG 1000~3000,OUT", kInUse},  // one event with a range or comparison
      {"TRG", std::string(kTrgHeader) +
                  "\n 1  E   --  00000100 -------- -------- --------   EX"
                  "\n 2  E   --  00000200 -------- -------- --------   EX"
                  "\n 3  E   --  00000400 -------- 00000000 FFFFFFFF   R   ALL"
                  "\n 4  E   --  00000500 -------- ----1004 ----0FF0   W     H"
                  "\n 5  E   IN  00001000~00002000 00000000 FFFFFFFF   RW  ALL"},
      {"TRG 7000,R", kInUse},  // every kind of event is taken before the table fills
      {"TRG C5", ""},
      {"TRG 3000,GE,/W", ""},  // the first field may be an item
      {"TRG C5", ""},
      {"TRG 3000,W,LT,GE", ""},  // a later comparison replaces an earlier one
      {"TRG C5", ""},
      {"TRG ,R,55", ""},  // no address: compares none
      {"TRG", std::string(kTrgHeader) +
                  "\n 1  E   --  00000100 -------- -------- --------   EX"
                  "\n 2  E   --  00000200 -------- -------- --------   EX"
                  "\n 3  E   --  00000400 -------- 00000000 FFFFFFFF   R   ALL"
                  "\n 4  E   --  00000500 -------- ----1004 ----0FF0   W     H"
                  "\n 5  E   --  -------- -------- 00000055 00000000   R   ALL"},
      {"TRG C*", ""},
      {"TRG ,R,GE", kFormat},     // a comparison needs an address
      {"TRG 100,EX,GE", kFormat},  // execution events take no comparison, range or data
      {"TRG 100~200,EX", kFormat},
      {"TRG 100,EX,5", kFormat},
      {"TRG 100,XY", kFormat},
      {"TRG 100~", kFormat},
      {"TRG", kTrgHeader},
  });
  // Comparisons are chosen, never combined into a code past the table.
  Command("TRG 100~200,GE");
  ASSERT_EQ(1, TraceEventCount);
  EXPECT_EQ(CompareGe, EventComparison(TraceEventTable[0]));
  Command("TRG C*");
  Command("TRG 100,LE,NE,EQ");
  ASSERT_EQ(1, TraceEventCount);
  EXPECT_EQ(CompareEq, EventComparison(TraceEventTable[0]));
}

// The event dialogs write a comparison behind a '/' like a size.
TEST_F(EventCommands, TriggerTakesTheDialogsSlashComparisons) {
  const struct {
    const char* text;
    u16 comparison;
    const char* message;
  } cases[] = {
      {"TRG 100~*,R ,/  H ,/ IN", 0, kFormat},  // "*" is no address
      {"TRG 100~200,R ,/  H ,/ IN", CompareIn, ""},
      {"TRG 100~200,RW,/ALL,/OUT", CompareOut, ""},
      {"TRG 1000,RW,/ALL,/ GT", CompareGt, ""},
      {"TRG 1000,RW,12,/ALL,/ GE", CompareGe, ""},
      {"TRG *,RW,/ALL,/ GT", 0, kFormat},
      {"TRG ,R ,/  H ,/ GT", 0, kFormat},  // a comparison needs an address
      {"TRG 1000,RW,/ XX", 0, kFormat},
  };
  for (const auto& c : cases) {
    Command("TRG C*");
    EXPECT_EQ(c.message, Command(c.text)) << c.text;
    if (c.comparison) {
      ASSERT_EQ(1, TraceEventCount) << c.text;
      EXPECT_EQ(c.comparison, EventComparison(TraceEventTable[0])) << c.text;
    } else {
      EXPECT_EQ(0, TraceEventCount) << c.text;
    }
  }
  Command("TRG C*");
}

TEST_F(EventCommands, TraceModeRealtimeMonitorAndQmv) {
  RunSteps({
      {"TRC", "  Delay Count               = 16384\n  Trace Tag Counter(mode)   = 1 (Clear)"},
      {"TRC 100,16K,ADD", ""},
      {"TRC", "  Delay Count               = 100\n  Trace Tag Counter(mode)   = 16K (Add)"},
      {"TRC ,16", ""},
      {"TRC ,,CLEAR", ""},
      {"TRC", "  Delay Count               = 100\n  Trace Tag Counter(mode)   = 16 (Clear)"},
      {"TRC 32768", kFormat},
      {"TRC ,3", kFormat},
      {"TRC 5 6", kFormat},
      {"TRC x", kFormat},
      {"TRC 32767,256K", ""},
      {"RTM", "Realtime RAM Base addr = 00000000\nDisplay interval       = OFF"},
      {"RTM BASE=FF8400, TIME=50", ""},
      {"RTM", "Realtime RAM Base addr = 00FF8400\nDisplay interval       = 100 msec"},
      {"RTM TIME=250", ""},
      {"RTM", "Realtime RAM Base addr = 00FF8400\nDisplay interval       = 200 msec"},
      {"RTM BASE=FF8401", " アドレス指定が誤りです"},
      {"RTM TIME=X", " データ指定が誤りです"},
      {"RTM BASE FF8000", kFormat},
      {"RTM SPEED=1", kFormat},
      {"RTM TIME=OFF", ""},
      {"RTM", "Realtime RAM Base addr = 00FF8400\nDisplay interval       = OFF"},
      {"%QMV", "System Debug Mode = OFF"},
      {"%QMV ON", "System Debug Mode = ON"},
      {"%QMV", "System Debug Mode = ON"},
      {"%QMV OFF", "System Debug Mode = OFF"},
  });
  EXPECT_EQ(32767, TraceDelayCount);
  EXPECT_EQ(14, TraceTagMode);
  EXPECT_EQ(0xFF8400u, RealtimeRamBase);
  char base[16], interval[16];
  Command("RTM TIME=50");
  FormatRealtimeRamSettings(base, sizeof base, interval, sizeof interval);
  EXPECT_STREQ("00FF8400", base);
  EXPECT_STREQ("100", interval);
}

// The hand program: stores 5 as a halfword at FF8100, loads the word at
// FF8104, stores 5 as a byte at FF8108, then a nop and "br .".
const std::vector<std::pair<u32, u16>> kAccessProgram = {
    {0x00, 0x3205}, {0x02, 0x3760}, {0x04, 0x8100}, {0x06, 0x3F20}, {0x08, 0x8105},
    {0x0A, 0x3740}, {0x0C, 0x8108}, {0x0E, 0x0000}, {0x10, 0x0585},
};

TEST_F(EventCommands, HardwareBreakEventsStopOnDataAccesses) {
  using runtest::B;
  const struct {
    const char* event;
    u32 stopPc;  // B + 0x10: no event stopped the run
  } cases[] = {
      {"FF8100,W", B + 0x06},        {"FF8100,W,5,/H", B + 0x06},   {"FF8100,RW,@1X1", B + 0x06},
      {"FF8100,W,6", B + 0x10},      {"FF8100,R", B + 0x10},
      {"FF8104,R", B + 0x0A},        {"FF8104,W", B + 0x10},        {"FF8108,W,/B,X5", B + 0x0E},
      {"FF8108,,/B,4", B + 0x10},
      // An access stops the run wherever its bytes meet the event's: the
      // halfword store's upper byte, a byte store inside a halfword event,
      // the halfword store's 5 in the lower half of a word event.
      {"FF8101,W", B + 0x06},        {"FF8101,W,/B,0", B + 0x06},   {"FF8101,W,/B,5", B + 0x10},
      {"FF8108,RW,/H", B + 0x0E},    {"FF8100,W,5,/W", B + 0x06},   {"FF8100,W,6,/W", B + 0x10},
      {"FF8102,W", B + 0x10},        {"FF8107,R", B + 0x0A},        {"FF8109,W,/H", B + 0x10},
  };
  for (const auto& c : cases) {
    for (const auto& [offset, halfword] : kAccessProgram) EmuWriteHalf(B + offset, halfword);
    Command("BH C*");
    Command(std::string("BH ") + c.event);
    Command("G =FF8000,FF8010");
    EXPECT_EQ(c.stopPc, ProgramCounter) << c.event;
    EXPECT_EQ(c.stopPc == B + 0x10 ? 0xAC : 0xAB, LastStopCode) << c.event;
  }
  // A disabled event stops nothing; enabled again it does.
  Command("BH C*");
  Command("BH FF8104,R");
  Command("BH D1");
  Command("G =FF8000,FF8010");
  EXPECT_EQ(B + 0x10, ProgramCounter);
  Command("BH E*");
  Command("G =FF8000,FF8010");
  EXPECT_EQ(B + 0x0A, ProgramCounter);
}

TEST_F(EventCommands, InitEmptiesTheTablesInStepWithTheEmulator) {
  using runtest::B;
  LoadHandProgram(B);
  Command("BP FF8006");
  Command("BH 1000");
  Command("TRG 100,EX");
  Command("N 10");
  Command("INIT");
  EXPECT_EQ(0, BreakCount);
  EXPECT_EQ(0, BreakEventCount);
  EXPECT_EQ(0, TraceEventCount);
  EXPECT_EQ(0u, SystemCallEntry);
  EXPECT_EQ(16, DisplayRadix);
  // Nothing of the old break is left in the emulator, and a new one works.
  LoadHandProgram(B);
  Command("G =FF8000,FF8010");
  EXPECT_EQ(B + 0x10, ProgramCounter);
  Command("BP FF8006");
  LoadHandProgram(B);
  Command("G =FF8000,FF8010");
  EXPECT_EQ(B + 0x06, ProgramCounter);
}

TEST_F(EventCommands, RecoveryAfterAFaultSetsTheTablesBreaksAgain) {
  using runtest::B;
  LoadHandProgram(B);
  Command("BP FF8006");
  RecoverEmulator();  // the emulator initialised again: its breaks are gone
  ASSERT_EQ(1, BreakCount);
  LoadHandProgram(B);
  Command("G =FF8000,FF8010");
  EXPECT_EQ(B + 0x06, ProgramCounter);
  EXPECT_EQ(1, HitBreakNumber);
}

TEST_F(EventCommands, RefusedWhileTheTargetRuns) {
  StartEndlessRun();
  RunSteps({
      {"INIT", kRunning},
      {"SYSC", kRunning},
      {"RTM TIME=100", kRunning},
  });
  EndEndlessRun();
}

TEST_F(EventCommands, ResetReadsTheRegistersAgain) {
  ProgramCounter = 0x1234;
  Command("RESET");
  EXPECT_EQ(0u, ProgramCounter);
}

}  // namespace
