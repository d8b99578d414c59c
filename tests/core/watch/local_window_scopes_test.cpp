// The Local window's lines where they differed from GDB's "info locals":
// inside an inlined body (each scope's variables from the body out, those
// without a place there shown without a value) and on a function's first
// instruction (its locals beside its parameters).
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "core/watch/display_lines.h"
#include "core/watch/local_window_lines.h"
#include "core/watch/watch_list.h"
#include "core/watch/watch_window_lines.h"
#include "tests/support/command_output.h"
#include "tests/support/folder_program.h"

namespace {

class LocalWindowScopes : public runtest::FolderProgram {
 protected:
  void TearDown() override {
    DeleteAllWatches();
    ClearDisplayLines();
    ResetLocalLineCache();
    runtest::FolderProgram::TearDown();
  }
  // The Local window's lines after a refresh (UTF-8).
  static std::vector<std::string> LocalLines() {
    u16 top = 0, selected = 0;
    const int count = RefreshLocalLines(&top, &selected);
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) {
      char text[DisplayLineWidth];
      GetLocalLine(text, sizeof text, static_cast<u32>(i));
      lines.push_back(Cp932ToUtf8(text));
    }
    return lines;
  }
};

// One line: the text GDB's value gives.
struct Line {
  const char* shown;
};

void ExpectLines(const std::vector<Line>& expected, const std::vector<std::string>& lines) {
  ASSERT_EQ(expected.size(), lines.size()) << ::testing::PrintToString(lines);
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(expected[i].shown, lines[i]) << i;
}

class InlinedLocalLines : public LocalWindowScopes, public ::testing::WithParamInterface<const char*> {};

// Stopped at the return from the sixth consume (in sum_to inlined into
// main, after scaled's body): GDB's "info locals" there (i, sum of
// sum_to's block, then after "info args" len, and one "up" main's i and
// total) are the window's lines, innermost scope first, each function's
// under its name.
TEST_P(InlinedLocalLines, EveryScopeFromTheBodyOutwards) {
  LoadFolderProgram("inlined", {"nested.c"}, GetParam());
  for (int i = 0; i < 6; ++i) RunToFunction("consume");
  Command("G " + Hex(RegisterFile.r[31]));
  const bool o2 = std::string(GetParam()).find("_O2") != std::string::npos;
  // GDB: O2 i = 0, sum = 11; Os i = 1, sum = 4; both len = 2, main's i = 2, total = 2.
  const std::vector<Line> expected = {
      Line{"<sum_to> ｲﾝﾗｲﾝ"},
      o2 ? Line{"  i = 0 (0x0)"} : Line{"  i = 1 (0x1)"},
      o2 ? Line{"  sum = 11 (0xb)"} : Line{"  sum = 4 (0x4)"},
      Line{"  len = 2 (0x2)"},
      Line{"<main>"},
      Line{"  i = 2 (0x2)"},
      Line{"  total = 2 (0x2)"},
  };
  ExpectLines(expected, LocalLines());
  // A watch takes sum_to's i, with or without a value there.
  EXPECT_EQ("", Command("W ?i"));
  EXPECT_EQ(1, WatchCount);
}

INSTANTIATE_TEST_SUITE_P(Builds, InlinedLocalLines, ::testing::Values("nested_v850e_O2.elf", "nested_v850e_Os.elf"));

// On a function's first instruction (a break point on it) the window lists
// its locals too, read where the frame will keep them, as GDB's "info
// locals" after "break *other" (sum = 0, part = 3) and "break *main" (row =
// 0, r = 0). k shows what the call passed (GDB reads its home, not yet
// written: 0).
TEST_F(LocalWindowScopes, AFunctionsLocalsAreThereAtItsFirstInstruction) {
  LoadFolderProgram("statics", {"statics_main.c", "statics_other.c"}, "statics_v850e_O0.elf");
  RunToFunction("main");
  ExpectLines({{"  row = 0 (0x0)"}, {"  r = 0 (0x0)"}}, LocalLines());
  RunToFunction("other");
  ExpectLines({{"  k = 13 (0xd)"}, {"  sum = 0 (0x0)"}, {"  part = 3 (0x3)"}}, LocalLines());
  // K's line of the frame keeps to the parameters.
  EXPECT_NE(std::string::npos, Command("K").find("other(k=13)")) << Command("K");
}

// A line's own expression (bit 15 of the line number).
std::string LineExpression(u32 line) {
  char text[LineExpressionSize];
  GetLocalLine(text, sizeof text, line | 0x8000);
  return text;
}

// Inside inlined bodies each group of scopes is marked with the function
// or inlined function it belongs to, innermost first. ring_push's
// parameter v (74) and tick_isr's local v (37) are plainly two variables,
// and the outer line names its variable so that a watch (or an inspect) of
// it takes that one. A caption line has nothing to expand or watch.
class InlinedLocalGroups : public LocalWindowScopes, public ::testing::WithParamInterface<const char*> {};

TEST_P(InlinedLocalGroups, EachGroupUnderItsFunctionInnermostFirst) {
  LoadFolderProgram("inlined", {"enclosing.c"}, GetParam());
  StopAtCallOf("consume", 5);
  ExpectLines({{"<ring_push> ｲﾝﾗｲﾝ"},
               {" +r = *00FF8014"},
               {"  v = 74 (0x4a)"},
               {"<tick_isr>"},
               {"  n = 12 (0xc)"},
               {"  v = 37 (0x25)"}},
              LocalLines());
  const char* kExpressions[] = {"", "r", "v", "", "tick_isr::n", "tick_isr::v"};
  for (u32 line = 0; line < std::size(kExpressions); ++line) EXPECT_EQ(kExpressions[line], LineExpression(line)) << line;
  EXPECT_EQ(0, SetLocalLineExpanded(1, 0)) << "a caption expands into nothing";
  EXPECT_EQ(0, SetLocalLineExpanded(1, 3));
  // The outer v watched from its line is tick_isr's.
  EXPECT_EQ("", Command("W ?" + LineExpression(5)));
  ASSERT_EQ(1, RefreshWatchLines());
  char watch[DisplayLineWidth];
  GetWatchLine(watch, sizeof watch, 0);
  EXPECT_NE(std::string::npos, std::string(watch).find("tick_isr::v = 37 (0x25)")) << watch;
  // Past the body there is one group: no caption.
  Command("G " + Hex(ProgramCounter + 4));
  ExpectLines({{"  n = 12 (0xc)"}, {"  v = 37 (0x25)"}}, LocalLines());
  EXPECT_EQ("v", LineExpression(1));
}

INSTANTIATE_TEST_SUITE_P(Builds, InlinedLocalGroups,
                         ::testing::Values("enclosing_v850e_O2.elf", "enclosing_v850e_Os.elf"));

// tinf (strict DWARF 2) in a body nested three deep in tinf_uncompress's
// loop: tinf_uncompress's d is a structure, the inner bodies' d a pointer
// without a value there. The outer d's line expands into the structure's
// members, not into the inner d's.
TEST_F(LocalWindowScopes, AnOuterNamesakeExpandsIntoItsOwnMembers) {
  LoadFolderProgram("tinf", {"tinflate.c", "tinf.h", "tinf_main.c"}, "tinf_v850e_O2.elf");
  RunToFunction("tinf_uncompress", 0xFA);
  std::vector<std::string> lines = LocalLines();
  const auto caption = std::find(lines.begin(), lines.end(), "<tinf_uncompress>");
  ASSERT_NE(lines.end(), caption) << ::testing::PrintToString(lines);
  EXPECT_EQ("<tinf_getbits_no_refill> ｲﾝﾗｲﾝ", lines.front());
  EXPECT_NE(lines.end(), std::find(lines.begin(), caption, "<tinf_getbits> ｲﾝﾗｲﾝ"));
  EXPECT_NE(lines.end(), std::find(caption, lines.end(), "  btype = ???"));
  u32 outer = 0;
  for (u32 i = static_cast<u32>(caption - lines.begin()); i < lines.size() && outer == 0; ++i)
    if (lines[i].rfind(" +d = @", 0) == 0) outer = i;
  ASSERT_NE(0u, outer) << ::testing::PrintToString(lines);
  EXPECT_EQ("tinf_uncompress::d", LineExpression(outer));
  ASSERT_EQ(1, SetLocalLineExpanded(1, outer));
  lines = LocalLines();
  ASSERT_LT(outer + 1, lines.size());
  EXPECT_EQ(0u, lines[outer + 1].find("   +source = *00000C5F")) << lines[outer + 1];
  EXPECT_EQ("tinf_uncompress::d.source", LineExpression(outer + 1));
}

}  // namespace
