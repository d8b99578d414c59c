// Stepping and the back trace on the side-by-side program where they
// differed from GDB: P over a recursive call runs the call to its end
// however deep it recurses, P by instruction steps over a call through a
// pointer in one step, and K at depth 52 shows the frames where the program
// stopped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/runtime/front_end_protocol.h"
#include "tests/support/side_by_side_program.h"

namespace {

class SideBySideSteps : public sidebyside::SideBySideProgram {
 protected:
  void TearDown() override {
    SourceStepMode = savedStepMode_;
    sidebyside::SideBySideProgram::TearDown();
  }
  void ByInstruction() { SourceStepMode = 0; }
  i16 savedStepMode_ = SourceStepMode;
};

// insert(root, 20) passes the line "n->left = insert(n->left, v)" at the
// root and again one call deeper, and so the call's return address: P over
// the call at the root ends in the root's frame with the call's result
// stored, by instruction and (-O0) by source line.
TEST_P(SideBySideSteps, POverARecursiveCallRunsTheCallToItsEnd) {
  const u32 line = sidebyside::SourceLineOf("inv_main.c", "/* recursive call left */");
  // The first stop is insert(root, 30), the second insert(root, 20).
  RunToLine("inv_main.c", "/* recursive call left */");
  RunToLine("inv_main.c", "/* recursive call left */");
  const u32 sp = RegisterFile.r[3];
  if (IsO0()) {
    const std::string stepped = Command("P");
    EXPECT_EQ(sp, RegisterFile.r[3]) << stepped;
    u32 reached = 0;
    ASSERT_NE(nullptr, AddressToLine(ProgramCounter, &reached)) << stepped;
    EXPECT_GT(reached, line) << stepped << Command("K");
    EXPECT_EQ("(int ) 20 (0x14)", Show("n->left->left->key"));
    return;
  }
  // -O2: up to the call instruction (jarl to insert), then P over it.
  ByInstruction();
  const u32 insert = Symbol("_insert");
  for (int step = 0; step < 8; ++step) {
    const u32 h = EmuReadHalf(ProgramCounter);
    if ((h & 0x07C0) == 0x0780 && (h & 0xF800) != 0) break;
    Command("T");
  }
  const u32 call = ProgramCounter;
  ASSERT_EQ(0x0780u, EmuReadHalf(call) & 0x07C0) << "no call found";
  Command("P");
  EXPECT_EQ(call + 4, ProgramCounter);
  EXPECT_EQ(sp, RegisterFile.r[3]);
  EXPECT_NE(insert, ProgramCounter);
  // insert(node 30, 20) returned the node it was given.
  EXPECT_EQ(30u, EmuReadWord(RegisterFile.r[10]));
}

// GCC calls through a pointer with "jarl .+4, lp; add 4, lp; jmp [reg]"
// (at -O2 for the V850E also calls of named functions, their address kept
// in a register): P by instruction never leaves apply, steps over the three
// in one step, and the call's result is there after.
TEST_P(SideBySideSteps, PByInstructionStepsOverACallThroughAPointer) {
  RunToLine("inv_main.c", "/* call through pointer */");
  ByInstruction();
  const u32 apply = Symbol("_apply");
  const u32 twice = Symbol("_twice");
  bool called = false;
  for (int step = 0; step < 12 && !called; ++step) {
    const u32 from = ProgramCounter;
    const bool sequence = EmuReadHalf(from) == 0xFF80 && EmuReadHalf(from + 2) == 4;  // jarl .+4, lp
    Command("P");
    EXPECT_GE(ProgramCounter, apply) << step;
    EXPECT_LT(ProgramCounter, twice > apply ? twice + 0x1000 : apply + 0x100) << step;
    ASSERT_NE(twice, ProgramCounter) << "stepped into the callee at step " << step;
    if (sequence) {
      EXPECT_EQ(from + 8, ProgramCounter) << "one step over the three";
    }
    called = sequence;
  }
  ASSERT_TRUE(called);
  EXPECT_EQ(10u, RegisterFile.r[10]);  // twice(5)
}

// deep(50) stops 52 frames down (deep 51 times and main): K's screenful
// keeps the innermost frames, the stopped one last, and says how many outer
// ones it left out.
TEST_P(SideBySideSteps, KAtDepthKeepsTheInnermostFrames) {
  RunToLine("inv_main.c", "/* deepest */");
  const i16 savedRows = CommandAreaRows;
  CommandAreaRows = 24;
  const std::string k = RunCommand(driver, "K");
  CommandAreaRows = savedRows;
  std::vector<std::string> lines;
  for (size_t begin = 0; begin < k.size();) {
    size_t end = k.find('\n', begin);
    if (end == std::string::npos) end = k.size();
    if (end > begin) lines.push_back(k.substr(begin, end - begin));
    begin = end + 1;
  }
  ASSERT_EQ(24u, lines.size()) << k;
  EXPECT_NE(std::string::npos, lines[0].find(" 29 ")) << lines[0];
  // The function's name stands between highlight bytes: "deep?+22(n=0)"
  // (its local here is no argument).
  EXPECT_NE(std::string::npos, lines.back().find("deep")) << k;
  EXPECT_NE(std::string::npos, lines.back().find("(n=0)")) << k;
  EXPECT_NE(std::string::npos, lines[lines.size() - 2].find("(n=1)")) << k;
  EXPECT_EQ(std::string::npos, k.find("main(")) << k;
}

// Stopped in deep's epilogue at the deepest call (registers reloaded, the
// stack already released, on the return), K lists the frames a stop in its
// body lists: only the innermost line, the stop's own, differs.
TEST_P(SideBySideSteps, KInTheEpilogueListsTheBodysCallers) {
  const i16 savedRows = CommandAreaRows;
  CommandAreaRows = 24;
  // All lines but the innermost one.
  auto callers = [this] {
    std::string k = RunCommand(driver, "K");
    while (!k.empty() && k.back() == '\n') k.pop_back();
    return k.substr(0, k.rfind('\n'));
  };
  RunToLine("inv_main.c", "/* deepest */");
  const std::string body = callers();
  const std::vector<u32> stops = IsO0() ? std::vector<u32>{0x416, 0x41A, 0x41E} : std::vector<u32>{0x1E0, 0x1E4};
  for (u32 stop : stops) {
    Command("G " + Hex(stop));
    ASSERT_EQ(stop, ProgramCounter);
    EXPECT_EQ(body, callers()) << std::hex << stop;
  }
  CommandAreaRows = savedRows;
}

INSTANTIATE_TEST_SUITE_P(Builds, SideBySideSteps, ::testing::Values("inv_v850e_O0.elf", "inv_v850e_O2.elf"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           return name.substr(4, name.find('.') - 4);
                         });

}  // namespace
