// String and block helpers whose exact results other code relies on.
#include <gtest/gtest.h>

#include <cstring>

#include "core/runtime/string_helpers.h"
#include "core/console/text_screen.h"

namespace {

// Checks the string, block, screen cell and segmented address helpers on small buffers, pinning
// down return values, cut-off points and argument order.
TEST(StringHelpers, CopiesReportWhatTheyCopied) {
  char buffer[8];
  EXPECT_EQ(4u, StrCopyLen(buffer, "abc"));
  EXPECT_EQ(7u, StrCopyBounded(buffer, sizeof buffer, "0123456789"));
  EXPECT_STREQ("0123456", buffer);
  EXPECT_EQ(0u, StrCopyBounded(buffer, sizeof buffer, nullptr));
  StrCopyBounded(buffer, sizeof buffer, "ab");
  // Returns the length of the whole result: 2 already there plus the 5 that fit before the
  // terminator.
  EXPECT_EQ(7u, StrAppendBounded(buffer, sizeof buffer, "cdefghij"));
  EXPECT_STREQ("abcdefg", buffer);
}

TEST(StringHelpers, ComparisonsTakeBytesSignedUnsignedOrCaseless) {
  EXPECT_EQ(0, StrCompare("abc", "abc"));
  EXPECT_LT(StrCompare("\x90", "a"), 0);          // signed: 0x90 is negative
  EXPECT_GT(StrCompareUnsigned("\x90", "a"), 0);  // unsigned: above 'a'
  EXPECT_EQ(0, StrCompareNoCase("Main", "mAIN"));
  // Case is ignored only for finding the difference; the result is 97 - 67 = 30, where folded
  // letters would give -2.
  EXPECT_EQ('a' - 'C', StrCompareNoCase("xa", "xC"));  // the bytes as they stand
  EXPECT_NE(0, StrCompareNoCase("ab", "abc"));
}

TEST(StringHelpers, MoveBlockHandlesOverlapBothWays) {
  char up[] = "abcdef";
  // The source comes first, then the destination.
  MoveBlock(up, up + 1, 5);
  EXPECT_STREQ("aabcde", up);
  char down[] = "abcdef";
  MoveBlock(down + 1, down, 5);
  EXPECT_STREQ("bcdeff", down);
}

TEST(StringHelpers, CellHelpers) {
  ScreenCell cells[4] = {};
  FillCells(cells, 4, 0x0720);
  EXPECT_EQ(' ', cells[3].character);
  EXPECT_EQ(7, cells[3].attribute);
  SpreadToCells("wxyz", cells, 3);
  // Starts at byte 1, the attribute, and steps by whole cells, so the characters stay.
  FillCellBytes(1, cells, 2, 0x70);
  char text[5] = {};
  GatherFromCells(cells, text, 4);
  EXPECT_STREQ("wxy ", text);
  EXPECT_EQ(0x70, cells[1].attribute);
  EXPECT_EQ(7, cells[2].attribute);
}

TEST(StringHelpers, SegmentedAddresses) {
  // Offset first, then segment: 0x1234 * 16 + 0x10 = 0x12350.
  EXPECT_EQ(0x12350u, LinearAddress20(0x0010, 0x1234));
  EXPECT_EQ(0x0FFEFu, LinearAddress20(0xFFFF, 0xFFFF));  // wraps at 20 bits
  EXPECT_EQ(0, CompareSegmented(0x00010000, 0x00000010));  // 1:0 and 0:10 are the same byte
  EXPECT_EQ(1, CompareSegmented(0x00010001, 0x00000010));
  EXPECT_EQ(-1, CompareSegmented(0x00000000, 0x00000001));
  EXPECT_EQ(0xDEADu, SameAddress(0xDEAD));
}

}  // namespace
