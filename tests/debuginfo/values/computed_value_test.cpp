// Values that a computed place's program gives: its arithmetic on 8-byte
// signed entries at the edges of their range.
#include <gtest/gtest.h>

#include "debuginfo/store/computed_places.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/scope_records.h"
#include "debuginfo/types/basic_types.h"
#include "debuginfo/values/computed_value.h"

namespace {

constexpr u64 kMostNegative = 0x8000000000000000ull;

ComputedStep SignedConstant(u64 value) {
  return ComputedStep{StepConstant, 8, kStepSigned, 0, static_cast<u32>(value), static_cast<u32>(value >> 32)};
}
ComputedStep Op(ComputedStepOp op) { return ComputedStep{op, 0, 0, 0, 0, 0}; }

class ComputedValue : public ::testing::Test {
 protected:
  void TearDown() override { ResetDebugInfoStore(); }
  // The long long the program leaves as its value.
  static ValueRecord Run(std::initializer_list<ComputedStep> steps) {
    ResetDebugInfoStore();
    ScopeRecord r{};
    r.kind = ScopeComputed;
    r.type = BasicTypeMark | NibbleLongLong;
    r.location = StoreComputedProgram(steps.begin(), static_cast<u32>(steps.size()));
    ValueRecord v{};
    ReadComputedValue(r, &v);
    return v;
  }
  static u64 Bits(const ValueRecord& v) { return static_cast<u64>(v.high) << 32 | v.value; }
};

// The one quotient beyond 64 bits (the most negative number by -1) and its
// negation wrap as two's complement does; the remainder is 0. None of them
// stops the debugger.
TEST_F(ComputedValue, SignedArithmeticWrapsAtTheEdgeOfItsRange) {
  const struct {
    ComputedStepOp op;
    bool binary;
    u64 expected;
  } cases[] = {
      {StepDiv, true, kMostNegative},
      {StepMod, true, 0},
      {StepNeg, false, kMostNegative},
      {StepAbs, false, kMostNegative},
  };
  for (const auto& c : cases) {
    const ValueRecord v = c.binary ? Run({SignedConstant(kMostNegative), SignedConstant(~0ull), Op(c.op), Op(StepStackValue)})
                                   : Run({SignedConstant(kMostNegative), Op(c.op), Op(StepStackValue)});
    ASSERT_TRUE(HasValue(v)) << c.op;
    EXPECT_EQ(c.expected, Bits(v)) << c.op;
  }
  // Away from the edge they are C's.
  EXPECT_EQ(static_cast<u64>(-3), Bits(Run({SignedConstant(7), SignedConstant(static_cast<u64>(-2)), Op(StepDiv), Op(StepStackValue)})));
  EXPECT_EQ(1u, Bits(Run({SignedConstant(7), SignedConstant(static_cast<u64>(-2)), Op(StepMod), Op(StepStackValue)})));
  EXPECT_EQ(5u, Bits(Run({SignedConstant(static_cast<u64>(-5)), Op(StepAbs), Op(StepStackValue)})));
}

}  // namespace
