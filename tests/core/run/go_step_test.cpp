// G, T and P against the simulated target: step counts, calls stepped
// into and over, stop addresses, temporary rows and the keys.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/run/go_step.h"
#include "core/codeview/listing_commands.h"
#include "core/keys/key_handlers.h"
#include "core/program/load_driver.h"
#include "debuginfo/store/global_symbols.h"
#include "debuginfo/store/source_modules.h"
#include "tests/support/elf_sections.h"
#include "tests/support/run_test_support.h"
#include "tests/support/source_run_test_support.h"

namespace {
using runtest::B;
using runtest::RunCore;

class GoStep : public RunCore {};

TEST_F(GoStep, TraceAndStepCountsOverTheHandProgram) {
  struct Case {
    u32 start;
    const char* command;
    u32 pc;
    u32 r10, r11;
    i16 depth;  // StepCallDepth after the last step
  } cases[] = {
      {B, "T", B + 2, 1, 0, 0},
      {B, "T 3", B + 0x22, 1, 1, 0},     // depth counts the last step only
      {B + 2, "T", B + 0x20, 0, 0, 1},   // into the call: depth 1
      {B + 2, "P", B + 6, 0, 2, 0},      // over the call: the function ran
      {B, "P 3", B + 8, 2, 2, 0},
      {B + 8, "P", B + 0x10, 0, 0, 0},   // JR (link register r0) is a jump: single-stepped
      {B + 0x24, "T", B + 6, 0, 0, -1},  // the return instruction counts down
      {B, "T 0", B, 0, 0, 0},            // a count of 0 does nothing
  };
  for (const Case& c : cases) {
    LoadHandProgram(c.start);
    StepCallDepth = 0;
    if (c.start == B + 0x24) RegisterFile.r[31] = B + 6;
    Command(c.command);
    EXPECT_EQ(c.pc, ProgramCounter) << c.command << " from " << std::hex << c.start;
    EXPECT_EQ(c.r10, RegisterFile.r[10]) << c.command;
    EXPECT_EQ(c.r11, RegisterFile.r[11]) << c.command;
    EXPECT_EQ(c.depth, StepCallDepth) << c.command;
    EXPECT_EQ(0, TargetRunState) << c.command;
  }
}

TEST_F(GoStep, EachStepShowsTheRegistersAndTheInstruction) {
  LoadHandProgram(B);
  std::string out = Command("T 2");
  size_t first = out.find("PC    :00FF8002");
  size_t second = out.find("PC    :00FF8020");
  EXPECT_NE(std::string::npos, first) << out;
  EXPECT_NE(std::string::npos, second) << out;
  EXPECT_LT(first, second);
  EXPECT_NE(std::string::npos, out.find("JARL")) << out;
  // Request 6 refreshes the data windows at every stop.
  const std::vector<u16> codes = driver.RequestCodes();
  EXPECT_NE(0, std::count(codes.begin(), codes.end(), RequestRefreshAll));
}

// A stop where memory cannot be read shows "???" as the listings do, never
// an instruction made up from the failed read.
class GoStepSmallRom : public RunCore {
  std::map<std::string, std::string> Settings() override { return {{"ZYN4W32_ROM_KB", "128"}}; }
};

TEST_F(GoStepSmallRom, AStopOnUnreadableMemoryShowsNoInstruction) {
  struct Case {
    u32 pc;
    const char* why;
  } cases[] = {
      {0x20000, "in the map, but no memory behind it"},
      {0x40000, "outside the map"},
  };
  for (const Case& c : cases) {
    ProgramCounter = c.pc;
    std::string out = Command("T");
    size_t pc = out.find("PC    :000");
    ASSERT_NE(std::string::npos, pc) << c.why << "\n" << out;
    std::string shown = out.substr(out.find('\n', pc) + 1);
    shown = shown.substr(0, shown.find('\n'));
    shown.erase(0, shown.find_first_not_of(" \t"));
    EXPECT_EQ("???", shown) << c.why << "\n" << out;
  }
}

// CALLT (V850E) calls the routine the CALLT table names; CTRET returns
// behind it. P by instruction steps over it as over JARL; T steps in.
TEST_F(GoStep, StepOverACalltRunsTheRoutine) {
  // B+3C ldsr r6,ctbp; B+40 callt 0; B+42 add 1,r11. The table at B+80
  // names B+90: add 1,r10; ctret.
  const std::vector<std::pair<u32, u16>> program = {{0x3C, 0xA7E6}, {0x3E, 0x0020}, {0x40, 0x0200},
                                                    {0x42, 0x5A41}, {0x80, 0x0010}, {0x90, 0x5241},
                                                    {0x92, 0x07E0}, {0x94, 0x0144}};
  for (const char* command : {"P", "T"}) {
    LoadHandProgram(B + 0x3C);
    for (const auto& [offset, halfword] : program) EmuWriteHalf(B + offset, halfword);
    RegisterFile.r[6] = B + 0x80;
    Command("T");  // CTBP
    ASSERT_EQ(B + 0x40, ProgramCounter);
    Command(command);
    if (command[0] == 'P') {
      EXPECT_EQ(B + 0x42, ProgramCounter);
      EXPECT_EQ(1u, RegisterFile.r[10]);  // the routine ran
    } else {
      EXPECT_EQ(B + 0x90, ProgramCounter);
      EXPECT_EQ(0u, RegisterFile.r[10]);
    }
    EXPECT_EQ(0u, RegisterFile.r[11]);
  }
}

TEST_F(GoStep, StepOverStopsAtAnEnabledBreakAlreadyAtTheReturnPoint) {
  LoadHandProgram(B + 2);
  Command("BP FF8006");
  driver.statusTexts.clear();
  Command("P");
  driver.Heartbeat();
  EXPECT_EQ(B + 6, ProgramCounter);
  EXPECT_EQ(2u, RegisterFile.r[11]);
  EXPECT_EQ("ﾌﾞﾚｰｸ No.= 1", LastStatus());
  EXPECT_EQ(1, BreakCount);  // no second row, the user's row stays
  EXPECT_EQ(1, BreakTable[0].state);
}

TEST_F(GoStep, StepCountStopsEarlyAtABreakPoint) {
  LoadHandProgram(B);
  Command("BP FF8020");
  driver.statusTexts.clear();
  Command("T 5");
  driver.Heartbeat();
  EXPECT_EQ(B + 0x20, ProgramCounter);
  EXPECT_EQ("ﾌﾞﾚｰｸ No.= 1", LastStatus());
}

TEST_F(GoStep, StepCountErrors) {
  LoadHandProgram(B);
  EXPECT_EQ("\n データ指定が誤りです", "\n" + Command("T zz"));
  EXPECT_EQ(B, ProgramCounter);
}

TEST_F(GoStep, GoToAStopAddressInTheFixtureProgram) {
  LoadFixture("sort_v850e_O0.elf");
  const u32 main = Symbol("_main");
  std::string out = Command("G 4BC");
  EXPECT_EQ(main, ProgramCounter);
  EXPECT_EQ(0, BreakCount);  // the temporary row is gone
  EXPECT_EQ(0, HitBreakNumber);
  EXPECT_NE(std::string::npos, out.find("PC    :000004BC")) << out;
  EXPECT_EQ(0, TargetRunState);
  // With a start address the run begins there.
  Command("G =4BC,1C6");
  EXPECT_EQ(Symbol("_QuickSort"), ProgramCounter);
}

TEST_F(GoStep, GoToAnAddressWithFifteenUserBreaksUsesASixteenthRow) {
  LoadFixture("sort_v850e_O0.elf");
  for (int i = 0; i < 15; ++i) Command("BP " + std::to_string(0x30000 + i * 2));
  ASSERT_EQ(15, BreakCount);
  Command("G 4BC");
  EXPECT_EQ(0x4BCu, ProgramCounter);
  EXPECT_EQ(15, BreakCount);
  EXPECT_EQ(0, HitBreakNumber);
}

TEST_F(GoStep, GoOntoAUserBreakKeepsTheUsersRow) {
  LoadFixture("sort_v850e_O0.elf");
  Command("BP 1C6,3,R");
  Command("G 1C6");
  EXPECT_EQ(0x1C6u, ProgramCounter);
  ASSERT_EQ(1, BreakCount);
  EXPECT_EQ(0x1C6u, BreakTable[0].address);
  EXPECT_EQ(2, BreakTable[0].passCount);  // the hit counted down the user's pass count
  EXPECT_STREQ("R", BreakTextOf(BreakTable[0].command));
  // The user's break is still in the emulator: the next go stops there.
  LoadFixture("sort_v850e_O0.elf");
  std::string out = Command("G");
  ASSERT_TRUE(WaitUntilStopped());
  EXPECT_EQ(0x1C6u, ProgramCounter) << out << driver.CommandAreaText();
}

TEST_F(GoStep, AGoThatFailsItsParseChangesNothing) {
  LoadFixture("sort_v850e_O0.elf");
  struct Case {
    const char* command;
    const char* message;
  } cases[] = {
      {"G =zz", " アドレス指定が誤りです"},
      {"G =200,zz", " アドレス指定が誤りです"},
      {"G =200,4BC 12", " コマンドのフォーマットが不正です"},
      {"G @", " アドレス指定が誤りです"},  // no caller frame without the stack walker
  };
  for (const Case& c : cases) {
    std::string out = Command(c.command);
    EXPECT_NE(std::string::npos, out.find(c.message)) << c.command << ": " << out;
    EXPECT_EQ(0u, ProgramCounter) << c.command;
    EXPECT_EQ(0, BreakCount) << c.command;
    EXPECT_EQ(0, TargetRunState) << c.command;
  }
}

TEST_F(GoStep, ReturnToTheCallerThroughTheStackWalker) {
  LoadHandProgram(B + 0x20);  // inside Inc, called from B+2
  RegisterFile.r[31] = B + 6;
  // Without a caller frame: the command's error, the key's status.
  driver.statusTexts.clear();
  driver.SendKey(0, 0x66, 0x10);  // Ctrl+F5
  driver.Heartbeat();
  EXPECT_EQ("ﾌﾞﾚｰｸﾎﾟｲﾝﾄが設定できません", LastStatus());
  EXPECT_EQ(B + 0x20, ProgramCounter);
  const auto walker = CallerReturnAddress;
  CallerReturnAddress = [](u32* address) {
    *address = RegisterFile.r[31];
    return true;
  };
  Command("G @");
  EXPECT_EQ(B + 6, ProgramCounter);
  EXPECT_EQ(2u, RegisterFile.r[11]);
  EXPECT_EQ(0, BreakCount);
  LoadHandProgram(B + 0x20);
  RegisterFile.r[31] = B + 6;
  driver.SendKey(0, 0x66, 0x10);  // the Return key
  EXPECT_EQ(B + 6, ProgramCounter);
  CallerReturnAddress = walker;
}

TEST_F(GoStep, TheRunKeysStepAndGo) {
  LoadHandProgram(B);
  driver.SendKey(0, 0x69);  // F8: trace
  EXPECT_EQ(B + 2, ProgramCounter);
  driver.SendKey(0, 0x6B);  // F10: step over the call
  EXPECT_EQ(B + 6, ProgramCounter);
  EXPECT_EQ(2u, RegisterFile.r[11]);
  driver.SendKey(0, 0x66);  // F5 with no stop address: a background go
  EXPECT_TRUE(TargetRunState & 1);
  EXPECT_TRUE(EmulatorRunning());
  ASSERT_TRUE(WaitUntilTargetExecuted());  // the target's thread is in the endless loop
  driver.SendKey(27);
  ASSERT_TRUE(WaitUntilStopped());
  EXPECT_EQ(B + 0x30, ProgramCounter);  // stopped in the function that never returns
}

// A step that cannot be made stops at once and says why, by instruction and
// by source line (which would otherwise ask again for ever, until Esc, and
// say nothing): the program jumped outside the map, or the emulator refuses
// the step.
class StepThatCannotBeMade : public runtest::SourceRunCore {
 protected:
  // The program run to main in source mode: a step goes by source line.
  void LoadToMain() {
    LoadProbeToMain();
    ASSERT_NE(0, SourceStepMode);
  }
  // Types the line and lets the core work; a core still busy after three
  // seconds gets Esc. Whether it came back by itself, without that Esc.
  bool StopsByItself(const std::string& line) {
    driver.realTimeClock = true;
    driver.escapeAfterMs = 3000;
    driver.giveUpAfterMs = 10000;
    bool escaped = false;
    driver.onNotice = [&escaped](const std::string& kind, const std::string&) { escaped |= kind == "limit"; };
    driver.statusTexts.clear();
    driver.TypeLine(line);
    driver.AwaitIdle();
    driver.Heartbeat(2);
    driver.onNotice = nullptr;
    return !escaped && !driver.TimedOut();
  }
};

TEST_F(StepThatCannotBeMade, APcOutsideTheMapStopsWithTheMapError) {
  for (const char* line : {"T", "P", "T 5"}) {
    LoadToMain();
    for (int byLine = 0; byLine < 2; ++byLine) {
      SCOPED_TRACE(std::string(line) + (byLine ? " by source line" : " by instruction"));
      if (!byLine) SourceStepMode = 0;
      ProgramCounter = 0x500000;  // a jump into nothing
      EmuSetRegister(ZYN_REG_PC, ProgramCounter);
      ASSERT_TRUE(StopsByItself(line)) << driver.Transcript(true);
      EXPECT_EQ(0x500000u, ProgramCounter);
      EXPECT_EQ("バス／アドレス／マップエラー", LastStatus());
      EXPECT_EQ(0, TargetRunState);
      SourceStepMode = 2;
    }
  }
}

// Each step the emulator is asked for answers a code without moving: a
// warning (116) or no response (101, after which every call fails until
// the emulator is initialised again).
template <int Code>
class StepRefusedByTheEmulator : public StepThatCannotBeMade {
  std::map<std::string, std::string> Settings() override {
    return {{"ZYN4W32_FAULT", std::to_string(Code) + ":ZynStep"}};
  }

 protected:
  void StopsWithTheEmulatorsText() {
    for (const char* line : {"T", "P"}) {
      SCOPED_TRACE(line);
      Command("INIT");  // an emulator without response answers again
      LoadToMain();     // runs to main: no step yet
      // Inside main's first line, behind its first instruction: a source
      // step has to step until a line starts.
      char text[64];
      const u32 inside = ProgramCounter + 2 * static_cast<u32>(DisassembleAt(ProgramCounter, text, sizeof text));
      u32 number = 0;
      ASSERT_EQ(nullptr, AddressToLine(inside, &number));
      ProgramCounter = inside;
      EmuSetRegister(ZYN_REG_PC, inside);
      ASSERT_TRUE(StopsByItself(line)) << driver.Transcript(true);
      EXPECT_EQ(StopCauseText(Code), LastStatus());
      EXPECT_EQ(0, TargetRunState);
    }
  }
};
using StepAnsweredWithAWarning = StepRefusedByTheEmulator<116>;
using StepWithoutResponse = StepRefusedByTheEmulator<101>;

TEST_F(StepAnsweredWithAWarning, StopsWithTheEmulatorsText) { StopsWithTheEmulatorsText(); }
TEST_F(StepWithoutResponse, StopsWithTheEmulatorsText) { StopsWithTheEmulatorsText(); }
}  // namespace
