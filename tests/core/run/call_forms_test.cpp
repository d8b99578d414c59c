// The calls a step tells by their code, over hand-assembled code in the
// target: JARL and not JR, not the V850E's loads that share JARL's first
// halfword, GCC's call through a register, CALLT, and a bare jump through a
// register judged by the code alone.
#include <gtest/gtest.h>

#include <vector>

#include "core/run/call_forms.h"
#include "core/target/cpu_features.h"
#include "core/target/emulator_interface.h"
#include "core/target/target_memory.h"
#include "core/v850/assembler.h"
#include "core/v850/decode_state.h"
#include "tests/support/run_test_support.h"

namespace {

class CallForms : public runtest::RunCore {
 protected:
  void SetUp() override {
    runtest::RunCore::SetUp();
    CpuFeatureFlags = 0xC0;  // the V850E's instructions too
  }
  void TearDown() override {
    CpuFeatureFlags = kCpuFeaturesOfBuild;
    runtest::RunCore::TearDown();
  }
  // Assembles the lines from 0x1000 on, one after the other.
  static void Put(const std::vector<const char*>& lines) {
    u32 address = 0x1000;
    for (const char* text : lines) {
      DecodeState = DecodeStateRecord{};
      DecodeState.address = address;
      ASSERT_EQ(AssembleLine(text), 0) << text;
      std::vector<u16> halves{DecodeState.first};
      if (DecodeState.twoHalfwords) halves.push_back(DecodeState.second);
      for (u16 i = 0; i < DecodeState.extraCount; ++i) halves.push_back(DecodeState.extra[i]);
      EmuWriteBlock(halves.data(), address, static_cast<u32>(2 * halves.size()));
      address += static_cast<u32>(2 * halves.size());
    }
  }
};

TEST_F(CallForms, TellCallsFromJumpsAndLoads) {
  const struct {
    std::vector<const char*> code;
    u32 returnPoint;  // CallReturnPoint by the code alone, 0 none
    bool jarlCall;
  } cases[] = {
      {{"jarl 2000,lp"}, 0x1004, true},
      {{"jarl 2000,r10"}, 0x1004, true},
      {{"jr 2000"}, 0, false},
      {{"ld.bu 0[r11],r11"}, 0, false},
      {{"ld.hu 2[r11],r11"}, 0, false},
      {{"jarl 1004,lp", "add 4,lp", "jmp [r10]"}, 0x1008, true},
      {{"callt 3"}, 0x1002, false},
      {{"jmp [r10]"}, 0, false},
      {{"jmp [r31]"}, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code[0]);
    Put(c.code);
    const u32 first = ReadTargetHalf(0x1000);
    EXPECT_EQ(c.returnPoint, CallReturnPoint(0x1000, first, false));
    EXPECT_EQ(c.jarlCall, IsJarlCall(0x1000, first));
  }
}

}  // namespace
