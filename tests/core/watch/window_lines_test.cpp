// The Watch and Local windows' lines: expansion into members, elements and
// pointer targets with their own expressions, collapsing, the limits of
// 159 lines, depth 15 and 64-character expressions, stale entries, and the
// Local window's cache across functions.
#include <string>
#include <vector>

#include "core/watch/watch_window_lines.h"
#include "tests/core/watch/watch_fixture.h"

namespace {
using watchtest::WatchProgram;

// Drives the Watch and Local windows through console commands and compares the lines they build.
// Most tests follow one path: "W" adds a watch, Toggle() flips a line's expansion and rebuilds,
// and WatchLines() rebuilds again and pairs the text shown with the expression behind it. Line
// numbers are positions in the latest rebuild, so expanding a line shifts the ones below, and a
// number must be worked out from the state at that moment. The watch records and WatchLineCount
// are globals shared with the code under test, and some checks read them directly.
class WindowLines : public WatchProgram {
 protected:
  // The watch lines as "text | expression".
  std::vector<std::string> WatchLines() {
    // The refresh comes first because its result is the line count, and the texts read in the loop
    // belong to that rebuild.
    std::vector<std::string> lines;
    const int n = RefreshWatchLines();
    for (int i = 0; i < n; ++i) lines.push_back(WatchLine(i) + " | " + Expression(i));
    return lines;
  }
  // The 0x8000 bit in the line number makes GetWatchLine() return the line's expression in place
  // of its display text.
  static std::string Expression(int n) {
    char text[LineExpressionSize];
    GetWatchLine(text, sizeof text, 0x8000 | static_cast<u32>(n));
    return text;
  }
  // With 0 as its first argument SetWatchLineExpanded() reports the line's flags and leaves the
  // expansion alone; with 1 it flips the state and returns 1 when it did.
  static u8 Flags(int n) { return static_cast<u8>(SetWatchLineExpanded(0, static_cast<u32>(n))); }
  // Expands (or collapses) line n and rebuilds.
  void Toggle(int n) {
    // Rebuilding before the flip makes n count from the current lines, for example right after a
    // "W" command. The second rebuild brings the children in or takes them out. A failed ASSERT
    // leaves this helper but not the calling test.
    RefreshWatchLines();
    ASSERT_EQ(1, SetWatchLineExpanded(1, static_cast<u32>(n))) << n;
    RefreshWatchLines();
  }
};

TEST_F(WindowLines, AStructureExpandsIntoItsMembersAndCollapsesAgain) {
  Run("W ?g_pair");
  Run("W ?g_ptr");
  Toggle(1);  // the pointer below first
  EXPECT_EQ((std::vector<std::string>{
                " 1|+(struct pair )g_pair = @00FF8014 {a= {a,b,c,d},b=5,in= {x=6,y=7}} | g_pair",
                " 2|-(struct pair *)g_ptr = *00FF8014 | g_ptr",
                "     +[0] = @00FF8014 {a= {a,b,c,d},b=5,in= {x=6,y=7}} | *g_ptr",
            }),
            WatchLines());
  Toggle(0);
  EXPECT_EQ((std::vector<std::string>{
                " 1|-(struct pair )g_pair = @00FF8014 {a= {a,b,c,d},b=5,in= {x=6,y=7}} | g_pair",
                "     +a = @00FF8014 {a,b,c,d} | g_pair.a",
                "      b = 5 (0x5) | g_pair.b",
                "     +in = @00FF8028 {x=6,y=7} | g_pair.in",
                " 2|-(struct pair *)g_ptr = *00FF8014 | g_ptr",
                "     +[0] = @00FF8014 {a= {a,b,c,d},b=5,in= {x=6,y=7}} | *g_ptr",
            }),
            WatchLines());
  EXPECT_EQ(LineExpandable | LineExpanded, Flags(0));
  EXPECT_EQ(0, Flags(2));
  EXPECT_EQ(0, SetWatchLineExpanded(1, 2));  // a scalar does not expand
  Toggle(0);
  EXPECT_EQ((std::vector<std::string>{
                " 1|+(struct pair )g_pair = @00FF8014 {a= {a,b,c,d},b=5,in= {x=6,y=7}} | g_pair",
                " 2|-(struct pair *)g_ptr = *00FF8014 | g_ptr",
                "     +[0] = @00FF8014 {a= {a,b,c,d},b=5,in= {x=6,y=7}} | *g_ptr",
            }),
            WatchLines());
}

TEST_F(WindowLines, ChildExpressionsFollowArraysPointersAndMembers) {
  Run("W ?g_pair");
  Run("W ?g_pptr");
  Toggle(0);
  Toggle(1);  // g_pair.a
  std::vector<std::string> lines = WatchLines();
  ASSERT_GE(lines.size(), 7u);
  EXPECT_EQ("        [3] = 13 (0xd) | g_pair.a[3]", lines[5]);
  // **pp: its target, the target's target and a member of that.
  const int pp = 8;
  EXPECT_EQ(" 2|+(struct pair **)g_pptr = *00FF8030 | g_pptr", lines[pp]);
  // Each expansion puts the first child directly below its parent, so the three levels open at pp,
  // pp + 1 and pp + 2. Members reached through the last pointer are written with "->" on the
  // pointer's expression, not with "." on the dereferenced one.
  Toggle(pp);
  Toggle(pp + 1);
  Toggle(pp + 2);
  lines = WatchLines();
  ASSERT_GE(lines.size(), static_cast<size_t>(pp + 5));
  EXPECT_EQ("     -[0] = *00FF8014 | *g_pptr", lines[pp + 1]);
  EXPECT_EQ("       -[0] = @00FF8014 {a= {a,b,c,d},b=5,in= {x=6,y=7}} | *(*g_pptr)", lines[pp + 2]);
  EXPECT_EQ("         +a = @00FF8014 {a,b,c,d} | (*g_pptr)->a", lines[pp + 3]);
  EXPECT_EQ("          b = 5 (0x5) | (*g_pptr)->b", lines[pp + 4]);
}

TEST_F(WindowLines, ExpansionStopsAt159LinesAndKeepsTheLinesBefore) {
  RunToLine(56);  // the array filled
  Run("W ?counter");
  Run("W ?g_big");
  Toggle(1);
  EXPECT_EQ(159, WatchLineCount);
  EXPECT_EQ("      [0] = 0 (0x0) | g_big[0]", WatchLines()[2]);
  EXPECT_EQ("      [156] = 156 (0x9c) | g_big[156]", WatchLines()[158]);
  // A watch added below has no room left.
  Run("W ?count_a");
  EXPECT_EQ(159, RefreshWatchLines());
  // Collapsing the array frees the room, and the third watch, accepted earlier but not shown,
  // appears.
  Toggle(1);
  EXPECT_EQ(3, WatchLineCount);
  EXPECT_EQ(" 3| (int )count_a = 1 (0x1) | count_a", WatchLines()[2]);
}

TEST_F(WindowLines, ExpansionStopsAtDepth15) {
  Run("W ?g_deep");
  RefreshWatchLines();
  int line = 0;
  for (int depth = 0; depth < 20; ++depth) {
    if (SetWatchLineExpanded(1, static_cast<u32>(line)) != 1) break;
    RefreshWatchLines();
    ++line;
  }
  // The entry and fifteen levels of children; the last one does not expand.
  EXPECT_EQ(16, WatchLineCount);
  EXPECT_EQ(15, line);
  // The watch itself has level 1, so the fifteenth level of children has level 16.
  EXPECT_EQ(16, DisplayLineBlocks.watch.records[15].level);
  EXPECT_EQ(0, Flags(15) & LineExpandable);
  // Still an array, shown without a marker.
  EXPECT_EQ(std::string(4 + 2 * 15, ' ') + "[0] = @", WatchLine(15).substr(0, 4 + 30 + 7));
  // The replace() turns fifteen blanks into fifteen "[0]" subscripts. The expression has 6 + 45 =
  // 51 characters, still below 64, so it is the depth that stops the expansion here.
  EXPECT_EQ("g_deep" + std::string(15, ' ').replace(0, 15, "[0][0][0][0][0][0][0][0][0][0][0][0][0][0][0]"),
            Expression(15));
}

TEST_F(WindowLines, AnExpressionOf64CharactersDoesNotExpandFurther) {
  Run("W ?g_ring.next->next->next");
  RefreshWatchLines();
  // Walks down by expanding a line and moving to the next expandable one below it. The walk ends
  // when a line refuses or nothing expandable follows, and line then holds the last one tried; the
  // bound of 40 ends the loop if no limit takes effect.
  int line = 0;
  for (int i = 0; i < 40 && SetWatchLineExpanded(1, static_cast<u32>(line)) == 1; ++i) {
    RefreshWatchLines();
    // The next expandable line below.
    int next = line + 1;
    while (next < WatchLineCount && !(Flags(next) & LineExpandable)) ++next;
    if (next >= WatchLineCount) break;
    line = next;
  }
  const std::string expression = Expression(line);
  ASSERT_GE(expression.size(), 64u) << expression;
  // It asked to expand, but stays collapsed; the lines above keep theirs.
  EXPECT_EQ(LineExpandable, Flags(line));
  // A child line has only blanks before its marker, so the first other character must be the "+"
  // of a collapsed line. The test for npos avoids indexing past an all-blank text.
  EXPECT_EQ('+', WatchLine(line).find_first_not_of(' ') == std::string::npos
                     ? ' '
                     : WatchLine(line)[WatchLine(line).find_first_not_of(' ')]);
  // No children follow it.
  ASSERT_LT(line + 1, WatchLineCount);
  // A child would have a higher level than its parent, so an equal or lower level proves that the
  // next line belongs elsewhere.
  EXPECT_LE(DisplayLineBlocks.watch.records[line + 1].level, DisplayLineBlocks.watch.records[line].level);
  for (int i = 0; i < line; ++i)
    if (Flags(i) & LineExpandable) {
      EXPECT_TRUE(Flags(i) & LineExpanded) << i;
    }
}

TEST_F(WindowLines, AnEntryOutOfScopeKeepsItsChildrenAsStaleLines) {
  RunToLine(40);
  Run("W ?spot");
  Toggle(0);
  EXPECT_EQ((std::vector<std::string>{
                " 1|-(struct inner )spot = @00FFEFC8 {x=1c,y=e} | spot",
                "      x = 28 (0x1c) | spot.x",
                "      y = 14 (0xe) | spot.y",
            }),
            WatchLines());
  RunToLine(57);
  EXPECT_EQ((std::vector<std::string>{
                " 1|-(struct inner )spot = ???? | spot",
                "      x = ??? | spot.x",
                "      y = ??? | spot.y",
            }),
            WatchLines());
  EXPECT_EQ(LineExpandable | LineExpanded | LineStale, Flags(0));
  EXPECT_EQ(LineStale, Flags(1));
  // A stale expanded entry may still collapse; collapsed it cannot expand.
  Toggle(0);
  EXPECT_EQ((std::vector<std::string>{" 1| (struct inner )spot = ???? | spot"}), WatchLines());
  EXPECT_EQ(0, SetWatchLineExpanded(1, 0));
}

TEST_F(WindowLines, DeletingAWatchRemovesItsLinesWithIt) {
  Run("W ?g_pair");
  Run("W ?counter");
  Toggle(0);
  ASSERT_EQ(5, WatchLineCount);
  Run("Y 1");
  // Of the five lines, g_pair and its three members go and one stays. Its level of 1 shows that it
  // is a watch and not a member left behind.
  EXPECT_EQ(1, WatchLineCount);
  EXPECT_EQ(1, DisplayLineBlocks.watch.records[0].level);
  EXPECT_EQ((std::vector<std::string>{" 1| (int )counter = 3 (0x3) | counter"}), WatchLines());
}

TEST_F(WindowLines, TheLocalWindowKeepsEachFunctionsViewAndExpansion) {
  RunToLine(40);
  // Both variables go in and come out: a refresh takes the window's current view and hands back
  // the one to show.
  u16 top = 0, selected = 2;
  ASSERT_EQ(5, RefreshLocalLines(&top, &selected));
  EXPECT_EQ((std::vector<std::string>{"  nested = 28 (0x1c)", " +spot = @00FFEFC8 {x=1c,y=e}", "  a = 12 (0xc)",
                                      "  b = 2 (0x2)", "  local = 14 (0xe)"}),
            (std::vector<std::string>{LocalLine(0), LocalLine(1), LocalLine(2), LocalLine(3), LocalLine(4)}));
  ASSERT_EQ(1, SetLocalLineExpanded(1, 1));
  ASSERT_EQ(7, RefreshLocalLines(&top, &selected));
  EXPECT_EQ("    x = 28 (0x1c)", LocalLine(2));
  EXPECT_EQ("spot.y", std::string(DisplayLineBlocks.local.records[3].expression));
  top = 1;
  selected = 3;
  // Outer: a fresh view.
  RunToLine(48);
  // This call still receives Inner's 1 and 3, and has to store them for Inner before it returns
  // Outer's own view. The later return to Inner depends on that.
  RefreshLocalLines(&top, &selected);
  EXPECT_EQ(0, top);
  EXPECT_EQ(0, SetLocalLineExpanded(0, 1) & LineExpanded);
  // Back in Inner: its view and expanded line come back.
  RunToLine(40);
  EXPECT_EQ(7, RefreshLocalLines(&top, &selected));
  EXPECT_EQ(1, top);
  EXPECT_EQ(3, selected);
  EXPECT_EQ(" -spot = @00FFEFC8 {x=1c,y=e}", LocalLine(1));
}

TEST_F(WindowLines, TheLocalWindowShowsLocationsOnRequest) {
  RunToLine(40);
  LocalViewFlags = 1;
  u16 top = 0, selected = 0;
  RefreshLocalLines(&top, &selected);
  // The flag is a global that the fixture's TearDown() does not reset, so it is cleared here at
  // once. The lines read below still carry the locations from the refresh.
  LocalViewFlags = 0;
  EXPECT_EQ(0u, LocalLine(0).find("  [FP")) << LocalLine(0);
  EXPECT_NE(std::string::npos, LocalLine(0).find("] nested = 28 (0x1c)")) << LocalLine(0);
}

}  // namespace
