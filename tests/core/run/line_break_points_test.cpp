// Break points on source lines whose code exists in several copies (a
// static inline helper inlined twice at -Os), beside GDB 13.1's locations,
// and the saved list that sets each break point again as it was set (a
// line, a symbol and offset, an address) in a rebuilt program: the builds
// of tests/fixtures/linebreaks.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/codeview/code_area.h"
#include "core/program/load_driver.h"
#include "core/run/break_table.h"
#include "core/runtime/code_view_state.h"
#include "core/runtime/front_end_protocol.h"
#include "core/session/exec_gui_request.h"
#include "core/target/register_file.h"
#include "debuginfo/store/global_symbols.h"
#include "debuginfo/store/source_modules.h"
#include "tests/support/fixture_program.h"

namespace {

namespace fs = std::filesystem;

const std::string kFolder = std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/linebreaks/";
constexpr char kTableFull[] = " ﾌﾞﾚｰｸﾎﾟｲﾝﾄが設定できません（最大15ポイント）";

class LineBreakPoints : public runtest::FixtureProgramCore {
 protected:
  void SetUp() override {
    runtest::FixtureProgramCore::SetUp();
    if (HasFatalFailure()) return;
    ObjectKind = 1;  // "-XC"
    CopyFixtures(kFolder, {"route.c"});
  }
  void TearDown() override {
    CodeViewFocus = 0;
    runtest::FixtureProgramCore::TearDown();
  }
  // The build under the name the tests load, as a rebuild leaves it.
  void Take(const std::string& build) {
    fs::copy_file(kFolder + build, directory_ + "/route.elf", fs::copy_options::overwrite_existing);
  }
  void Load(const std::string& build) {
    Take(build);
    Command("L route.elf");
    ASSERT_EQ(0u, LoadResult);
  }
  // The reload of a rebuilt program as the front end asks for it.
  void Reload(const std::string& build) {
    Take(build);
    ExecGuiRequest("LP route.elf", ServiceLoadProgram);
    ASSERT_EQ(0u, LoadResult);
  }
  static std::vector<u32> Addresses() {
    std::vector<u32> out;
    for (int i = 0; i < BreakCount; ++i) out.push_back(BreakTable[i].address);
    return out;
  }
  static std::string States() {
    std::string out;
    for (int i = 0; i < BreakCount; ++i) out += BreakTable[i].state ? 'E' : 'D';
    return out;
  }
  u32 At(const std::string& name) {
    u32 value = 0;
    EXPECT_TRUE(LookupSymbolAddress(name.c_str(), &value)) << name;
    return value;
  }
  // The line the debugger shows for the PC.
  static u32 PcLine() {
    u32 line = 0;
    AddressToLine(ProgramCounter, &line);
    return line;
  }
  void Go() {
    Command("G ,/W");
    driver.Heartbeat(2);
  }
};

// GDB 13.1's "break route.c:LINE" on each build ("info breakpoints"): one
// location per copy of the line's code; a loop's line, a line in one
// function, one.
TEST_F(LineBreakPoints, ALineTakesABreakPointPerCopyWhereGdbSetsItsLocations) {
  const struct {
    const char* build;
    u32 line;
    std::vector<u32> locations;
  } cases[] = {
      {"route_v850e_Os.elf", 28, {0xFA, 0x112}},  // route_score, inlined before the loop and in it
      {"route_v850e_Os.elf", 29, {0xFA, 0x112}},
      {"route_v850e_Os.elf", 34, {0xFA}},   // pick_route's line, at the first copy's start
      {"route_v850e_Os.elf", 35, {0x110}},  // the loop's line: rows in one function
      {"route_v850e_Os.elf", 36, {0x112}},
      {"route_v850e_Os.elf", 48, {0x13A}},
      {"route_v850e_O0.elf", 28, {0x124}},  // -O0: route_score out of line, once
      {"route_v850e_O0.elf", 29, {0x138}},
      {"route_v850e_O0.elf", 34, {0x166}},
      {"route_v850e_O0.elf", 35, {0x186}},
      {"route_v850e_O0.elf", 36, {0x18E}},
      {"route_v850e_O0.elf", 48, {0x210}},  // three statement rows in route_cost
  };
  for (const auto& c : cases) {
    Load(c.build);
    const std::string at = std::string(c.build) + " line " + std::to_string(c.line);
    EXPECT_EQ("", Command("BP .route.c:" + std::to_string(c.line))) << at;
    EXPECT_EQ(c.locations, Addresses()) << at;
    // the list shows each copy; the pass count 0 deletes them all
    const std::string list = Command("BP");
    for (u32 address : c.locations) {
      char text[16];
      std::snprintf(text, sizeof text, "%08X", address);
      EXPECT_NE(std::string::npos, list.find(text)) << at << "\n" << list;
    }
    Command("BP .route.c:" + std::to_string(c.line) + ",0");
    EXPECT_EQ(0, BreakCount) << at;
  }
}

// Each copy stops: the one before the loop once, the one in it on each of
// its three passes; BC of one copy's row leaves the other's.
TEST_F(LineBreakPoints, EveryCopyOfTheLineStops) {
  Load("route_v850e_Os.elf");
  Command("BP .route.c:28");
  const std::vector<u32> expected = {0xFA, 0x112, 0x112, 0x112};
  for (size_t i = 0; i < expected.size(); ++i) {
    Go();
    EXPECT_EQ(expected[i], ProgramCounter) << "stop " << i;
  }
  Go();
  EXPECT_EQ(0xA7, LastStopCode);  // then the program's end

  Load("route_v850e_Os.elf");
  Command("BP .route.c:28");
  Command("BC 1");
  EXPECT_EQ(std::vector<u32>{0x112}, Addresses());
  Go();
  EXPECT_EQ(0x112u, ProgramCounter);
}

// G to a line stops at whichever copy runs first: before the loop the copy
// there, from inside the loop the loop's copy.
TEST_F(LineBreakPoints, GoToALineStopsAtTheCopyThatRunsFirst) {
  Load("route_v850e_Os.elf");
  Command("G .route.c:28");
  EXPECT_EQ(0xFAu, ProgramCounter);
  EXPECT_EQ(0, BreakCount);  // the go's own rows are gone
  Command("G .route.c:37");
  EXPECT_EQ(0x120u, ProgramCounter);
  Command("G .route.c:28");
  EXPECT_EQ(0x112u, ProgramCounter);
  EXPECT_EQ(0, BreakCount);
  // next to 15 user rows, the go's rows for two copies
  Load("route_v850e_Os.elf");
  for (int i = 0; i < BreakUserRows; ++i) Command("BP " + std::to_string(0x1000 + 2 * i));
  Command("G .route.c:28");
  EXPECT_EQ(0xFAu, ProgramCounter);
  EXPECT_EQ(BreakUserRows, BreakCount);
}

// The copies need a row each: a line whose copies do not all fit is
// refused whole.
TEST_F(LineBreakPoints, ALineWhoseCopiesDoNotFitIsRefusedWhole) {
  Load("route_v850e_Os.elf");
  for (int i = 0; i < BreakUserRows - 1; ++i) Command("BP " + std::to_string(0x1000 + 2 * i));
  EXPECT_EQ(kTableFull, Command("BP .route.c:28"));
  EXPECT_EQ(BreakUserRows - 1, BreakCount);
  EXPECT_EQ("", Command("BP .route.c:35"));  // one copy: the last row
  EXPECT_EQ(BreakUserRows, BreakCount);
}

// F9 in the code window on a line: a break point at each copy, and off
// again at each.
TEST_F(LineBreakPoints, F9OnALineTogglesEveryCopy) {
  Load("route_v850e_Os.elf");
  Command("T");
  ASSERT_EQ(2, CodeViewMode);
  EXPECT_EQ("", Command("V route.c:28"));
  int row = -1;
  for (int r = CodeAreaFirstRow(); r <= CodeAreaLastRow() && row < 0; ++r)
    if (driver.Row(r).rfind("0028|", 0) == 0) row = r;
  ASSERT_GE(row, 0);
  constexpr u8 kF9 = 0x6A;
  for (const std::vector<u32>& expected : {std::vector<u32>{0xFA, 0x112}, std::vector<u32>{}}) {
    CodeViewFocus = 1;
    CodeViewCursorRow = row;
    driver.SendKey(0, kF9, 0);
    for (int i = 0; i < 100000 && driver.WaitState() == WaitBusy; ++i) driver.SendKey(0);
    EXPECT_EQ(expected, Addresses());
  }
}

// The saved list keeps a line's break point once, by its line, and BL
// sets every copy again, a disabled one disabled.
TEST_F(LineBreakPoints, TheSavedListKeepsALineOnceAndSetsItsCopiesAgain) {
  Load("route_v850e_Os.elf");
  Command("BP .route.c:28,2");
  Command("BP .route.c:48");
  Command("BD 3");
  Command("BS");
  EXPECT_STREQ("E .route.c:28,2\r\nD .route.c:48,1\r\n", BreakTextOf(SavedBreakListHandle));
  Command("BC *");
  Command("BL");
  EXPECT_EQ((std::vector<u32>{0xFA, 0x112, 0x13A}), Addresses());
  EXPECT_EQ("EED", States());
}

// A rebuild that moves every function after pad_count (the same lines): BL
// sets a line's break point at the line's new address, a symbol's at the
// symbol's new address and offset, an address typed as a number at that
// number; a list of the older form (addresses, names) is read as before.
TEST_F(LineBreakPoints, BreakPointsComeBackByTheirLinesAndSymbolsInARebuiltProgram) {
  Load("route_v850e_O0.elf");
  const u32 oldCost = At("route_cost");
  Command("BP .route.c:47");
  Command("BP route_cost+22,3");
  Command("BP 0x1C0");
  Command("BP pick_route,,? chosen");
  ASSERT_EQ((std::vector<u32>{0x204, oldCost + 0x22, 0x1C0, At("pick_route")}), Addresses());
  Reload("route_v850e_O0_grown.elf");
  EXPECT_EQ(0, BreakCount);
  EXPECT_STREQ("E .route.c:47,1\r\nE route_cost+0x22,3\r\nE 0x1C0,1\r\nE pick_route,1,? chosen\r\n",
               BreakTextOf(SavedBreakListHandle));
  const u32 newCost = At("route_cost");
  ASSERT_EQ(oldCost + 0x32, newCost);
  Command("BL");
  EXPECT_EQ((std::vector<u32>{0x236, newCost + 0x22, 0x1C0, At("pick_route")}), Addresses());
  EXPECT_STREQ("? chosen", BreakTextOf(BreakTable[3].command));
  // the line's break point stops on its line
  Command("BC 2,3,4");
  Go();
  EXPECT_EQ(0x236u, ProgramCounter);
  EXPECT_EQ(47u, PcLine());

  // the older form: numbers and names, read as before
  Load("route_v850e_O0_grown.elf");
  TransferBreakListText("E 0x236,2\r\nD route_cost,1\r\n");
  Command("BL");
  EXPECT_EQ((std::vector<u32>{0x236, newCost}), Addresses());
  EXPECT_EQ("ED", States());
}

// An -Os rebuild: a line's break point comes back at each copy the new
// build has; a line that has no code there any more, a symbol the build
// no longer has or whose offset runs past it, are set nowhere, and BL says
// which.
TEST_F(LineBreakPoints, BlSaysWhichBreakPointsCouldNotBeSetAgain) {
  Load("route_v850e_O0.elf");
  Command("BP .route.c:28");
  Command("BP .route.c:39");
  Command("BP route_score+4");  // out of line at -O0 only
  Command("BP pad_count");
  Command("BP pick_route+0x5A");  // past the end of the -Os build's pick_route
  EXPECT_EQ(5, BreakCount);
  Reload("route_v850e_Os.elf");
  const std::string out = Command("BL");
  EXPECT_EQ((std::vector<u32>{0xFA, 0x112, At("pad_count")}), Addresses());
  EXPECT_NE(std::string::npos, out.find(" ﾌﾞﾚｰｸﾎﾟｲﾝﾄが設定できません : E .route.c:39,1")) << out;
  EXPECT_NE(std::string::npos, out.find(" ﾌﾞﾚｰｸﾎﾟｲﾝﾄが設定できません : E route_score+0x4,1")) << out;
  EXPECT_NE(std::string::npos, out.find(" ﾌﾞﾚｰｸﾎﾟｲﾝﾄが設定できません : E pick_route+0x5A,1")) << out;
  EXPECT_EQ(std::string::npos, out.find("route.c:28,1")) << out;
}

}  // namespace
