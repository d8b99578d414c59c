// Parsing primitives at ParsePointer.
#include <gtest/gtest.h>

#include <string>

#include "core/runtime/parse.h"

namespace {

// Checks the parsers that read command text at the global ParsePointer and move it past what they
// accept. A test sets the pointer, runs a parser and compares the value, ErrorWord and the text
// left over. ErrorWord and DisplayRadix are shared by the parsers, and a set error makes them
// stop, so the fixture resets both before and after each test.
class Parse : public ::testing::Test {
 protected:
  void SetUp() override {
    ErrorWord = 0;
    DisplayRadix = 16;
  }
  void TearDown() override {
    ErrorWord = 0;
    DisplayRadix = 16;
  }
};

struct OperandCase {
  const char* text;
  u32 value;
  // The expected ErrorWord; in the rows with an error the value is 0.
  int error;
  const char* rest;  // what is left at ParsePointer
};

// Parse already derives from Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class Operands : public Parse, public ::testing::WithParamInterface<OperandCase> {};

TEST_P(Operands, ScanTheNextOperand) {
  const OperandCase& c = GetParam();
  // The text lies in read-only memory: the scanner must not write into it.
  ParsePointer = c.text;
  u32 value = ParseExpression();
  EXPECT_EQ(c.error, ErrorWord) << c.text;
  EXPECT_EQ(c.value, value) << c.text;
  EXPECT_STREQ(c.rest, ParsePointer) << c.text;
}

// Plain digits are read in radix 16, while prefixes choose their own: @101 is 5, \17 is 15, _10 is
// 10. Quoted characters are packed with the first one highest, so 'a,b' gives 0x612C62 and its
// comma does not end the operand. A suffix such as /H is left for the caller, but 1F/Hz is an
// error.
INSTANTIATE_TEST_SUITE_P(
    Table, Operands,
    ::testing::Values(OperandCase{"10", 0x10, 0, ""}, OperandCase{"  1F,20", 0x1F, 0, ",20"},
                      OperandCase{"(1+ 2),5", 3, 0, ",5"},
                      OperandCase{"(2+3)*4 x", 20, 0, " x"}, OperandCase{"'a,b' 1", 0x612C62, 0, " 1"},
                      OperandCase{"'ab'", 0x6162, 0, ""}, OperandCase{"1F/H", 0x1F, 0, "/H"},
                      OperandCase{"1F/h,2", 0x1F, 0, "/h,2"}, OperandCase{"1F/Hz", 0, 1, "Hz"},
                      OperandCase{"(1+2", 0, 1, ""}, OperandCase{"'abc", 0, 1, ""},
                      OperandCase{"[1", 0, 1, ""}, OperandCase{"$10;x", 0x10, 0, ";x"},
                      OperandCase{"@101", 5, 0, ""}, OperandCase{"\\17", 15, 0, ""},
                      OperandCase{"_10", 10, 0, ""}, OperandCase{"0x10", 16, 0, ""},
                      OperandCase{"<1> 2", 0, 1, "<1> 2"}, OperandCase{"'a\\'b'", 0x612762, 0, ""}));

TEST_F(Parse, OperandScannerStopsWhenAnErrorIsSet) {
  ErrorWord = 1;
  ParsePointer = "12";
  // Nothing is consumed after an error, so a chain of parse calls stays at the place where the
  // first one failed.
  EXPECT_EQ(0u, ParseExpression());
  EXPECT_STREQ("12", ParsePointer);
}

TEST_F(Parse, OverlongOperandIsAnError) {
  // 2000 digits are refused with an error and the value 0, not cut short.
  std::string text(2000, '1');
  ParsePointer = text.c_str();
  EXPECT_EQ(0u, ParseExpression());
  EXPECT_EQ(1, ErrorWord);
}

TEST_F(Parse, DecimalIgnoresTheRadixUnlessPrefixed) {
  ParsePointer = "10 $10";
  EXPECT_EQ(10u, ParseDecimal());
  // ParseDecimal must leave the radix as it found it, or later operands would be read as decimal.
  EXPECT_EQ(16, DisplayRadix);
  EXPECT_EQ(16u, ParseDecimal());
  DisplayRadix = 10;
  ParsePointer = "10";
  // With radix 10 the text gives 10, and 10 + 6 is the expected 16.
  EXPECT_EQ(16u, ParseExpression() + 6);
  ParsePointer = "1,2";
  ParseExpression();
  // Steps over the comma that ParseExpression left at the pointer.
  EXPECT_EQ(2u, ParseNextExpression());
}

TEST_F(Parse, KeywordsMatchUpperCasedText) {
  ParsePointer = "tab4";
  // The result is 0 for a match and 1 for none. Only a match moves the pointer.
  EXPECT_EQ(1, MatchKeyword("TSR"));
  EXPECT_STREQ("tab4", ParsePointer);
  EXPECT_EQ(0, MatchKeyword("TAB"));
  EXPECT_STREQ("4", ParsePointer);
  EXPECT_STREQ("x", MatchKeywordAt("CLR", "clrx"));
  EXPECT_EQ(nullptr, MatchKeywordAt("CLR", "cl"));
  EXPECT_EQ(3u, MatchPrefixLength("CLR", "Clr"));
  EXPECT_EQ(0u, MatchPrefixLength(nullptr, "Clr"));
  EXPECT_EQ(0u, MatchPrefixLength("CLR", "Cl"));
}

TEST_F(Parse, BlanksStopAtShiftJisBytes) {
  // Control characters such as 0x01 count as blanks too.
  EXPECT_STREQ("x", SkipBlanksIn(" \t\x01x"));
  // The byte 0x82 is negative where char is signed, so a plain signed comparison with the blank
  // would skip it.
  EXPECT_STREQ("\x82\xa0", SkipBlanksIn("  \x82\xa0"));
  ParsePointer = "  .";
  SkipBlanks();
  EXPECT_EQ(1, AtArgumentEnd());
  EXPECT_EQ(1, IsDotOrEnd(0));
  EXPECT_EQ(0, IsDotOrEnd('a'));
}

TEST_F(Parse, SizeLetters) {
  const struct {
    const char* text;
    int letter;
    // Without a size letter the result is B and nothing is consumed, even in " W", since the blank
    // is not skipped.
    const char* rest;
  } cases[] = {{"w 100", 'W', " 100"}, {"L", 'L', ""}, {"s", 'S', ""}, {"d", 'D', ""}, {"B", 'B', ""},
               {"x", 'B', "x"},        {" W", 'B', " W"}};
  for (const auto& c : cases) {
    ParsePointer = c.text;
    EXPECT_EQ(c.letter, ParseSizeLetter()) << c.text;
    EXPECT_EQ(c.letter, DumpSizeLetter);
    EXPECT_STREQ(c.rest, ParsePointer);
  }
}

TEST_F(Parse, FloatLiterals) {
  const struct {
    const char* text;
    double value;
    int error;
    const char* rest;
  } cases[] = {{" +1.5e2,x", 150.0, 0, ",x"}, {"-0.25)", -0.25, 0, ")"}, {"1.5x", 0, 1, "x"}, {"", 0, 1, ""},
               {"1e5e", 0, 1, ""}};
  for (const auto& c : cases) {
    ErrorWord = 0;
    double v = 0;
    ParsePointer = c.text;
    ParseFloat(&v);
    EXPECT_EQ(c.error, ErrorWord) << c.text;
    if (!c.error) {
      EXPECT_DOUBLE_EQ(c.value, v) << c.text;
    }
    // An empty rest in an error row means that the position is not checked.
    if (!c.error || *c.rest) {
      EXPECT_STREQ(c.rest, ParsePointer) << c.text;
    }
  }
  ErrorWord = 1;
  double untouched = 3;
  ParsePointer = "1";
  ParseFloat(&untouched);
  EXPECT_EQ(3, untouched);
}

TEST_F(Parse, OperandScanCharTracksQuotesAndDepth) {
  // The scanner keeps its quote state and depth between calls, so each new operand needs a reset.
  ResetOperandScanner();
  EXPECT_EQ(0, OperandScanChar('('));
  EXPECT_EQ(0, OperandScanChar(','));
  EXPECT_EQ(0, OperandScanChar(')'));
  EXPECT_EQ(1, OperandScanChar(','));
  EXPECT_EQ(0, OperandScanChar('\''));
  EXPECT_EQ(0, OperandScanChar('\\'));
  EXPECT_EQ(0, OperandScanChar('\''));  // escaped: still inside
  EXPECT_EQ(0, OperandScanChar('\''));
  EXPECT_EQ(1, OperandScanChar(' '));
  EXPECT_EQ(0, ErrorWord);
  EXPECT_EQ(0, OperandScanChar('['));
  // The end of the text always ends the operand, but with the bracket still open it also sets the
  // error.
  EXPECT_EQ(1, OperandScanChar(0));
  EXPECT_EQ(1, ErrorWord);
}

}  // namespace
