// The code a function can still run from an address before it returns,
// over hand-assembled code in the target: branches followed both ways,
// calls stepped over, returns and jumps out ending a path, and the jumps
// it cannot follow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/run/reachable_code.h"
#include "core/target/cpu_features.h"
#include "core/target/emulator_interface.h"
#include "core/v850/assembler.h"
#include "core/v850/decode_state.h"
#include "tests/support/run_test_support.h"

namespace {

class ReachableCode : public runtest::RunCore {
 protected:
  void SetUp() override {
    runtest::RunCore::SetUp();
    CpuFeatureFlags = 0xC0;  // the V850E's instructions too
  }
  void TearDown() override {
    CpuFeatureFlags = kCpuFeaturesOfBuild;
    runtest::RunCore::TearDown();
  }
  // Assembles the lines, each at its address, into the target; the code
  // between them is nop.
  static void Put(const std::vector<std::pair<u32, const char*>>& lines) {
    std::vector<u16> nops(0x40, 0);
    EmuWriteBlock(nops.data(), kLow, static_cast<u32>(2 * nops.size()));
    for (const auto& [address, text] : lines) {
      DecodeState = DecodeStateRecord{};
      DecodeState.address = address;
      ASSERT_EQ(AssembleLine(text), 0) << text;
      std::vector<u16> halves{DecodeState.first};
      if (DecodeState.twoHalfwords) halves.push_back(DecodeState.second);
      for (u16 i = 0; i < DecodeState.extraCount; ++i) halves.push_back(DecodeState.extra[i]);
      EmuWriteBlock(halves.data(), address, static_cast<u32>(2 * halves.size()));
    }
  }
  static constexpr u32 kLow = 0x1000, kHigh = 0x1040;
};

TEST_F(ReachableCode, FollowsTheFunctionsPathsUntilItReturns) {
  const struct {
    const char* what;
    std::vector<std::pair<u32, const char*>> code;
    u32 from;
    bool known;
    std::vector<u32> reached;
  } cases[] = {
      {"straight to jmp [lp]", {{0x1004, "jmp [r31]"}}, 0x1000, true, {0x1000, 0x1002, 0x1004}},
      {"a loop's branch back reaches the code before the start",
       {{0x1004, "bne 1000"}, {0x1006, "jmp [r31]"}},
       0x1002,
       true,
       {0x1000, 0x1002, 0x1004, 0x1006}},
      {"a call is stepped over", {{0x1000, "jarl 2000,lp"}, {0x1004, "jmp [r31]"}}, 0x1000, true, {0x1000, 0x1004}},
      {"GCC's call through a register is stepped over",
       {{0x1000, "jarl 1004,lp"}, {0x1004, "add 4,lp"}, {0x1006, "jmp [r10]"}, {0x1008, "jmp [r31]"}},
       0x1000,
       true,
       {0x1000, 0x1008}},
      {"a jump out of the code (a return routine, a tail call) ends the path", {{0x1002, "jr 2000"}}, 0x1000, true,
       {0x1000, 0x1002}},
      {"dispose with a register returns", {{0x1002, "dispose 4,1,lp"}}, 0x1000, true, {0x1000, 0x1002}},
      {"dispose without one goes on", {{0x1000, "dispose 4,1"}, {0x1004, "jmp [r31]"}}, 0x1000, true,
       {0x1000, 0x1004}},
      {"a jump through another register cannot be followed", {{0x1002, "jmp [r10]"}}, 0x1000, false, {}},
      {"nor can a switch table", {{0x1002, "switch r5"}}, 0x1000, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Put(c.code);
    std::vector<u32> reached;
    EXPECT_EQ(c.known, ReachableInstructions(c.from, kLow, kHigh, &reached));
    if (c.known) {
      EXPECT_EQ(c.reached, reached);
    }
  }
}

// Code that never returns (a loop with no way out) is walked once; code
// running off the end of what the walk may read gives up.
TEST_F(ReachableCode, ALoopWithoutAnEndAndCodeBeyondTheLimit) {
  Put({{0x1002, "br 1000"}});
  std::vector<u32> reached;
  EXPECT_TRUE(ReachableInstructions(0x1000, kLow, kHigh, &reached));
  EXPECT_EQ((std::vector<u32>{0x1000, 0x1002}), reached);
  // 64 KB of nop: more instructions than a walk reads
  std::vector<u16> nops(0x8000, 0);
  EmuWriteBlock(nops.data(), 0x10000, static_cast<u32>(2 * nops.size()));
  EXPECT_FALSE(ReachableInstructions(0x10000, 0x10000, 0x20000, &reached));
}

}  // namespace
