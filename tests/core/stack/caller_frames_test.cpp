// Selecting the callers of a stop one after the other (as entry values ask
// for them) gives each frame as the walk from the innermost frame gives it:
// the same function, base, PC, registers, slots of saved registers and
// registers known. Checked on the chain program (tests/fixtures/entrychain)
// and on the crypto program (tests/fixtures/optframes), whose frames save
// registers in their prologues, at stops several calls deep.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/stack/frame_walker.h"
#include "debuginfo/store/local_search_seams.h"
#include "debuginfo/values/selected_frame.h"
#include "tests/support/folder_program.h"

namespace {

class CallerFrames : public runtest::FolderProgram {
 protected:
  // The frames from the innermost outwards, each caller selected from the
  // frame before it.
  static std::vector<FrameContextRecord> CallersInTurn() {
    std::vector<FrameContextRecord> frames;
    if (!UnwindToFunction(ProgramCounter)) return frames;
    frames.push_back(SelectedFrame);
    u32 returnAddress = 0;
    while (frames.size() < 200 && SelectCallerFrame(&returnAddress)) {
      EXPECT_EQ(returnAddress, SelectedFrame.pc);
      frames.push_back(SelectedFrame);
    }
    return frames;
  }
  // Each frame whose function is on the chain once, as the walk from the
  // innermost frame selects it (which looks as far as 100 frames).
  static void ExpectSameAsWholeWalks(const std::vector<FrameContextRecord>& frames) {
    for (const FrameContextRecord& f : frames) {
      int times = 0;
      for (const FrameContextRecord& g : frames) times += g.functionStart == f.functionStart;
      if (times != 1 || f.depth >= 100) continue;
      ASSERT_TRUE(UnwindToFunction(f.functionStart)) << std::hex << f.functionStart;
      const FrameContextRecord& w = SelectedFrame;
      EXPECT_EQ(f.depth, w.depth) << std::hex << f.functionStart;
      EXPECT_EQ(f.pc, w.pc) << std::hex << f.functionStart;
      EXPECT_EQ(f.frameBase, w.frameBase) << std::hex << f.functionStart;
      EXPECT_EQ(f.unknownRegs, w.unknownRegs) << std::hex << f.functionStart;
      EXPECT_EQ(0, std::memcmp(f.savedRegs, w.savedRegs, sizeof f.savedRegs)) << std::hex << f.functionStart;
      EXPECT_EQ(0, std::memcmp(f.savedRegAddrs, w.savedRegAddrs, sizeof f.savedRegAddrs)) << std::hex << f.functionStart;
    }
  }
};

TEST_F(CallerFrames, EachCallerInTurnIsTheFrameTheWholeWalkGives) {
  LoadFolderProgram("entrychain", {"chain.c"}, "chain_v850_O2.elf");
  RunToFunction("Level6", 0x24);
  std::vector<FrameContextRecord> frames = CallersInTurn();
  ASSERT_EQ(7u, frames.size());  // Level6 to Level1 and main
  ExpectSameAsWholeWalks(frames);
  // Down at the bottom of its recursion: 151 frames of Down and main.
  RunToFunction("Down", 0x3E);
  frames = CallersInTurn();
  EXPECT_EQ(152u, frames.size());
  ExpectSameAsWholeWalks(frames);
}

TEST_F(CallerFrames, CallersThatSaveRegistersInTheirPrologues) {
  LoadFolderProgram("optframes", {"aes.c", "aes.h", "crypto_main.c"}, "crypto_v850_O2.elf");
  // AddRoundKey under aes_encrypt, then memcmp under aes_decrypt_ccm.
  for (const auto& [function, offset] : {std::pair<const char*, u32>{"AddRoundKey", 4}, {"memcmp", 2}}) {
    RunToFunction(function, offset);
    const std::vector<FrameContextRecord> frames = CallersInTurn();
    EXPECT_GE(frames.size(), 3u) << function;
    ExpectSameAsWholeWalks(frames);
  }
}

}  // namespace
