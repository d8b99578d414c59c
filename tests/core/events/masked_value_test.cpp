// Data operands with don't-care digits, both ways.
#include <gtest/gtest.h>

#include "core/runtime/parse.h"
#include "core/events/masked_value.h"

namespace {

// A don't-care digit reads as zero in the value and clears its bits in the mask: X in 12X4 clears
// a whole nibble, X in @10X1 only bit 1.
TEST(MaskedValue, ParsesHexAndBinaryOperandsWithDontCareDigits) {
  const struct {
    const char* text;
    u32 value, mask;
    const char* rest;  // what stays at ParsePointer
  } cases[] = {
      {"12X4", 0x1204, 0xFFFFFF0F, ""},
      {"12x4,/B", 0x1204, 0xFFFFFF0F, ",/B"},
      {"@10X1", 0x9, 0xFFFFFFFD, ""},
      {"@1x1 ", 0x5, 0xFFFFFFFD, " "},
      {"ff", 0xFF, 0xFFFFFFFF, ""},
      {"XXXXXXXX", 0, 0, ""},
      {"5", 5, 0xFFFFFFFF, ""},
      {"@X", 0, 0xFFFFFFFE, ""},
      {"1234ABCD", 0x1234ABCD, 0xFFFFFFFF, ""},
  };
  for (const auto& c : cases) {
    ParsePointer = c.text;
    ErrorWord = 0;
    u32 mask = 0;
    EXPECT_EQ(c.value, ParseMaskedValue(&mask)) << c.text;
    EXPECT_EQ(c.mask, mask) << c.text;
    EXPECT_EQ(0, ErrorWord) << c.text;
    EXPECT_STREQ(c.rest, ParsePointer) << c.text;
  }
}

// Nine hex digits are refused because they need more than 32 bits. Only the error is checked, not
// the value or mask left behind.
TEST(MaskedValue, RefusesWhatIsNoValue) {
  const char* const bad[] = {"", ",5", "@102", "@", "123456789", "@" "11111111111111111111111111111111" "1",
                             "zz", "1X+"};
  for (const char* text : bad) {
    ParsePointer = text;
    ErrorWord = 0;
    u32 mask = 0;
    ParseMaskedValue(&mask);
    EXPECT_NE(0, ErrorWord) << text;
  }
  // The last refused text leaves the shared ErrorWord set, so it is cleared for whatever runs
  // next.
  ErrorWord = 0;
}

TEST(MaskedValue, BitPatternOnlyMasksBinary) {
  ParsePointer = "@1X0";
  u16 mask = 0;
  EXPECT_EQ(4u, ParseBitPattern(&mask));
  EXPECT_EQ(0xFFFD, mask);
  ParsePointer = "1F";
  ErrorWord = 0;
  // The mask still holds FFFD from the binary case, so FFFF below shows that a hex operand
  // rewrites it.
  EXPECT_EQ(0x1Fu, ParseBitPattern(&mask));
  EXPECT_EQ(0xFFFF, mask);
}

TEST(MaskedValue, FormatsHexWhereWholeNibblesAreMaskedElseBinary) {
  const struct {
    u32 value, mask;
    // Counts hex digits, so binary output has four places for each: mask FFFFFFFD splits a nibble,
    // and two digits give @000010X1.
    int digits;
    const char* text;
  } cases[] = {
      {0x1204, 0xFFFFFF0F, 4, "12X4"},
      {0xAB, 0xFF, 2, "ab"},
      {0x00, 0x00, 2, "XX"},
      {0x9, 0xFFFFFFFD, 1, "@10X1"},
      {0x9, 0xFFFFFFFD, 2, "@000010X1"},
      {0x12345678, 0xFFFFFFFF, 8, "12345678"},
      {0x5, 0xF, 12, "XXXXXXX5"},  // at most eight digits
  };
  for (const auto& c : cases) {
    char text[64];
    FormatMaskedValue(text, sizeof text, c.value, c.mask, c.digits);
    EXPECT_STREQ(c.text, text);
  }
  // Four bytes leave room for three characters and the terminator.
  char small[4];
  FormatMaskedValue(small, sizeof small, 0x12345678, 0xFFFFFFFF, 8);
  EXPECT_STREQ("123", small);  // cut to the buffer
}

}  // namespace
