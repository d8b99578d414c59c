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
      // Ten bytes are read whatever their last one carries above bit 63
      // (a signed number's sign, read here as unsigned by a skipper).
      {{0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x7F}, false, 0, false, 10},
      {{0x85, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x7F}, true, 5, false, 10},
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

// Every 64-bit number is read whole: the signed ones below -2^62 and above
// 2^62 - 1 take ten bytes (GCC's DW_AT_const_value of a long long, a
// DW_OP_consts), as does an unsigned one of 64 bits; what follows them is
// read from where they end.
TEST(DwarfCursor, TenByteNumbersAreReadWhole) {
  const struct {
    std::vector<u8> bytes;
    bool isSigned;
    u64 expected;
  } cases[] = {
      {{0x81, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x7F}, true, 0x8000000000000001ull},  // -0x7FFF...F
      {{0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x7F}, true, 0x8000000000000000ull},  // -2^63
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xBF, 0x7F}, true, 0xBFFFFFFFFFFFFFFFull},  // -2^62 - 1
      {{0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0xC0, 0x00}, true, 0x4000000000000000ull},  // 2^62
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}, true, 0x7FFFFFFFFFFFFFFFull},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}, false, ~0ull},
  };
  for (const auto& k : cases) {
    std::vector<u8> bytes = k.bytes;
    bytes.push_back(0x2A);  // the next value
    DwarfCursor wide = MakeDwarfCursor(bytes.data(), static_cast<u32>(bytes.size()));
    const u64 v = k.isSigned ? static_cast<u64>(ReadSleb128Wide(wide)) : ReadUleb128Wide(wide);
    ASSERT_FALSE(wide.bad) << std::hex << k.expected;
    EXPECT_EQ(k.expected, v);
    EXPECT_EQ(0x2Au, ReadUleb128(wide));
    // The 32-bit readers keep the low word and stop at the same byte.
    DwarfCursor narrow = MakeDwarfCursor(bytes.data(), static_cast<u32>(bytes.size()));
    const u32 low = k.isSigned ? static_cast<u32>(ReadSleb128(narrow)) : ReadUleb128(narrow);
    ASSERT_FALSE(narrow.bad) << std::hex << k.expected;
    EXPECT_EQ(static_cast<u32>(k.expected), low);
    EXPECT_EQ(10u, narrow.pos);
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
