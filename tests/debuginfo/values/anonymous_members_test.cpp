// Members of anonymous structures and unions (tests/fixtures/typenames,
// GCC -O0 and -O2): they belong to the structure or union that holds them,
// for '.' and "->", the "?" listing, the Watch window's expansion and the
// Inspect window's member lines.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "core/watch/display_lines.h"
#include "core/watch/inspect_expression.h"
#include "core/watch/value_lines.h"
#include "core/watch/watch_list.h"
#include "core/watch/watch_window_lines.h"
#include "tests/support/folder_program.h"

namespace {

class AnonymousMembers : public runtest::FolderProgram, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    runtest::FolderProgram::SetUp();
    if (HasFatalFailure()) return;
    LoadFolderProgram("typenames", {"typenames.c"}, GetParam());
    if (HasFatalFailure()) return;
    Command("G .typenames.c:" + std::to_string(runtest::LineHolding(directory_ + "/typenames.c", "stop at return")));
  }
  void TearDown() override {
    DeleteAllWatches();
    ClearDisplayLines();
    runtest::FolderProgram::TearDown();
  }
  // The text with each "$name" or "$name+offset" (hex) of a variable as
  // the address that the build gives it, in 8 hex digits.
  std::string At(std::string text) {
    for (size_t at = text.find('$'); at != std::string::npos; at = text.find('$', at)) {
      size_t end = at + 1;
      while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '+')) ++end;
      const std::string name = text.substr(at + 1, end - at - 1);
      const size_t plus = name.find('+');
      u32 address = Symbol("_" + name.substr(0, plus));
      if (plus != std::string::npos) address += static_cast<u32>(std::stoul(name.substr(plus + 1), nullptr, 16));
      char hex[16];
      std::snprintf(hex, sizeof hex, "%08X", address);
      text.replace(at, end - at, hex);
    }
    return text;
  }
  std::vector<std::string> At(std::vector<std::string> lines) {
    for (std::string& line : lines) line = At(line);
    return lines;
  }
  // The Watch window's lines of one watch, expanded.
  std::vector<std::string> ExpandedWatch(const std::string& expression) {
    Command("W ?" + expression);
    RefreshWatchLines();
    EXPECT_EQ(1, SetWatchLineExpanded(1, 0)) << expression;
    const int n = RefreshWatchLines();
    std::vector<std::string> lines;
    for (int i = 0; i < n; ++i) {
      char text[DisplayLineWidth], child[LineExpressionSize];
      GetWatchLine(text, sizeof text, static_cast<u32>(i));
      GetWatchLine(child, sizeof child, 0x8000 | static_cast<u32>(i));
      lines.push_back(Cp932ToUtf8(text) + " | " + child);
    }
    return lines;
  }
  // The Inspect window's member lines of a structure.
  std::vector<std::string> MemberLines(const char* parent, u32 count) {
    WatchScope = ProgramCounter;
    std::vector<std::string> lines;
    for (u32 n = 0; n < count; ++n) {
      char text[DisplayLineWidth] = "";
      FormatMemberLine(parent, text, sizeof text, n);
      char child[256] = "";
      BuildMemberExpression(text, parent, child, sizeof child);
      lines.push_back(Cp932ToUtf8(text) + " | " + child);
    }
    return lines;
  }
};

// The union's anonymous structure: its members are the union's, read,
// written and listed beside buf.
TEST_P(AnonymousMembers, AStructureInAUnionGivesItsMembersToTheUnion) {
  const struct {
    const char* expression;
    const char* shown;
  } kCases[] = {
      {"seen", "(union tag ) @$seen {buf= \"GPR\\0\",kind= \"GP\",code=82,end=0}"},
      {"seen.code", "(char ) 'R'     82 (0x52)"},
      {"seen.kind", "(char [2]) @$seen \"GP\""},
      {"seen.kind[1]", "(char ) 'P'     80 (0x50)"},
      {"seen.end", "(char ) '\\0'     0 (0x0)"},
      {"(&seen)->code", "(char ) 'R'     82 (0x52)"},
      {"&seen.code", "(char *) *$seen+2 \"R\""},
  };
  for (const auto& c : kCases) EXPECT_EQ(At(c.shown), Show(c.expression)) << c.expression;
  EXPECT_EQ("(char ) 'S'     83 (0x53)", Command("VAL seen.code = 'S'"));
  EXPECT_EQ(At("(char [4]) @$seen \"GPS\\0\""), Show("seen.buf"));
  EXPECT_EQ(At({
                " 1|-(union tag )seen = @$seen {buf= \"GPS\\0\",kind= \"GP\",code=83,end=0} | seen",
                "     +buf = @$seen \"GPS\\0\" | seen.buf",
                "     +kind = @$seen \"GP\" | seen.kind",
                "      code = 'S'     83 (0x53) | seen.code",
                "      end = '\\0'     0 (0x0) | seen.end",
            }),
            ExpandedWatch("seen"));
  EXPECT_EQ(At({
                "  (char [4])buf = @$seen \"GPS\\0\" | seen.buf",
                "  (char [2])kind = @$seen \"GP\" | seen.kind",
                "  (char )code = 'S'     83 (0x53) | seen.code",
                "  (char )end = '\\0'     0 (0x0) | seen.end",
                " | ",
            }),
            MemberLines("seen", 5));
}

// A structure's anonymous union holding an anonymous structure: every
// level's members are the outer structure's, at their own offsets.
TEST_P(AnonymousMembers, NestedAnonymousLevelsBelongToTheOutermostStructure) {
  const struct {
    const char* expression;
    const char* shown;
  } kCases[] = {
      {"nest", "(struct nest ) @$nest {first=1,whole=327684,low=4,high=5,last=9}"},
      {"nest.whole", "(int ) 327684 (0x50004)"},
      {"nest.low", "(short ) 4 (0x4)"},
      {"nest.high", "(short ) 5 (0x5)"},
      {"nest.last", "(int ) 9 (0x9)"},
      {"&nest.high", "(short *) *$nest+6"},
  };
  for (const auto& c : kCases) EXPECT_EQ(At(c.shown), Show(c.expression)) << c.expression;
  EXPECT_EQ("(short ) -1 (0xffff)", Command("VAL nest.high = -1"));
  EXPECT_EQ("(int ) -65532 (0xffff0004)", Show("nest.whole"));
  EXPECT_EQ("(int ) 9 (0x9)", Show("nest.last")) << "nothing beside it written";
  EXPECT_EQ((std::vector<std::string>{
                "  (int )first = 1 (0x1) | nest.first",
                "  (int )whole = -65532 (0xffff0004) | nest.whole",
                "  (short )low = 4 (0x4) | nest.low",
                "  (short )high = -1 (0xffff) | nest.high",
                "  (int )last = 9 (0x9) | nest.last",
            }),
            MemberLines("nest", 5));
  // no member of that name at any level
  EXPECT_NE(std::string::npos, Show("nest.middle").find("Ｃの変数が見つかりません"));
}

INSTANTIATE_TEST_SUITE_P(Builds, AnonymousMembers,
                         ::testing::Values("typenames_v850e_O0.elf", "typenames_v850e_O2.elf"));

}  // namespace
