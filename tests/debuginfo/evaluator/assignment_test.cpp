// Assignments of "VAL": '=', the compound forms, "++" and "--" written to
// target memory of each width, to bit fields, registers and floats.
#include <gtest/gtest.h>

#include <string>

#include "core/target/float_text.h"
#include "tests/debuginfo/evaluator/evaluator_fixture.h"

namespace {
using namespace evaltest;

// Evaluates assignment texts against a program in simulated memory and checks two things
// separately: the value the expression yields and what the target then holds. Assign() passes the
// text to Typed() with the expected error code, 0 for success or 1 for a refusal, and returns the
// value. The steps within a test share target memory, so later expectations often build on what
// earlier assignments left there, and their order matters.
class Assignments : public TypedProgram {
 protected:
  u32 Assign(const std::string& text, i16 expectedError = 0) {
    ValueRecord v{};
    EXPECT_EQ(expectedError, Typed(text, &v, 1)) << text;
    return v.value;
  }
};

TEST_F(Assignments, EachWidthIsWrittenAndReadBack) {
  // The cases run in order on the same memory: "ucount = counter" yields 0xFFFFFFFE because the
  // second case stored -2. The value is the stored part extended by its sign, so small = 0x8000
  // stores 0x8000 but yields 0xFFFF8000, while 0x12345 is cut to 0x2345.
  const struct {
    const char* text;
    u32 value;      // the expression's value
    u32 address;
    u32 size;
    u32 stored;
  } cases[] = {
      {"counter = 5", 5, kCounter, 4, 5},
      {"counter = -2", 0xFFFFFFFE, kCounter, 4, 0xFFFFFFFE},
      {"letter = 0x1FF", 0xFFFFFFFF, kLetter, 1, 0xFF},  // a char keeps a signed byte
      {"letter = 'z'", 'z', kLetter, 1, 'z'},
      {"small = 0x12345", 0x2345, kSmall, 2, 0x2345},
      {"small = 0x8000", 0xFFFF8000, kSmall, 2, 0x8000},
      {"flag = 0", 0, kFlag, 1, 0},
      {"ucount = counter", 0xFFFFFFFE, kUCount, 4, 0xFFFFFFFE},
      {"table[2] = 99", 99, kTable + 8, 4, 99},
      {"points[2].y = -1", 0xFFFFFFFF, kPoints + 20, 4, 0xFFFFFFFF},
      {"cursor->x = 44", 44, kPoints + 8, 4, 44},
      {"line.to.y = 7", 7, kLine + 12, 4, 7},
      {"*text = 'H'", 'H', kTextData, 1, 'H'},
      {"color = 1", 0, kColor, 4, 2},                 // an enumeration is not assignable
      {"cursor = &points[0]", kPoints, kCursor, 4, kPoints},
      {"*(int *)0xFF8090 = 0x12345678", 0x12345678, 0xFF8090, 4, 0x12345678},
  };
  for (const auto& c : cases) {
    // The refused case still goes through the memory check below, which expects the enumeration to
    // keep its 2.
    const bool refused = std::string(c.text) == "color = 1";
    const u32 value = Assign(c.text, refused ? 1 : 0);
    if (!refused) {
      EXPECT_EQ(c.value, value) << c.text;
    }
    const std::vector<u8> bytes = Bytes(c.address, c.size);
    u32 stored = 0;
    // The target is little-endian: the bytes 45 and 23 of small combine to 0x2345.
    for (u32 i = 0; i < c.size; ++i) stored |= static_cast<u32>(bytes[i]) << (8 * i);
    EXPECT_EQ(c.stored, stored) << c.text;
  }
}

TEST_F(Assignments, CompoundFormsIncrementsAndTheirValues) {
  // The known start value carries through the whole chain, each line working on the result of the
  // one before. The postfix forms yield the old value, so "counter--" gives 12 while memory
  // already holds 11.
  LoadWord(kCounter, 10);
  EXPECT_EQ(10u, Assign("counter++"));
  EXPECT_EQ(11u, Word(kCounter));
  EXPECT_EQ(12u, Assign("++counter"));
  EXPECT_EQ(12u, Assign("counter--"));
  EXPECT_EQ(10u, Assign("--counter"));
  EXPECT_EQ(15u, Assign("counter += 5"));
  EXPECT_EQ(12u, Assign("counter -= 3"));
  EXPECT_EQ(36u, Assign("counter *= 3"));
  EXPECT_EQ(9u, Assign("counter /= 4"));
  EXPECT_EQ(1u, Assign("counter %= 4"));
  EXPECT_EQ(16u, Assign("counter <<= 4"));
  EXPECT_EQ(4u, Assign("counter >>= 2"));
  EXPECT_EQ(6u, Assign("counter |= 2"));
  EXPECT_EQ(2u, Assign("counter &= 3"));
  EXPECT_EQ(3u, Assign("counter ^= 1"));
  EXPECT_EQ(3u, Word(kCounter));
  // Right-associative assignment chains write both.
  EXPECT_EQ(7u, Assign("ucount = counter = 7"));
  EXPECT_EQ(7u, Word(kUCount));
  EXPECT_EQ(7u, Word(kCounter));
  // Pointers step by their element size.
  EXPECT_EQ(kPoints + 8, Assign("cursor++"));
  // An element has 8 bytes: "cursor++" yields the old address and stores one 8 higher, and "cursor
  // -= 2" then goes back 16 to the first element.
  EXPECT_EQ(kPoints + 16, Word(kCursor));
  EXPECT_EQ(kPoints, Assign("cursor -= 2"));
  EXPECT_EQ(kPoints, Word(kCursor));
  // The increments of a char wrap in its byte.
  Load(kLetter, {0x7F});
  // 0x7F + 1 is stored as the byte 0x80 and yields that byte with its sign extended.
  EXPECT_EQ(0xFFFFFF80u, Assign("++letter"));
  EXPECT_EQ(0x80u, Bytes(kLetter, 1)[0]);
}

TEST_F(Assignments, WhatCannotBeAssigned) {
  Assign("5 = 3", 1);
  Assign("origin = 1", 1);
  Assign("table = 1", 1);
  Assign("counter + 1 = 2", 1);
  Assign("table[1] = origin", 1);
  Assign("&counter = 1", 1);
  Assign("counter = ", 1);
  Assign("(counter + 1)++", 1);
  // None of the refused texts may write anything, not even those that name counter on the left.
  EXPECT_EQ(0xFFFFFFFFu, Word(kCounter));
}

TEST_F(Assignments, BitFieldsChangeOnlyTheirBits) {
  // The whole word is kept so that the first check also covers the bits outside the field. Field a
  // takes bits 0 to 2, b bits 3 to 6 and c bits 7 to 11.
  const u32 before = Word(kBits);
  EXPECT_EQ(6u, Assign("bits.a = 6"));
  EXPECT_EQ((before & ~7u) | 6u, Word(kBits));
  EXPECT_EQ(3u, Assign("bits.b = 3"));
  EXPECT_EQ(3u, (Word(kBits) >> 3) & 0xF);
  EXPECT_EQ(0x1Fu, Assign("bits.c = 0xFF"));  // masked to its 5 bits
  EXPECT_EQ(0x1Fu, (Word(kBits) >> 7) & 0x1F);
  // Writing b and c must leave the 6 in a untouched.
  EXPECT_EQ(6u, Word(kBits) & 7);
  ValueRecord v{};
  ASSERT_EQ(0, Typed("bits.b", &v));
  EXPECT_EQ(3u, v.value);
}

TEST_F(Assignments, RegistersAndFloats) {
  EXPECT_EQ(7u, Assign("_R6 = 7"));
  EXPECT_EQ(7u, RegisterFile.r[6]);
  EXPECT_EQ(9u, Assign("_R6 += 2"));
  EXPECT_EQ(9u, RegisterFile.r[6]);
  EXPECT_EQ(0x200u, Assign("_PC = 0x200"));
  EXPECT_EQ(0x200u, ProgramCounter);
  Assign("ratio = 1.5");
  // This is the single-precision pattern of 1.5: the literal is stored as a float, not as an
  // integer.
  EXPECT_EQ(0x3FC00000u, Word(kRatio));
  Assign("ratio = -2.25e0");
  EXPECT_EQ(DoubleToFloat(-2.25), Word(kRatio));
  Assign("ratio = counter", 1);  // only a float or double variable, or a literal
  // The refusal also works the other way: an int does not take a floating literal.
  Assign("counter = 1.5", 1);
}

TEST_F(Assignments, AWriteThatDoesNotReadBackAbandonsTheCommand) {
  // Mapped memory where the simulated chip has nothing does not read back.
  EXPECT_EQ(memtest::kVerify, Run("VAL *(int *)0x100000 = 1"));
}

}  // namespace
