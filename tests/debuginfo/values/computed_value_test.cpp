// Values that a computed place's program gives: its arithmetic on 8-byte
// signed entries at the edges of their range, and on IEEE single and
// double entries as C computes them.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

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
// Typed constants and conversions of the base types int, float and double.
ComputedStep WordConstant(u32 value) { return ComputedStep{StepConstant, 0, 0, 0, value, 0}; }
ComputedStep IntConstant(i32 value) { return ComputedStep{StepConstant, 4, kStepSigned, 0, static_cast<u32>(value), 0}; }
ComputedStep FloatConstant(float value) {
  return ComputedStep{StepConstant, 4, kStepFloat, 0, std::bit_cast<u32>(value), 0};
}
ComputedStep DoubleConstant(double value) {
  const u64 bits = std::bit_cast<u64>(value);
  return ComputedStep{StepConstant, 8, kStepFloat, 0, static_cast<u32>(bits), static_cast<u32>(bits >> 32)};
}
ComputedStep ToInt() { return ComputedStep{StepConvert, 4, kStepSigned, 0, 0, 0}; }
ComputedStep ToFloat() { return ComputedStep{StepConvert, 4, kStepFloat, 0, 0, 0}; }
ComputedStep ToDouble() { return ComputedStep{StepConvert, 8, kStepFloat, 0, 0, 0}; }
ComputedStep AsFloat() { return ComputedStep{StepReinterpret, 4, kStepFloat, 0, 0, 0}; }

class ComputedValue : public ::testing::Test {
 protected:
  void TearDown() override { ResetDebugInfoStore(); }
  // The long long the program leaves as its value.
  static ValueRecord Run(std::initializer_list<ComputedStep> steps, TypeId type = BasicTypeMark | NibbleLongLong) {
    ResetDebugInfoStore();
    ScopeRecord r{};
    r.kind = ScopeComputed;
    r.type = type;
    r.location = StoreComputedProgram(steps.begin(), static_cast<u32>(steps.size()));
    ValueRecord v{};
    v.type = type;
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

// Typed operations on floating-point base types are C's on IEEE single
// and double: conversions to and from the integers (toward 0, one rounding,
// NaN to 0), arithmetic in the entries' own precision (16777216f + 1f stays
// 16777216f), comparisons (NaN is unordered) and the sign changes of neg
// and abs. An operation C has not for them, or two entries of different
// types, gives no value.
TEST_F(ComputedValue, FloatingPointEntriesComputeAsC) {
  constexpr TypeId kDouble = BasicTypeMark | NibbleDouble, kFloat = BasicTypeMark | NibbleFloat;
  constexpr TypeId kInt = BasicTypeMark | NibbleInt;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* what;
    std::initializer_list<ComputedStep> steps;
    TypeId type;
    bool hasValue;
    u64 bits;
  } cases[] = {
      {"int to double", {IntConstant(-1234), ToDouble(), Op(StepStackValue)}, kDouble, true, std::bit_cast<u64>(-1234.0)},
      {"float to double", {FloatConstant(-1234.5678f), ToDouble(), Op(StepStackValue)}, kDouble, true,
       std::bit_cast<u64>(-1234.5677490234375)},
      {"double to float", {DoubleConstant(0.1), ToFloat(), Op(StepStackValue)}, kFloat, true, std::bit_cast<u32>(0.1f)},
      {"double to int, toward 0", {DoubleConstant(-2.75), ToInt(), Op(StepStackValue)}, kInt, true, 0xFFFFFFFEu},
      {"NaN to int", {DoubleConstant(nan), ToInt(), Op(StepStackValue)}, kInt, true, 0},
      {"beyond int's range", {DoubleConstant(1e30), ToInt(), Op(StepStackValue)}, kInt, true, 0xFFFFFFFFu},
      {"a word's bits as a float", {WordConstant(0x3FC00000), AsFloat(), ToDouble(), Op(StepStackValue)}, kDouble, true,
       std::bit_cast<u64>(1.5)},
      {"single precision", {FloatConstant(16777216.0f), FloatConstant(1.0f), Op(StepPlus), Op(StepStackValue)}, kFloat,
       true, std::bit_cast<u32>(16777216.0f)},
      {"double product", {DoubleConstant(2.5), DoubleConstant(-4), Op(StepMul), Op(StepStackValue)}, kDouble, true,
       std::bit_cast<u64>(-10.0)},
      {"division by 0", {DoubleConstant(1), DoubleConstant(0), Op(StepDiv), Op(StepStackValue)}, kDouble, true,
       std::bit_cast<u64>(std::numeric_limits<double>::infinity())},
      {"less", {DoubleConstant(1.5), DoubleConstant(2.5), Op(StepLt), Op(StepStackValue)}, kInt, true, 1},
      {"NaN is not equal to itself", {DoubleConstant(nan), Op(StepDup), Op(StepNe), Op(StepStackValue)}, kInt, true, 1},
      {"NaN is not less", {DoubleConstant(nan), DoubleConstant(1), Op(StepLt), Op(StepStackValue)}, kInt, true, 0},
      {"neg", {DoubleConstant(2.5), Op(StepNeg), Op(StepStackValue)}, kDouble, true, std::bit_cast<u64>(-2.5)},
      {"abs", {FloatConstant(-0.5f), Op(StepAbs), Op(StepStackValue)}, kFloat, true, std::bit_cast<u32>(0.5f)},
      {"float beside double", {FloatConstant(1), DoubleConstant(1), Op(StepPlus), Op(StepStackValue)}, kDouble, false, 0},
      {"float beside int", {FloatConstant(1), IntConstant(1), Op(StepPlus), Op(StepStackValue)}, kFloat, false, 0},
      {"remainder", {DoubleConstant(7), DoubleConstant(2), Op(StepMod), Op(StepStackValue)}, kDouble, false, 0},
      {"complement", {DoubleConstant(7), Op(StepNot), Op(StepStackValue)}, kDouble, false, 0},
  };
  for (const auto& c : cases) {
    const ValueRecord v = Run(c.steps, c.type);
    ASSERT_EQ(c.hasValue, HasValue(v)) << c.what;
    if (c.hasValue) {
      EXPECT_EQ(c.bits, Bits(v)) << c.what;
    }
  }
}

}  // namespace
