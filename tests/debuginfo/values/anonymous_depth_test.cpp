// Members of anonymous structures and unions nested deep, as GCC writes
// them (tests/fixtures/anonymous, -O0): every member belongs to the
// outermost structure at any depth, 7 levels as 8 and 63, in "?" on the
// whole structure and on the member, and in the Watch window's lines.
#include <gtest/gtest.h>

#include <string>

#include "core/watch/display_lines.h"
#include "core/watch/watch_list.h"
#include "core/watch/watch_window_lines.h"
#include "tests/support/folder_program.h"

namespace {

class AnonymousDepth : public runtest::FolderProgram {
 protected:
  void TearDown() override {
    DeleteAllWatches();
    ClearDisplayLines();
    runtest::FolderProgram::TearDown();
  }
  std::string Value(const std::string& expression) {
    std::string out = Show(expression);
    while (!out.empty() && out.front() == '\n') out.erase(0, 1);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
};

TEST_F(AnonymousDepth, MembersBelongToTheOutermostStructureAtAnyDepth) {
  LoadFolderProgram("anonymous", {"anon.c"}, "anon_v850e_O0.elf");
  RunToFunction("main");  // the start-up code has copied the initial values
  const struct {
    const char* expression;
    const char* shown;
  } cases[] = {
      {"g7", "(struct seven ) @00FF8000 {a=1,deep=2,last=3}"},
      {"g7.deep", "(int ) 2 (0x2)"},
      {"g", "(struct eight ) @00FF800C {a=1,deep=2,last=3}"},
      {"g.deep", "(int ) 2 (0x2)"},
      {"g.last", "(int ) 3 (0x3)"},
      {"g63", "(struct many ) @00FF8018 {a=1,mid=2,deep=3,last=4}"},
      {"g63.mid", "(int ) 2 (0x2)"},
      {"g63.deep", "(int ) 3 (0x3)"},
      {"&g63.deep", "(int *) *00FF8020"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.shown, Value(c.expression)) << c.expression;
  // The Watch window expands the structure into every member.
  EXPECT_EQ("", Command("W ?g63"));
  ASSERT_EQ(1, RefreshWatchLines());
  ASSERT_EQ(1, SetWatchLineExpanded(1, 0));
  ASSERT_EQ(5, RefreshWatchLines());
  char line[DisplayLineWidth];
  GetWatchLine(line, sizeof line, 0x8000 | 3);
  EXPECT_STREQ("g63.deep", line);
}

}  // namespace
