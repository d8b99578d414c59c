// The command language: every literal form, the operators with their
// legacy rules, registers, special words, stack words, names and "VAL(".
#include <gtest/gtest.h>

#include <string>

#include "core/commands/execute_line.h"
#include "debuginfo/store/source_modules.h"
#include "tests/debuginfo/evaluator/evaluator_fixture.h"

namespace {
using evaltest::TypedProgram;

struct OperandCase {
  const char* text;
  i16 radix;
  u32 value;
  i16 error;
};

TEST_F(TypedProgram, CommandLanguageOperands) {
  const OperandCase cases[] = {
      // Precedence and grouping.
      {"1+2*3", 16, 7, 0},
      {"(1+2)*3", 16, 9, 0},
      {"10-4-3", 10, 3, 0},
      {"2*3%4", 10, 2, 0},
      {"1+2<<1", 10, 6, 0},
      {"1|2&3", 10, 3, 0},
      {"1^3|4", 10, 6, 0},
      {"1<2==1", 10, 1, 0},
      {"0&&1||1", 10, 1, 0},
      // Literals: the radix, prefixes, "0X" and 'L'.
      {"FF", 16, 255, 0},
      {"ff", 16, 255, 0},
      {"10", 10, 10, 0},
      {"10", 16, 16, 0},
      {"$10", 10, 16, 0},
      {"@101", 16, 5, 0},
      {"@1_01", 16, 5, 0},
      {"\\17", 16, 15, 0},
      {"_10", 16, 10, 0},
      {"0x10L", 10, 16, 0},
      {"0X1f", 10, 31, 0},
      {"$FF_FF", 10, 0xFFFF, 0},
      {"FFFFFFFF1", 16, 0xFFFFFFF1, 0},  // wraps at 32 bits
      // Character constants and escapes.
      {"'ab'", 16, 0x6162, 0},
      {"'\\n'", 16, 10, 0},
      {"'\\a\\b\\t\\n\\v\\f\\r'", 16, 0x0A0B0C0D, 0},  // the last four characters
      {"'\\101'", 16, 0x41, 0},
      {"'\\x41'", 16, 0x41, 0},
      {"'\\q'", 16, 'q', 0},
      {"'\\''", 16, '\'', 0},
      {"''", 16, 0, 1},
      // The legacy rules: unsigned compare, divide and shift; 0 for a zero
      // divisor; shift counts AND 31.
      {"-1>1", 16, 1, 0},
      {"10/0", 16, 0, 0},
      {"10%0", 16, 0, 0},
      {"80000000/-1", 16, 0, 0},
      {"-8>>1", 10, 0x7FFFFFFC, 0},
      {"1<<21", 16, 2, 0},  // 0x21 = 33
      {"~0", 16, 0xFFFFFFFF, 0},
      {"!0", 16, 1, 0},
      {"!5", 16, 0, 0},
      {"-1", 16, 0xFFFFFFFF, 0},
      {"+5", 16, 5, 0},
      {"3!=3", 16, 0, 0},
      {"3==3", 16, 1, 0},
      {"2<=2", 16, 1, 0},
      {"2>=3", 16, 0, 0},
      {"(1,2)", 16, 2, 0},
      // Names give addresses; '*' reads a target word.
      {"counter", 16, evaltest::kCounter, 0},
      {"_counter", 16, evaltest::kCounter, 0},
      {"*counter", 16, 0xFFFFFFFF, 0},
      {"*(table+4)", 16, 20, 0},
      {"main", 16, evaltest::kMain, 0},
      // Registers and special words.
      {"_R5", 16, 0x55, 0},
      {"_r5+1", 16, 0x56, 0},
      {"_sp", 16, 0xFF8100, 0},
      {"_PC", 16, evaltest::kMain, 0},
      {"__RUN__", 16, 0, 0},
      // Stack words.
      {"?0", 16, 0x1111, 0},
      {"?1", 16, 0x2222, 0},
      {"?x", 16, 0, 1},
      // "VAL(" opens a typed bracket.
      {"VAL(counter)+2", 16, 1, 0},
      {"val(table[1] * 2)", 16, 40, 0},
      {"VAL(cursor->y)", 16, 6, 0},
      {"VAL(origin)", 16, 0, 1},
      {"VAL(cursor)", 16, 0, 1},
      {"VAL(counter", 16, 0, 1},
      // What the command language refuses.
      {"origin.x", 16, 0, 1},
      {"table[1]", 16, 0, 1},
      {"1?2:3", 16, 0, 1},
      {"counter=1", 16, 0, 1},
      {"counter+=1", 16, 0, 1},
      {"1+", 16, 0, 1},
      {"(1+2", 16, 0, 1},
      {"1+2)", 16, 3, 0},  // the ')' ends the operand
      {"", 16, 0, 1},
      {"~", 16, 0, 1},
      {"1+~1", 16, 0xFFFFFFFF, 0},  // '~' and unary '+' after an operator
      {"1+(~1)", 16, 0xFFFFFFFF, 0},
      {"1*+1", 16, 1, 0},
      {"#1", 16, 0, 1},
      {"FG", 16, 0, 1},
      {"12Z", 16, 0, 1},
      {"1;", 16, 0, 1},
  };
  for (const auto& c : cases) {
    DisplayRadix = c.radix;
    i16 error = 0;
    const u32 value = Operand(c.text, &error);
    EXPECT_EQ(c.error, error) << c.text;
    if (c.error == 0) {
      EXPECT_EQ(c.value, value) << c.text;
    }
  }
}

TEST_F(TypedProgram, OperandCursorAndTheErrorOfTheLastCommand) {
  i16 error = 0;
  std::string rest;
  EXPECT_EQ(3u, Operand("1+2)x", &error, &rest));
  EXPECT_EQ(")x", rest);
  Operand("100~1FF", &error);  // a '~' behind a value is no operator
  EXPECT_EQ(1, error);
  LastCommandError = -3;
  EXPECT_EQ(0xFFFFFFFDu, Operand("__ERR__", &error));
  LastCommandError = 0;
  // A symbol whose name looks like a number wins over the number.
  ASSERT_EQ(0, AddSymbolSorted("FF", 0x1234, 0));
  EXPECT_EQ(0x1234u, Operand("FF", &error));
  EXPECT_EQ(0xFEu, Operand("FE", &error));
  // Template brackets belong to a name in the command language.
  ASSERT_EQ(0, AddSymbolSorted("f<int>", 0x4321, 0));
  EXPECT_EQ(0x4321u, Operand("f<int>", &error));
  EXPECT_EQ(0x4322u, Operand("f<int>+1", &error));
}

TEST_F(TypedProgram, DeepNestingEndsWithASyntaxError) {
  for (const char* open : {"(", "-", "!", "*"}) {
    std::string text;
    for (int i = 0; i < 5000; ++i) text += open;
    text += "1";
    for (int i = 0; i < 5000 && *open == '('; ++i) text += ")";
    i16 error = 0;
    Operand(text, &error);
    EXPECT_EQ(1, error) << open;
    ValueRecord v{};
    EXPECT_EQ(1, Typed(text, &v)) << open;
  }
  // Within the limit nesting works.
  std::string text(100, '(');
  text += "7";
  text += std::string(100, ')');
  i16 error = 0;
  EXPECT_EQ(7u, Operand(text, &error));
  EXPECT_EQ(0, error);
}

}  // namespace

namespace {
TEST_F(TypedProgram, SourceLocationsGiveTheirLinesAddresses) {
  ASSERT_EQ(0, BeginModule("types.c", nullptr));
  ASSERT_EQ(0, AddLine(10, evaltest::kMain));
  ASSERT_EQ(0, AddLine(11, evaltest::kMain + 4));
  ASSERT_EQ(0, AddLine(14, evaltest::kMain + 8));
  EndModule();
  SortSymbols();
  const struct {
    const char* text;
    u32 value;
    i16 error;
  } cases[] = {
      {".types.c:11", evaltest::kMain + 4, 0},
      {".TYPES.C:12", evaltest::kMain + 8, 0},  // the next line with code
      {".types.c:0", evaltest::kMain, 0},       // line 0 is taken as 1
      {".11", evaltest::kMain + 4, 0},          // in the file named last
      {".main", evaltest::kMain, 0},
      {".main+1", evaltest::kMain + 4, 0},
      {".main+1+2", 0, 1},  // nothing may follow the line count
      {".", evaltest::kMain, 0},                  // the PC's line
      {".types.c:99", 0, 1},
      {".other.c:1", 0, 1},
      {".:5", 0, 1},
      {".nosuch", 0, 1},
      {".main+", 0, 1},
  };
  for (const auto& c : cases) {
    i16 error = 0;
    const u32 value = Operand(c.text, &error);
    EXPECT_EQ(c.error, error) << c.text;
    if (c.error == 0) {
      EXPECT_EQ(c.value, value) << c.text;
    }
  }
}
}  // namespace
