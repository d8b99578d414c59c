// The Local window's lines where they differed from GDB's "info locals":
// inside an inlined body (each scope's variables from the body out, those
// without a place there shown without a value) and on a function's first
// instruction (its locals beside its parameters).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/watch/display_lines.h"
#include "core/watch/local_window_lines.h"
#include "core/watch/watch_list.h"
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
// total) are the window's lines, innermost scope first.
TEST_P(InlinedLocalLines, EveryScopeFromTheBodyOutwards) {
  LoadFolderProgram("inlined", {"nested.c"}, GetParam());
  for (int i = 0; i < 6; ++i) RunToFunction("consume");
  Command("G " + Hex(RegisterFile.r[31]));
  const bool o2 = std::string(GetParam()).find("_O2") != std::string::npos;
  // GDB: O2 i = 0, sum = 11; Os i = 1, sum = 4; both len = 2, main's i = 2, total = 2.
  const std::vector<Line> expected = {
      o2 ? Line{"  i = 0 (0x0)"} : Line{"  i = 1 (0x1)"},
      o2 ? Line{"  sum = 11 (0xb)"} : Line{"  sum = 4 (0x4)"},
      Line{"  len = 2 (0x2)"},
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

}  // namespace
