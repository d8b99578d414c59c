// The software break points: BP, BE, BD, BC, BS and BL, the saved list
// text, the Break window's rows and the emulator breaks behind the table.
#include <gtest/gtest.h>

#include "core/run/break_commands.h"
#include <algorithm>

#include "core/v850/disasm_symbols.h"
#include "core/session/exec_gui_request.h"
#include "core/runtime/core_status.h"
#include "core/runtime/message_numbers.h"
#include "core/runtime/parse.h"
#include "core/runtime/string_helpers.h"
#include "core/syscall/system_call_service.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/global_symbols.h"
#include "tests/support/run_test_support.h"

namespace {
using runtest::RunCore;

class BreakPoints : public RunCore {
 protected:
  void TearDown() override {
    SystemCallEntry = 0;
    RunCore::TearDown();
  }
  // "address/pass/E or D/command" of every row.
  std::string Rows() {
    std::string s;
    for (int i = 0; i < BreakCount; ++i) {
      char row[64];
      const char* command = BreakTextOf(BreakTable[i].command);
      snprintf(row, sizeof row, "%X/%u/%c/%s;", BreakTable[i].address, BreakTable[i].passCount,
               BreakTable[i].state ? 'E' : 'D', command ? command : "");
      s += row;
    }
    return s;
  }
  // Runs the fixture from its start in the background to its stop.
  u32 RunFixture() {
    LoadFixture("sort_v850e_O0.elf");
    Command("G");
    EXPECT_TRUE(WaitUntilStopped());
    return ProgramCounter;
  }
};

constexpr char kBadAddress[] = " アドレス指定が誤りです";
constexpr char kBadData[] = " データ指定が誤りです";
constexpr char kNoSuchSetting[] = " 指定された設定がありません";
constexpr char kCommandError[] = " コマンド エラー";
constexpr char kPassZeroDeleted[] = " パスカウント 0 : ブレークポイントを削除しました";
constexpr char kPassZeroNone[] = " パスカウント 0 : 削除するブレークポイントがありません";

TEST_F(BreakPoints, CommandsChangeTheTable) {
  struct Case {
    const char* command;
    const char* output;  // "" none
    const char* rows;
  } cases[] = {
      {"BP 100", "", "100/1/E/;"},
      {"BP 200,3", "", "100/1/E/;200/3/E/;"},
      {"BP 300,,R", "", "100/1/E/;200/3/E/;300/1/E/R;"},
      {"BP 100,5,D 0", "", "200/3/E/;300/1/E/R;100/5/E/D 0;"},  // replaced, moved to the end
      {"BP 200,0", kPassZeroDeleted, "300/1/E/R;100/5/E/D 0;"},  // pass count 0 deletes, and says so
      {"BP 999,0", kPassZeroNone, "300/1/E/R;100/5/E/D 0;"},     // nothing there: nothing done
      {"BD 2", "", "300/1/E/R;100/5/D/D 0;"},
      {"BE *", "", "300/1/E/R;100/5/E/D 0;"},
      {"BP 400", "", "300/1/E/R;100/5/E/D 0;400/1/E/;"},
      {"BC 2", "", "300/1/E/R;400/1/E/;"},  // the former row 3 becomes row 2
      {"BP zz", kBadAddress, "300/1/E/R;400/1/E/;"},
      {"BP 500,zz", kBadData, "300/1/E/R;400/1/E/;"},
      {"BP 500,70000", kBadData, "300/1/E/R;400/1/E/;"},  // a pass count is 16 bits
      {"BP 500,2 x", kBadData, "300/1/E/R;400/1/E/;"},
      {"BE 3", kNoSuchSetting, "300/1/E/R;400/1/E/;"},
      {"BD 0", kNoSuchSetting, "300/1/E/R;400/1/E/;"},
      {"BD", kNoSuchSetting, "300/1/E/R;400/1/E/;"},
      {"BD 1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1", kNoSuchSetting, "300/1/E/R;400/1/E/;"},  // 17 numbers
      {"BD ,1,2", "", "300/1/D/R;400/1/D/;"},
      {"BC *", "", ""},
      {"BS", kCommandError, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.output, Command(c.command)) << c.command;
    EXPECT_EQ(c.rows, Rows()) << c.command;
  }
}

TEST_F(BreakPoints, FifteenRowsAtMost) {
  for (int i = 0; i < 15; ++i) EXPECT_EQ("", Command("BP " + std::to_string(1000 + 2 * i)));
  EXPECT_EQ(" ﾌﾞﾚｰｸﾎﾟｲﾝﾄが設定できません（最大15ポイント）", Command("BP 2000"));
  EXPECT_EQ(15, BreakCount);
  EXPECT_EQ("", Command("BP 1000,4"));  // replacing one needs no new row
  EXPECT_EQ(15, BreakCount);
  EXPECT_EQ(kNoSuchSetting, Command("BE 16"));
}

TEST_F(BreakPoints, TheListShowsEveryRow) {
  Command("BP 100,3,R 5");
  Command("BP 200");
  Command("BD 2");
  std::string list = Command("BP");
  EXPECT_NE(std::string::npos, list.find("NO E/D Address")) << list;
  EXPECT_NE(std::string::npos, list.find(" 1  E  00000100          3                 : R 5")) << list;
  EXPECT_NE(std::string::npos, list.find(" 2  D  00000200          1                 :")) << list;
}

TEST_F(BreakPoints, EmulatorBreaksFollowTheTable) {
  struct Case {
    const char* commands[3];
    u32 stop;  // where the fixture run stops; 0 its end
  } cases[] = {
      {{"BP 1C6", nullptr, nullptr}, 0x1C6},
      {{"BP 1C6", "BD 1", nullptr}, 0},
      {{"BP 1C6", "BD 1", "BE 1"}, 0x1C6},
      {{"BP 1C6", "BD 5", nullptr}, 0x1C6},   // a bad list changes nothing
      {{"BP 1C6", "BD 1,x", nullptr}, 0x1C6},
      {{"BP 1C6", "BC 1", nullptr}, 0},
      {{"BP 1C6", "BP 1C6,0", nullptr}, 0},
      {{"BP 1C6", "BP 1C6,2", nullptr}, 0x1C6},  // re-set: still there
  };
  for (const Case& c : cases) {
    Command("BC *");
    for (const char* command : c.commands)
      if (command) Command(command);
    u32 pc = RunFixture();
    if (c.stop)
      EXPECT_EQ(c.stop, pc) << c.commands[1];
    else
      EXPECT_EQ(0xA7, LastStopCode) << c.commands[1];  // ran to the end
  }
}

TEST_F(BreakPoints, TheSavedListComesBackWithDisabledRowsAndCommands) {
  Command("BP 100");
  Command("BP 200,4,R 5");
  Command("BD 1");
  EXPECT_EQ("Save Break Point", Command("BS"));
  ASSERT_NE(0u, SavedBreakListHandle);
  EXPECT_STREQ("D 0x100,1\r\nE 0x200,4,R 5\r\n", BreakTextOf(SavedBreakListHandle));
  Command("BC *");
  std::string out = Command("BL");
  EXPECT_EQ("100/1/D/;200/4/E/R 5;", Rows());
  EXPECT_NE(std::string::npos, out.find(" 2  E  00000200")) << out;  // listed after the load
  // The disabled row's break is not in the emulator.
  Command("BC *");
  Command("BP 1C6,1");
  Command("BD 1");
  Command("BS");
  Command("BC *");
  Command("BL");
  RunFixture();
  EXPECT_EQ(0xA7, LastStopCode);
}

TEST_F(BreakPoints, BridgeModesSaveAndReloadTheList) {
  EXPECT_EQ(0, ExecGuiRequest("1C6,2", ServiceBreakPoint));
  EXPECT_EQ("1C6/2/E/;", Rows());
  EXPECT_EQ(0, ExecGuiRequest("", ServiceSaveBreakList));  // quiet
  EXPECT_EQ(0, ExecGuiRequest("", ServiceBreakPoint));     // a list is no change
  Command("BC *");
  EXPECT_EQ(0, ExecGuiRequest("", ServiceReloadBreakList));
  EXPECT_EQ("1C6/2/E/;", Rows());
  // A failed reload is ignored; a failed break command is reported.
  SetSavedBreakListText(nullptr);
  EXPECT_EQ(0, ExecGuiRequest("", ServiceReloadBreakList));
  EXPECT_EQ(1, ExecGuiRequest("zz", ServiceBreakPoint));
  EXPECT_EQ(0, ExecGuiRequest("", ServiceSaveBreakList));  // quiet: nothing to say
}

// The break-point dialog's pass count 0 deletes as BP does; the status bar
// tells why no break point was set.
TEST_F(BreakPoints, PassCountZeroFromTheDialogIsToldOnTheStatus) {
  ASSERT_EQ(0, ExecGuiRequest("1C6,2", ServiceBreakPoint));
  EXPECT_EQ(0, ExecGuiRequest("1C6,0", ServiceBreakPoint));
  EXPECT_EQ("", Rows());
  EXPECT_EQ(kMsgPassZeroDeleted + 1, CoreStatusWord);
  CoreStatusWord = 0;
  EXPECT_EQ(0, ExecGuiRequest("1C6,0", ServiceBreakPoint));
  EXPECT_EQ(kMsgPassZeroNone + 1, CoreStatusWord);
  CoreStatusWord = 0;
}

TEST_F(BreakPoints, SavedTextsAreBounded) {
  // Long commands: the text keeps the rows that fit whole.
  std::string command(900, 'x');
  for (int i = 0; i < 3; ++i)
    ASSERT_EQ(0, ExecGuiRequest((std::to_string(100 + 2 * i) + ",1," + command).c_str(), ServiceBreakPoint));
  ASSERT_EQ(3, BreakCount);
  Command("BS");
  std::string text = BreakTextOf(SavedBreakListHandle);
  EXPECT_LT(text.size(), SavedBreakListSize);
  EXPECT_EQ(2u, static_cast<size_t>(std::count(text.begin(), text.end(), '\n')));
  EXPECT_EQ("\r\n", text.substr(text.size() - 2));
  // A project file's line longer than a command line is cut to fit one.
  std::string line = "E 0x300,1," + std::string(1500, 'y') + "\r\nD 0x302,2\r\n";
  SetSavedBreakListText(line.c_str());
  Command("BC *");
  Command("BL");
  ASSERT_EQ(2, BreakCount);
  EXPECT_GT(StrLength(BreakTextOf(BreakTable[0].command)), 900u);
  EXPECT_LT(StrLength(BreakTextOf(BreakTable[0].command)), CommandLineSize);
  EXPECT_EQ(0x302u, BreakTable[1].address);
  EXPECT_EQ(0, BreakTable[1].state);
}

TEST_F(BreakPoints, TheProjectFileTakesAndGivesTheListText) {
  EXPECT_STREQ("", TransferBreakListText(nullptr));  // nothing saved yet
  TransferBreakListText("E 0x1C6,2,R\r\nD 0x4BC,1\r\n");
  Command("BL");
  EXPECT_EQ("1C6/2/E/R;4BC/1/D/;", Rows());
  Command("BD 1");
  EXPECT_STREQ("D 0x1C6,2,R\r\nD 0x4BC,1\r\n", TransferBreakListText(nullptr));  // saved afresh (the core prints hex in capitals)
  TransferBreakListText("");  // an empty text keeps the saved list
  EXPECT_NE(0u, SavedBreakListHandle);
}

TEST_F(BreakPoints, TheBreakWindowRows) {
  Command("BP 100,3,R 5");
  Command("BD 1");
  EXPECT_EQ(2u, BreakListRowCount());
  char row[160];
  BreakListRow(row, sizeof row, 0);
  EXPECT_STREQ(" NO E/D Address                   Pass  Command", row);
  BreakListRow(row, sizeof row, 1);
  // (column 0 blank, then the fields at their columns)
  EXPECT_EQ(std::string("  1  D  00000100 ") + std::string(15, ' ') + "     3 :R 5", row);
  BreakListRow(row, sizeof row, 2);
  EXPECT_STREQ("", row);
}

TEST_F(BreakPoints, SymbolsNameTheAddresses) {
  const DisasmSymbolLookups saved = DisasmLookups;
  DisasmLookups.codeSymbol = [](u32, u32 target, char* text, size_t size) {
    if (target != 0x100) return false;
    snprintf(text, size, "a_rather_long_function_name");
    return true;
  };
  Command("BP 100");
  Command("BP 102");
  char row[160];
  BreakListRow(row, sizeof row, 1);
  EXPECT_EQ(std::string("  1  E  00000100 a_rather_long_f     1 :"), row);  // cut to 15
  Command("BS");
  EXPECT_STREQ("E a_rather_long_function_name,1\r\nE 0x102,1\r\n", BreakTextOf(SavedBreakListHandle));
  char text[64];
  FormatSymbolicAddress(text, sizeof text, 0x100, 2);
  EXPECT_STREQ("a_rather_long_function_name (100)", text);
  DisasmLookups = saved;
}

// The listing's symbol column gives the symbol text: the name at its start,
// name+offset inside it, nothing before the first symbol.
TEST_F(BreakPoints, TheListNamesAddressesInsideSymbolsWithTheirOffset) {
  AddSymbolSorted("lab", 0x100, 0);
  AddSymbolSorted("next", 0x200, 0);
  Command("BP 100");
  Command("BP 102");
  Command("BP 80");
  std::string list = Command("BP");
  EXPECT_NE(std::string::npos, list.find(" 1  E  00000100          1 lab             :")) << list;
  EXPECT_NE(std::string::npos, list.find(" 2  E  00000102          1 lab+2           :")) << list;
  EXPECT_NE(std::string::npos, list.find(" 3  E  00000080          1                 :")) << list;
  ResetDebugInfoStore();
}

TEST_F(BreakPoints, TheEmulatorsRefusalKeepsTheOldRow) {
  TearDown();
  ASSERT_TRUE(StartCore(runtest::kConfig, {{"ZYN4W32_FAULT", "117:ZynSetBreakpoint:2"}}));
  Command("BP 1C6,1,R");
  Command("BP 1C6,5");  // the emulator refuses the second set
  EXPECT_EQ("1C6/1/E/R;", Rows());
}

TEST_F(BreakPoints, TheSystemCallEntryBreakSurvivesRowsAtItsAddress) {
  const u32 entry = 0x4BC;
  LoadFixture("sort_v850e_O0.elf");
  SystemCallEntry = entry;
  EmuSetBreakpoint(entry);
  struct Case {
    const char* commands[2];
  } cases[] = {
      {{"BP 4BC", "BC *"}},
      {{"BP 4BC", "BP 4BC,0"}},
      {{"BP 4BC", "BD 1"}},
      {{"G 4BC", nullptr}},  // the go's own row at the entry
  };
  for (const Case& c : cases) {
    LoadFixture("sort_v850e_O0.elf");
    for (const char* command : c.commands)
      if (command) Command(command);
    Command("BC *");
    LoadFixture("sort_v850e_O0.elf");
    Command("G ,/W");  // with the service on a go runs in the foreground
    EXPECT_EQ(entry, ProgramCounter) << c.commands[0];
  }
}
}  // namespace
