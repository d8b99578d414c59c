// A recursive function's outer calls (tests/fixtures/recursion, -O0): the
// return address K shows for a caller names that caller's frame in "?",
// "VAL", "INS" and a watch, not the innermost call of the same function;
// any other address of the function names its innermost frame. A frame
// chosen in the Back Trace window is the one the code view's names stand
// for, also where several calls return to the same address.
#include <gtest/gtest.h>

#include <string>

#include "core/codeview/code_view_frame.h"
#include "core/stack/back_trace.h"
#include "core/stack/frame_walker.h"
#include "core/watch/display_lines.h"
#include "core/watch/scoped_text.h"
#include "core/watch/watch_list.h"
#include "core/watch/watch_window_lines.h"
#include "tests/support/folder_program.h"

namespace {

// cost+50, behind the call of cost in cost (its jmp [r10]).
constexpr u32 kReturnInCost = 0x14C;

class RecursiveScope : public runtest::FolderProgram {
 protected:
  void SetUp() override {
    runtest::FolderProgram::SetUp();
    LoadFolderProgram("recursion", {"rec.c"}, "rec_v850e_O0.elf");
    Command("BP .rec.c:7");
  }
  void TearDown() override {
    ForgetCodeViewFrame();
    ScopeFrameBase = 0;
    DeleteAllWatches();
    ClearDisplayLines();
    runtest::FolderProgram::TearDown();
  }
  // "? expression" without the line breaks around it.
  std::string Value(const std::string& expression) {
    std::string out = Show(expression);
    while (!out.empty() && (out.front() == '\n' || out.back() == '\n')) out.erase(out.front() == '\n' ? 0 : out.size() - 1, 1);
    return out;
  }
  static std::string WatchLine(int n) {
    char text[DisplayLineWidth];
    GetWatchLine(text, sizeof text, static_cast<u32>(n));
    return text;
  }
};

// Stopped in the second call (depth 1) on line 7: the first call (depth 0)
// called it from cost+50.
TEST_F(RecursiveScope, TheReturnAddressOfACallNamesTheCallersFrame) {
  Command("G ,/W");
  Command("G ,/W");
  const std::string k = Command("K");
  ASSERT_NE(std::string::npos, k.find("0000014C cost+50(dest=3,depth=0)")) << k;
  ASSERT_NE(std::string::npos, k.find("00000158 cost+5C(dest=2,depth=1)")) << k;
  const struct {
    const char* expression;
    const char* shown;
  } cases[] = {
      {"depth,0x14C", "(int ) 0 (0x0)"},   // the caller's
      {"dest,0x14C", "(int ) 3 (0x3)"},
      {"here,0x14C", "(int ) 30 (0x1e)"},  // before the call added the callee's
      {"depth", "(int ) 1 (0x1)"},         // the PC's: the innermost call
      {"depth,0x158", "(int ) 1 (0x1)"},   // the innermost frame's own PC
      {"depth,0x112", "(int ) 1 (0x1)"},   // no frame's PC: the innermost call
      {"depth,cost", "(int ) 1 (0x1)"},    // the function's start
      {"total,0x14C", "(int ) 12 (0xc)"},  // a global is the same in every frame
  };
  for (const auto& c : cases) EXPECT_EQ(c.shown, Value(c.expression)) << c.expression;
  // A write goes to the frame the address names, not the innermost call.
  Command("VAL depth=5,0x14C");
  const std::string after = Command("K");
  EXPECT_NE(std::string::npos, after.find("cost+50(dest=3,depth=5)")) << after;
  EXPECT_NE(std::string::npos, after.find("cost+5C(dest=2,depth=1)")) << after;
  EXPECT_EQ("(int ) 1 (0x1)", Value("depth"));
  Command("VAL depth=0,0x14C");
  // A watch keeps to the frame its text names.
  EXPECT_EQ("", Command("W ?dest,0x14C"));
  EXPECT_EQ("", Command("W ?dest"));
  ASSERT_EQ(2, RefreshWatchLines());
  EXPECT_NE(std::string::npos, WatchLine(0).find("dest,0x14C = 3 (0x3)")) << WatchLine(0);
  EXPECT_NE(std::string::npos, WatchLine(1).find("dest = 2 (0x2)")) << WatchLine(1);
}

// Three calls deep every caller returns to cost+50: the address names the
// nearest of them; the Back Trace window's frames are told apart by their
// bases, and a watch is made only for a frame its address names.
TEST_F(RecursiveScope, CallsReturningToTheSameAddressAreToldApartByTheirFrames) {
  Command("G ,/W");
  ASSERT_EQ(4, BuildBacktrace());  // cost three times and main
  u32 pc[3] = {}, base[3] = {};
  for (int n = 0; n < 3; ++n) ASSERT_TRUE(GetBacktraceFrame(n, &pc[n], &base[n])) << n;
  EXPECT_EQ(kReturnInCost, pc[1]);
  EXPECT_EQ(kReturnInCost, pc[2]);
  EXPECT_EQ("(int ) 2 (0x2)", Value("dest,0x14C"));  // the nearest caller
  // The code view's names on a line of cost: the innermost call's until a
  // frame is chosen, then the chosen frame's.
  const u32 line = Symbol("_cost") + 0x16;
  u32 frameBase = 0;
  EXPECT_EQ(Symbol("_cost"), CodeViewScope(line, &frameBase));
  EXPECT_EQ(0u, frameBase);
  for (int n = 0; n < 3; ++n) {
    ChooseBacktraceFrame(n);
    const u32 scope = CodeViewScope(line, &frameBase);
    EXPECT_EQ(pc[n], scope) << n;
    EXPECT_EQ(base[n], frameBase) << n;
    ScopeFrameBase = frameBase;
    EXPECT_EQ("(int ) " + std::to_string(1 + n) + " (0x" + std::to_string(1 + n) + ")", Value("dest," + Hex(scope))) << n;
    ScopeFrameBase = 0;
    char text[64] = "dest";
    const bool watchable = ScopedWatchText(text, sizeof text, scope, frameBase);
    EXPECT_EQ(n < 2, watchable) << n << ": the outermost call is named by no address of its own";
    EXPECT_STREQ(n == 1 ? "dest,0x14C" : "dest", text) << n;
  }
  // Any other function's line keeps to its function's innermost frame.
  EXPECT_EQ(Symbol("_main"), CodeViewScope(Symbol("_main") + 4, &frameBase));
  EXPECT_EQ(0u, frameBase);
  // A stop forgets the choice.
  Command("G ,/W");
  EXPECT_EQ(Symbol("_cost"), CodeViewScope(line, &frameBase));
  EXPECT_EQ(0u, frameBase);
}

}  // namespace
