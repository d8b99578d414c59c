// The core's formatter: conversions, padding and its bounds.
#include <gtest/gtest.h>

#include <string>

#include "core/console/format_text.h"

namespace {

// One row of the tables below: the format, its arguments and the exact text expected. Both tables
// run through the same test.
struct FormatCase {
  const char* format;
  std::vector<FormatArg> args;
  const char* expected;
};

// Formats into a buffer eight bytes longer than the size it passes on, filled with '#'. The
// returned length leaves out the closing zero, so buffer[n] must be that zero, and buffer[size]
// must still be '#'. Every case that goes through here gets both checks.
std::string Format(const char* format, const std::vector<FormatArg>& args, u32 size = 256) {
  std::vector<char> buffer(size + 8, '#');
  u32 n = FormatTextArgs(buffer.data(), size, format, args.data(), static_cast<u32>(args.size()));
  EXPECT_EQ(0, buffer[n]);
  EXPECT_EQ('#', buffer[size]);  // nothing written beyond the buffer
  return std::string(buffer.data(), n);
}

class Formatter : public ::testing::TestWithParam<FormatCase> {};

TEST_P(Formatter, Converts) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(c.expected, Format(c.format, c.args));
}

// Rows that differ from what one might expect: hexadecimal digits come out in capitals even for
// "%x", and an unknown conversion such as "%q" yields its letter. With "%06d" the sign stands
// before the zeros and counts in the width, giving "-00042". 0x80000000 has no positive i32
// counterpart, so it tests the negative branch. Double-byte text passes through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Table, Formatter,
    ::testing::Values(FormatCase{"%5d", {42}, "   42"}, FormatCase{"%-5d|", {42}, "42   |"},
                      FormatCase{"%05x", {255}, "000FF"}, FormatCase{"%.3s", {"abcdef"}, "abc"},
                      FormatCase{"%d", {static_cast<i32>(0x80000000)}, "-2147483648"},
                      FormatCase{"%d %u", {-1, -1}, "-1 4294967295"}, FormatCase{"%x %X", {0xabcdef, 0xabcdef}, "ABCDEF ABCDEF"},
                      FormatCase{"%o", {8}, "10"}, FormatCase{"%o", {0xFFFFFFFFu}, "37777777777"},
                      FormatCase{"%08lX ", {0x1234}, "00001234 "}, FormatCase{"%c%c", {'o', 'k'}, "ok"},
                      FormatCase{"100%%", {}, "100%"}, FormatCase{"%q", {}, "q"},
                      FormatCase{"%*d", {4, 7}, "   7"}, FormatCase{"%.*s", {2, "xyz"}, "xy"},
                      FormatCase{"%-6s|", {"ab"}, "ab    |"}, FormatCase{"%06d", {-42}, "-00042"},
                      FormatCase{"%s", {"\x93\xfa\x96\x7b"}, "\x93\xfa\x96\x7b"}));

// Faults of a plain C formatter that this one must not have.
INSTANTIATE_TEST_SUITE_P(
    Bounds, Formatter,
    ::testing::Values(FormatCase{"50%", {}, "50%"},             // escape at the end
                      FormatCase{"%-05", {}, ""},               // the format ends inside an escape
                      FormatCase{"%d %d %s|", {7}, "7 0 |"},    // missing arguments read as 0 and ""
                      FormatCase{"%s", {static_cast<const char*>(nullptr)}, ""}));

TEST(FormatterBounds, WidthIsBoundedAndOutputStopsAtTheBufferEnd) {
  // The width is too large for 32 bits and is held to 1024. The buffer of 4000 is there so that
  // this limit, and not the buffer end, decides the length.
  std::string s = Format("%99999999999d", {1}, 4000);
  EXPECT_EQ(1024u, s.size());
  // The size includes the closing zero: 4 bytes hold three characters, and 1 byte holds none.
  EXPECT_EQ("abc", Format("abcdef", {}, 4));
  EXPECT_EQ("", Format("abc", {}, 1));
  char one = '#';
  // With size 0 there is no room even for the closing zero, so the byte must stay as it was.
  EXPECT_EQ(0u, FormatText(&one, 0, "abc"));
  EXPECT_EQ('#', one);
}

TEST(FormatterBounds, TemplateFormsPackTheirArguments) {
  char buffer[32];
  EXPECT_EQ(7u, FormatText(buffer, sizeof buffer, "%s=%04x", "ab", 0x1f));
  EXPECT_STREQ("ab=001F", buffer);
  // The second "%d" finds no argument and reads 0, as with the array form.
  EXPECT_EQ(4u, FormatText(buffer, sizeof buffer, "%d|%d|", 5));
  EXPECT_STREQ("5|0|", buffer);
}

// "&" mode: the escape is '&' and "s" reads target memory through the hook.
class AmpersandMode : public ::testing::Test {
 protected:
  // The escape mode and the memory reader are globals. Both are put back in TearDown, since with
  // the mode left on, later tests would see their '%' treated as plain text.
  void SetUp() override {
    FormatEscapeAmpersand = 1;
    saved = FormatTargetByteReader;
  }
  void TearDown() override {
    FormatEscapeAmpersand = 0;
    FormatTargetByteReader = saved;
  }
  // The reader found at SetUp. It takes a target address, stores one byte and returns false where
  // it cannot read.
  bool (*saved)(u32, u8*);
};

TEST_F(AmpersandMode, ReadsTheTextFromTargetMemory) {
  // The lambda captures nothing, which is what lets it convert to the plain function pointer; its
  // text therefore has to be static.
  FormatTargetByteReader = [](u32 address, u8* out) {
    static const char text[] = "hello";
    // 0x105 is the terminating zero of "hello", so the text ends inside readable memory. Starting
    // at 0x102 skips two letters and gives "llo".
    if (address < 0x100 || address > 0x105) return false;
    *out = static_cast<u8>(text[address - 0x100]);
    return true;
  };
  EXPECT_EQ("[hello] 5 %d", Format("[&s] &d %d", {0x100, 5}));
  EXPECT_EQ("he", Format("&.2s", {0x100}));
  EXPECT_EQ("llo", Format("&s", {0x102}));
  EXPECT_EQ("", Format("&s", {0x200}));  // unreadable memory: nothing
}

TEST_F(AmpersandMode, TextWithoutTerminatorIsBounded) {
  // This reader never delivers a zero, so the formatter has to stop by its own limit. The buffer
  // of 4000 is larger than that limit.
  FormatTargetByteReader = [](u32, u8* out) {
    *out = 'x';
    return true;
  };
  EXPECT_EQ(FormatTargetTextLimit, Format("&s", {0}, 4000).size());
}

TEST_F(AmpersandMode, UntilTargetMemoryExistsReadsFail) {
  FormatTargetByteReader = saved;
  EXPECT_EQ("<>", Format("<&s>", {0x1000}));
}

}  // namespace
