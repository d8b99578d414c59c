// The put formats of value fields go through our own formatter: one integer
// conversion and literal text; nothing a file writes reaches printf.
#include <gtest/gtest.h>

#include <string>

#include "iowindow/db/io_put_format.h"
#include "iowindow/db/io_reader.h"

namespace {

// Checks both halves of the put format's way: the conversion from the form written in a file to
// the stored form, and the formatting of a value with a stored form. The formatter replaces the
// first conversion it accepts and copies the rest as plain text, so a bad format shows itself
// instead of failing.
TEST(IoPutFormat, OneIntegerConversionAndLiteralText) {
  struct Case {
    const char* format;
    u32 value;
    const char* shown;
  };
  // A width of 32 is accepted while 50 is copied out unchanged. The "hh" in "%hhx" does not
  // shorten the value: 0x1234 still shows as 1234.
  const Case cases[] = {
      {"%lX", 0xBEEF, "BEEF"},          {"%08lX", 0x1F, "0000001F"},     {"%ld", 0xFFFFFFFF, "-1"},
      {"%lu", 0xFFFFFFFF, "4294967295"}, {"%lo", 8, "10"},               {"%5ld|", 42, "   42|"},
      {"%-5ld|", 42, "42   |"},        {"%+ld", 7, "+7"},               {"%#lx", 255, "0xff"},
      {"ANI%ld", 3, "ANI3"},           {"100%%: %ld", 5, "100%: 5"},     {"no conversion", 1, "no conversion"},
      {"%ld and %ld", 1, "1 and %ld"},  {"%s", 0x41414141, "%s"},        {"%n%ld", 9, "%n9"},
      {"%999ld", 1, "%999ld"},          {"%50ld", 1, "%50ld"},           {"%32ld", 1, "                               1"},
      {"%", 1, "%"},                    {"%l", 1, "%l"},                 {"%hhx", 0x1234, "1234"},
      {"%.3ld", 1, "%.3ld"},            {"%*ld", 1, "%*ld"},             {"%ld%", 2, "2%"},
  };
  for (const Case& c : cases) {
    char out[64];
    IoFormatPutValue(c.format, c.value, out, sizeof out);
    EXPECT_STREQ(out, c.shown) << c.format;
  }
  // the output is cut at its buffer
  char small[4];
  // Four bytes hold three digits and the zero byte.
  IoFormatPutValue("%08lX", 0x12345678, small, sizeof small);
  EXPECT_STREQ(small, "123");
  // A null format gives an empty text.
  IoFormatPutValue(nullptr, 1, small, sizeof small);
  EXPECT_STREQ(small, "");
}

// Storing puts an "l" into the first conversion and makes its "x" a capital. Later ones stay as
// written, so "%4x%d" becomes "%4lX%d".
TEST(IoPutFormat, StoredFormsOfAFilesPutFormats) {
  struct Case {
    const char* written;
    const char* stored;
  };
  const Case cases[] = {{"%x", "%lX"}, {"%08x", "%08lX"}, {"%d", "%ld"}, {"ANI%d", "ANI%ld"},
                        {"text", "text"}, {"%", "%l"}, {"%4x%d", "%4lX%d"}};
  for (const Case& c : cases) {
    char out[140];
    IoConvertPutFormat(c.written, out, sizeof out);
    EXPECT_STREQ(out, c.stored) << c.written;
  }
}

}  // namespace
