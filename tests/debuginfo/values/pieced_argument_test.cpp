// A 20-byte structure argument that GCC keeps in pieces (tests/fixtures/
// pieces/widen.c): after widen's first instructions its location list puts
// r partly in registers, partly in memory and partly nowhere (hi, which
// widen never reads, is optimised out). "?", its members, K's line and the
// Local window show every member whose bytes are known and "???" for the
// others, never the whole structure as "???" for one missing member, and
// nothing writes to it. The values are those the registers and the stack
// hold there (the GNU simulator's): lo 5 and n 2 at the call, lo -15 once
// r.lo = v has run, and n 3 from where GCC keeps r.n + 1. Where GCC's
// list puts a piece in a slot that holds no variable (a register's save
// slot, or below the stack pointer: its offsets from the frame base are
// 24 bytes short there) that piece is "???".
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/target/register_file.h"
#include "core/watch/display_lines.h"
#include "core/watch/local_window_lines.h"
#include "tests/support/folder_program.h"

namespace {

constexpr const char* kFive = "5.000000000000000e+000";
constexpr const char* kLess = "-1.500000000000000e+001";
constexpr const char* kHi = "1.250000000000000e+001";

struct PiecedStop {
  u32 offset;            // into the function
  const char* place;     // what "?" shows before the members ("@R7 " at the call, else "")
  const char* lo;        // the members' values, "???" where unknown
  const char* hi;
  const char* n;
};

struct PiecedBuild {
  const char* program;
  const char* function;  // the symbol of widen's code (GCC's copy for the one v main passes)
  std::vector<PiecedStop> stops;  // in the order the code runs
  u32 listed = 0;                 // the stop whose Local window lines are looked at (in the pieces)
};

void PrintTo(const PiecedBuild& build, std::ostream* os) { *os << build.program; }

class PiecedArgument : public runtest::FolderProgram, public ::testing::WithParamInterface<PiecedBuild> {
 protected:
  void TearDown() override {
    ClearDisplayLines();
    ResetLocalLineCache();
    runtest::FolderProgram::TearDown();
  }
  // K's line of widen, from its "(" on.
  std::string KArguments() {
    const std::string k = Command("K");
    const size_t at = k.find("widen");
    if (at == std::string::npos) return k;
    const size_t open = k.find('(', at);
    return k.substr(open, k.find('\n', open) - open);
  }
  static std::vector<std::string> LocalLines() {
    u16 top = 0, selected = 0;
    const int count = RefreshLocalLines(&top, &selected);
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) {
      char text[DisplayLineWidth];
      GetLocalLine(text, sizeof text, static_cast<u32>(i));
      lines.push_back(text);
    }
    return lines;
  }
};

std::string Member(const char* value, const char* type) {
  if (std::string(value) == "???") return std::string("(") + type + " ) ???";
  if (std::string(type) == "int") return std::string("(int ) ") + value + " (0x" + value + ")";
  return std::string("(") + type + " ) " + value;
}

TEST_P(PiecedArgument, ShowsEveryMemberWhoseBytesAreKnown) {
  LoadFolderProgram("pieces", {"widen.c"}, GetParam().program);
  for (const PiecedStop& stop : GetParam().stops) {
    SCOPED_TRACE(std::string(GetParam().function) + "+" + Hex(stop.offset));
    RunToFunction(GetParam().function, stop.offset);
    const bool none = std::string(stop.lo) == "???" && std::string(stop.hi) == "???" && std::string(stop.n) == "???";
    const std::string members = std::string("{lo=") + stop.lo + ",hi=" + stop.hi + ",n=" + stop.n + "}";
    EXPECT_EQ(std::string("(struct range ) ") + (none ? "???" : stop.place + members), Show("r"));
    EXPECT_EQ(Member(stop.lo, "double"), Show("r.lo"));
    EXPECT_EQ(Member(stop.n, "int"), Show("r.n"));
    EXPECT_EQ(std::string("(r=") + (none ? "???" : " " + members) + ",v=" + kLess + ")", KArguments());
  }
}

// The stops: the first instruction (the call's registers and stack words),
// where the list begins after the prologue, after r.lo = v, and before the
// return (the last of them where only the slots the list wrongly names are
// left). The -O0 builds, which keep r in its frame, give the answers at
// the call and before the return; -Og keeps it in its frame home too.
const std::vector<PiecedBuild> kFramedBuilds = {
    PiecedBuild{"widen_v850_O0.elf", "widen", {{0, "@R7 ", kFive, kHi, "2"}, {0x9E, "@00FFEFC4 ", kLess, kHi, "3"}}},
    PiecedBuild{"widen_v850e_O0.elf", "widen", {{0, "@R7 ", kFive, kHi, "2"}, {0x9C, "@00FFEFC4 ", kLess, kHi, "3"}}},
    PiecedBuild{"widen_v850_Og.elf",
                "widen",
                {{0, "@R7 ", kFive, kHi, "2"},
                 {0x42, "@00FFEFC4 ", kLess, kHi, "2"},
                 {0x70, "@00FFEFC4 ", kLess, kHi, "3"}}},
    PiecedBuild{"widen_v850e_Og.elf",
                "widen",
                {{0, "@R7 ", kFive, kHi, "2"},
                 {0x42, "@00FFEFC8 ", kLess, kHi, "2"},
                 {0x70, "@00FFEFC8 ", kLess, kHi, "3"}}}};
const std::vector<PiecedBuild> kPiecedBuilds = {
    PiecedBuild{"widen_v850_O1.elf",
                "widen",
                {{0, "@R7 ", kFive, kHi, "2"},
                 {0x34, "", kFive, "???", "???"},
                 {0x38, "", kFive, "???", "2"},
                 {0x4C, "", kLess, "???", "3"},
                 {0x78, "", kLess, "???", "3"},
                 {0x7A, "", kLess, "???", "???"},
                 {0x9A, "", "???", "???", "???"}},
                3},
    PiecedBuild{"widen_v850e_O1.elf",
                "widen",
                {{0, "@R7 ", kFive, kHi, "2"},
                 {0x36, "", kFive, "???", "???"},
                 {0x4C, "", kLess, "???", "???"},
                 {0x5A, "", kLess, "???", "3"},
                 {0x76, "", kLess, "???", "3"}},
                3},
    PiecedBuild{"widen_v850_O2.elf",
                "widen.constprop___0",
                {{0x0A, "", kFive, "???", "???"},
                 {0x32, "", kFive, "???", "2"},
                 {0x3A, "", kLess, "???", "3"},
                 {0x72, "", "???", "???", "3"}},
                2},
    PiecedBuild{"widen_v850e_O2.elf",
                "widen.constprop___0",
                {{0x2E, "", kFive, "???", "???"},
                 {0x4E, "", kLess, "???", "3"},
                 {0x7A, "", kLess, "???", "3"},
                 {0x88, "", kLess, "???", "???"}},
                1},
    PiecedBuild{"widen_v850_Os.elf",
                "widen.constprop___0",
                {{0x38, "", kFive, "???", "2"},
                 {0x40, "", kLess, "???", "3"},
                 {0x74, "", "???", "???", "3"},
                 {0x7E, "", "???", "???", "???"}},
                1},
    PiecedBuild{"widen_v850e_Os.elf",
                "widen.constprop___0",
                {{0x0C, "", kFive, "???", "???"},
                 {0x4C, "", kLess, "???", "3"},
                 {0x7C, "", kLess, "???", "3"}},
                2}};

std::string BuildName(const ::testing::TestParamInfo<PiecedBuild>& info) {
  const std::string name = info.param.program;
  return name.substr(6, name.find('.') - 6);
}

INSTANTIATE_TEST_SUITE_P(Framed, PiecedArgument, ::testing::ValuesIn(kFramedBuilds), BuildName);
INSTANTIATE_TEST_SUITE_P(Pieced, PiecedArgument, ::testing::ValuesIn(kPiecedBuilds), BuildName);

// The Local window's line and its members, and a refused assignment, where
// r is in pieces with hi unknown.
class PiecedArgumentLines : public PiecedArgument {};

TEST_P(PiecedArgumentLines, ExpandAndNothingWritesToIt) {
  LoadFolderProgram("pieces", {"widen.c"}, GetParam().program);
  const PiecedStop& stop = GetParam().stops.at(GetParam().listed);
  RunToFunction(GetParam().function, stop.offset);
  const std::string members = std::string("{lo=") + stop.lo + ",hi=" + stop.hi + ",n=" + stop.n + "}";
  std::vector<std::string> lines = LocalLines();
  u32 n = 0;
  while (n < lines.size() && lines[n] != " +r = " + members) ++n;
  ASSERT_LT(n, lines.size()) << ::testing::PrintToString(lines);
  ASSERT_EQ(1, SetLocalLineExpanded(1, n));
  lines = LocalLines();
  ASSERT_LT(n + 3, lines.size());
  EXPECT_EQ(std::string("    lo = ") + stop.lo, lines[n + 1]);
  EXPECT_EQ(std::string("    hi = ") + stop.hi, lines[n + 2]);
  EXPECT_EQ(std::string("    n = ") + stop.n + " (0x" + stop.n + ")", lines[n + 3]);
  u32 registers[32];
  for (u32 r = 0; r < 32; ++r) registers[r] = RegisterFile.r[r];
  for (const char* command : {"VAL r.n = 7", "VAL r.hi = 1", "VAL r.lo = 2"}) Command(command);
  for (u32 r = 0; r < 32; ++r) EXPECT_EQ(registers[r], RegisterFile.r[r]) << "r" << r;
  EXPECT_EQ("(struct range ) " + members, Show("r"));
}

INSTANTIATE_TEST_SUITE_P(Pieced, PiecedArgumentLines, ::testing::ValuesIn(kPiecedBuilds), BuildName);

}  // namespace
