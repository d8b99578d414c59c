// A small structure that GCC -O2 keeps in pieces (tests/fixtures/pieces:
// MakePoint's point, two bytes in each of r7 and r8 while it is stored):
// "?" shows its members and reads each one, the Watch and Local windows
// expand it, and nothing writes to it (as GDB shows it: {x = 3, y = -4}).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/console/text_screen.h"
#include "core/program/load_driver.h"
#include "core/run/break_table.h"
#include "core/runtime/parse.h"
#include "core/runtime/startup_options.h"
#include "core/target/cpu_features.h"
#include "core/target/register_file.h"
#include "core/watch/display_lines.h"
#include "core/watch/local_window_lines.h"
#include "core/watch/watch_list.h"
#include "core/watch/watch_window_lines.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/type_table.h"
#include "tests/support/command_output.h"
#include "tests/support/emulator_test_support.h"

namespace {

constexpr char kConfig[] = "MAP 0,3FFFF\r\nMAP FF8000,FFFFFF\r\nINIT_PC 0\r\nINIT_SP FFEF00\r\n";
const std::string kFixtures = std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/pieces/";

class PiecedStructure : public emutest::EmulatorCore, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(StartCore(kConfig));
    ObjectKind = 1;  // "-XC"
    if (std::string(GetParam()).find("v850e") != std::string::npos) CpuFeatureFlags = 0xC0;
    std::filesystem::copy_file(kFixtures + GetParam(), directory_ + "/" + GetParam());
    Run(std::string("L ") + GetParam());
    ASSERT_EQ(0u, LoadResult);
    Run("G MakePoint+2");  // after the first instruction: the point is in r7 and r8
    DisplayRadix = 10;
  }
  void TearDown() override {
    DeleteAllWatches();
    ClearDisplayLines();
    ResetLocalLineCache();
    ObjectKind = 16;
    CpuFeatureFlags = kCpuFeaturesOfBuild;
    TypeRecordStyle = 0;
    DisplayRadix = 16;
    LoadFileName[0] = 0;
    LoadFileGiven = 0;
    ClearBreakTable();
    emutest::EmulatorCore::TearDown();
    ResetDebugInfoStore();
  }
  std::string Run(const std::string& line) { return RunCommand(driver, line); }
  std::string Show(const std::string& expression) { return Run("? " + expression); }
  static std::string Line(bool watch, u32 n) {
    char text[DisplayLineWidth];
    if (watch)
      GetWatchLine(text, sizeof text, n);
    else
      GetLocalLine(text, sizeof text, n);
    return Cp932ToUtf8(text);
  }
};

TEST_P(PiecedStructure, QuestionMarkShowsAndReadsItsMembers) {
  const struct {
    const char* expression;
    const char* shown;
  } cases[] = {
      {"p", "(struct point ) {x=3,y=-4}"},
      {"p.x", "(short ) 3 (0x3)"},
      {"p.y", "(short ) -4 (0xfffc)"},
      {"p.x - p.y", "(int ) 7 (0x7)"},
      {"(long long)p.y", "(longlong ) -4 (0xfffffffffffffffc)"},
      {"SIZEOF p", "(uint ) 4 (0x4)"},
  };
  for (const auto& c : cases) EXPECT_EQ(std::string("\n") + c.shown, Show(c.expression)) << c.expression;
}

// The structure and its members have no place: an assignment or '&' is
// refused and the registers keep their values.
TEST_P(PiecedStructure, ItsMembersAreReadOnly) {
  const u32 r7 = RegisterFile.r[7], r8 = RegisterFile.r[8];
  for (const char* command : {"VAL p.x = 5", "VAL p.y += 1", "? &p", "? &p.x"}) {
    Run(command);
    EXPECT_EQ(std::string("\n(struct point ) {x=3,y=-4}"), Show("p")) << command;
  }
  EXPECT_EQ(r7, RegisterFile.r[7]);
  EXPECT_EQ(r8, RegisterFile.r[8]);
}

TEST_P(PiecedStructure, WatchAndLocalLinesExpandIntoItsMembers) {
  Run("W ?p");
  ASSERT_EQ(1, RefreshWatchLines());
  EXPECT_EQ(" 1|+(struct point )p = {x=3,y=-4}", Line(true, 0));
  ASSERT_EQ(1, SetWatchLineExpanded(1, 0));
  ASSERT_EQ(3, RefreshWatchLines());
  EXPECT_EQ("      x = 3 (0x3)", Line(true, 1));
  EXPECT_EQ("      y = -4 (0xfffc)", Line(true, 2));
  u16 top = 0, selected = 0;
  const int count = RefreshLocalLines(&top, &selected);
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) lines.push_back(Line(false, static_cast<u32>(i)));
  const auto at = std::find(lines.begin(), lines.end(), " +p = {x=3,y=-4}");
  ASSERT_NE(lines.end(), at) << ::testing::PrintToString(lines);
  const u32 n = static_cast<u32>(at - lines.begin());
  ASSERT_EQ(1, SetLocalLineExpanded(1, n));
  ASSERT_EQ(count + 2, RefreshLocalLines(&top, &selected));
  EXPECT_EQ("    x = 3 (0x3)", Line(false, n + 1));
  EXPECT_EQ("    y = -4 (0xfffc)", Line(false, n + 2));
}

INSTANTIATE_TEST_SUITE_P(Builds, PiecedStructure, ::testing::Values("pieces_v850_O2.elf", "pieces_v850e_O2.elf"));

}  // namespace
