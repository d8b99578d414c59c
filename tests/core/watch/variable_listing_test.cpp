// The variable listings: the pattern rules, the console form
// "(type )name = value", the scopes from the innermost block out to the
// globals, paging that the user may decline, and the back trace's compact
// argument items.
#include <string>

#include "core/console/console_output.h"
#include "core/console/paged_newline.h"
#include "core/console/text_screen.h"
#include "debuginfo/store/global_symbols.h"
#include "debuginfo/store/local_search_seams.h"
#include "debuginfo/store/scope_records.h"
#include "core/watch/name_pattern.h"
#include "core/watch/variable_listing.h"
#include "tests/core/watch/watch_fixture.h"

namespace {
using watchtest::WatchProgram;

TEST(NamePattern, WildcardsAndCase) {
  const struct {
    const char* pattern;
    const char* name;
    u16 caseSensitive;
    int result;
  } cases[] = {
      {"a*b", "ab", 1, 2},    {"a*b", "axb", 1, 2},  {"a*b", "axxb", 1, 2},  {"a*b", "axbc", 1, 0},
      {"a?c", "abc", 1, 2},   {"a?c", "ac", 1, 0},   {"abc", "abc", 1, 1},   {"abc", "abcd", 1, 0},
      {"ABC", "abc", 0, 1},   {"*BC", "abc", 0, 2},  {"ABC", "abc", 1, 0},   {"*", "", 1, 2},
      {"*?*", "x", 1, 2},     {"c*t*", "count_a", 0, 2}, {"\x83\x41*", "\x83\x41\x83\x42", 1, 2},
  };
  const u16 saved = CaseSensitiveNames;
  for (const auto& c : cases) {
    CaseSensitiveNames = c.caseSensitive;
    EXPECT_EQ(c.result, MatchNamePattern(c.pattern, c.name)) << c.pattern << " " << c.name;
  }
  CaseSensitiveNames = saved;
}

class VariableListing : public WatchProgram {
 protected:
  void TearDown() override {
    LocalsListingMode = 0;
    PagingLineCount = 0;
    PagingStopFlag = 0;
    WatchProgram::TearDown();
  }
  // What the listing printed and its line count.
  std::string List(const char* pattern, u32 address) {
    const u32 mark = OutputMark();
    driver.RunInCore([&] { lines = ListMatchingVariables(pattern, address); });
    return Cp932ToUtf8(OutputSince(mark));
  }
  u32 lines = 0;
};

TEST_F(VariableListing, GlobalsMatchingAPatternInTheConsoleForm) {
  CaseSensitiveNames = 0;
  EXPECT_EQ("\n(int )counter = 3 (0x3)\n(int )count_a = 1 (0x1)\n(int )count_b = 2 (0x2)\n(int )cab = 4 (0x4)",
            List("c*", ProgramCounter));
  EXPECT_EQ(4u, lines);
  EXPECT_EQ("\n(int )count_a = 1 (0x1)\n(int )count_b = 2 (0x2)", List("COUNT_?", ProgramCounter));
  // An exact name ends the listing at its first match.
  EXPECT_EQ("\n(short )g_short = -1 (0xffff)", List("g_short", ProgramCounter));
  EXPECT_EQ(1u, lines);
  EXPECT_EQ("", List("nosuch*", ProgramCounter));
  EXPECT_EQ(0u, lines);
  CaseSensitiveNames = 1;
}

// "?" with a text that is no expression lists the matching variables.
TEST_F(VariableListing, TheEvaluateCommandFallsBackToTheListing) {
  EXPECT_EQ("\n(int )count_a = 1 (0x1)\n(int )count_b = 2 (0x2)", Run("? count_*"));
  EXPECT_EQ("\n Ｃの変数が見つかりません", Run("? nosuch*"));
}

// With an output log open the listing goes on without pauses but still
// counts its lines: variables listed are not taken for none found.
TEST_F(VariableListing, WithAnOutputLogTheListingStillCountsItsLines) {
  Run(">listing.log");
  ASSERT_NE(0, OutputLogHandle);
  EXPECT_EQ("\n(int )count_a = 1 (0x1)\n(int )count_b = 2 (0x2)", Run("? count_*"));
  EXPECT_EQ("\n Ｃの変数が見つかりません", Run("? nosuch*"));
  EXPECT_EQ("\n(int )count_a = 1 (0x1)\n(int )count_b = 2 (0x2)", List("count_?", ProgramCounter));
  EXPECT_EQ(2u, lines);
  Run(">");
}

TEST_F(VariableListing, ScopesFromTheInnermostBlockOutwardsThenStaticsAndGlobals) {
  RunToLine(40);
  const std::string all = List("*", ProgramCounter);
  const char* const order[] = {"(int )nested = 28", "(struct inner )spot = ", "(int )a = 12", "(int )b = 2",
                               "(int )local = 14", "(int )s_file = 11", "(int )counter = "};
  size_t at = 0;
  for (const char* item : order) {
    const size_t found = all.find(item, at);
    ASSERT_NE(std::string::npos, found) << item << " in " << all;
    at = found;
  }
  // A name of the inner scope hides nothing: the exact match stops there.
  EXPECT_EQ("\n(int )local = 14 (0xe)", List("local", ProgramCounter));
  // Another scope address lists only that function's scopes.
  u32 outer = 0;
  ASSERT_EQ(0, LookupSymbolAddress("Outer", &outer) == 0);
  EXPECT_EQ(std::string::npos, List("*", outer + 8).find("counter"));
}

TEST_F(VariableListing, ALongListingPausesForEachPageAndDecliningEndsIt) {
  RunToLine(40);
  // A short command area: three lines a page.
  const i16 savedBottom = ConsoleScreenState.regionBottom;
  ConsoleScreenState.regionBottom = static_cast<i16>(ConsoleScreenState.regionTop + 4);
  const u32 mark = OutputMark();
  bool done = false;
  driver.RunInCore([&] {
    lines = ListMatchingVariables("*", ProgramCounter);
    done = true;
  });
  EXPECT_FALSE(done);
  EXPECT_NE(std::string::npos, driver.CommandAreaText().find("中断：＾Ｃキー，継続：その他のキー"));
  driver.SendKey(' ');  // one more page
  EXPECT_FALSE(done);
  driver.SendKey(27);  // declined
  EXPECT_TRUE(done);
  ConsoleScreenState.regionBottom = savedBottom;
  EXPECT_EQ(5u, lines);
  EXPECT_EQ(std::string::npos, Cp932ToUtf8(OutputSince(mark)).find("counter"));
  EXPECT_EQ(0, PagingLineCount);
}

TEST_F(VariableListing, TheBackTraceListsABlocksItemsCompactAndCommaSeparated) {
  RunToLine(40);
  const u32 mark = OutputMark();
  driver.RunInCore([&] {
    const u32 block = UnwindToAddress(ProgramCounter);
    LocalsListingMode = 2;
    ListBlockVariables(EnclosingScope(block), "");
    LocalsListingMode = 0;
  });
  // Compact values in the display radix.
  EXPECT_EQ("a=c,b=2,local=e", Cp932ToUtf8(OutputSince(mark)));
}

TEST_F(VariableListing, AtAFunctionsEntryTheArgumentsAreInTheirRegisters) {
  Run("G Inner");
  const std::string all = List("*", ProgramCounter);
  EXPECT_NE(std::string::npos, all.find("(int )a = 12 (0xc)")) << all;
  EXPECT_NE(std::string::npos, all.find("(int )b = 2 (0x2)")) << all;
}

}  // namespace
