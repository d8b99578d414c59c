// The bounded DWARF reader: LEB128 values at their limits, over-long and
// truncated encodings, strings without terminator.
#include <gtest/gtest.h>

#include <vector>

#include "debuginfo/loaders/dwarf_cursor.h"

namespace {
struct LebCase {
  std::vector<u8> bytes;
  bool isSigned;
  u32 expected;
  bool bad;
  u32 consumed;
};

TEST(DwarfCursor, Leb128ValuesAndMalformedEncodings) {
  const LebCase cases[] = {
      {{0x02}, false, 2, false, 1},
      {{0x7F}, false, 127, false, 1},
      {{0x80, 0x01}, false, 128, false, 2},
      {{0xE5, 0x8E, 0x26}, false, 624485, false, 3},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, false, 0xFFFFFFFF, false, 5},
      {{0x7F}, true, 0xFFFFFFFF, false, 1},                  // -1
      {{0x80, 0x7F}, true, static_cast<u32>(-128), false, 2},
      {{0x3F}, true, 63, false, 1},
      {{0x40}, true, static_cast<u32>(-64), false, 1},
      // Padded but valid: ten bytes with the last one ending it.
      {{0x81, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00}, false, 1, false, 10},
      // Eleven bytes: over-long.
      {{0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00}, false, 0, true, 0},
      // Ten bytes whose last one carries bits above 64.
      {{0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x7F}, false, 0, true, 0},
      // The section ends inside the value.
      {{0x80, 0x80}, false, 0, true, 0},
      {{}, true, 0, true, 0},
  };
  for (const LebCase& k : cases) {
    DwarfCursor c = MakeDwarfCursor(k.bytes.data(), static_cast<u32>(k.bytes.size()));
    const u32 v = k.isSigned ? static_cast<u32>(ReadSleb128(c)) : ReadUleb128(c);
    EXPECT_EQ(c.bad, k.bad) << k.bytes.size();
    if (!k.bad) {
      EXPECT_EQ(v, k.expected);
      EXPECT_EQ(c.pos, k.consumed);
    }
    EXPECT_EQ(DwarfBytesLeft(c), k.bad ? 0u : static_cast<u32>(k.bytes.size()) - k.consumed);
  }
}

TEST(DwarfCursor, FixedValuesStringsAndBlocksStayInsideTheSection) {
  const u8 data[] = {0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 'a', 'b', 0, 'c', 'd'};
  DwarfCursor c = MakeDwarfCursor(data, sizeof data);
  EXPECT_EQ(ReadDwarfU16(c), 0x1234u);
  EXPECT_EQ(ReadDwarfU32(c), 0x12345678u);
  EXPECT_STREQ(ReadDwarfString(c), "ab");
  EXPECT_FALSE(c.bad);
  EXPECT_EQ(ReadDwarfString(c), nullptr);  // "cd" has no terminator
  EXPECT_TRUE(c.bad);
  EXPECT_EQ(ReadDwarfU8(c), 0u);  // a bad cursor reads nothing more

  DwarfCursor b = MakeDwarfCursor(data, sizeof data, 8);
  EXPECT_EQ(TakeDwarfBytes(b, 0xFFFFFFF0u), nullptr);  // a huge block length
  EXPECT_TRUE(b.bad);
  DwarfCursor past = MakeDwarfCursor(data, sizeof data, sizeof data + 1);
  EXPECT_TRUE(past.bad);
}
}  // namespace
