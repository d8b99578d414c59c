// The "?", "VAL" and "DEF" commands at the console, and the define
// expansion of C expressions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "debuginfo/evaluator/define_slots.h"
#include "debuginfo/evaluator/define_expansion.h"
#include "tests/debuginfo/evaluator/evaluator_fixture.h"

namespace {
using namespace evaltest;

constexpr char kSideEffect[] = " 副作用のある演算子は使用できません";
constexpr char kNoVariable[] = " Ｃの変数が見つかりません";

class EvaluateCommand : public TypedProgram {
 protected:
  void TearDown() override {
    ClearDefineSlots();
    TypedProgram::TearDown();
  }
};

TEST_F(EvaluateCommand, TypesAndValuesOfScalars) {
  const struct {
    const char* command;
    const char* output;
  } cases[] = {
      {"? counter", "(int ) -1 (0xffffffff)"},
      {"? small", "(short ) -2 (0xfffe)"},
      {"? ucount", "(uint ) 5 (0x5)"},
      {"? letter", "(char ) 'A'     65 (0x41)"},
      {"? (unsigned char)letter", "(uchar ) 'A'     65 (0x41)"},
      {"? flag", "(bool ) true"},
      {"? 1+2", "(int ) 3 (0x3)"},
      {"? SIZEOF origin", "(uint ) 8 (0x8)"},
      {"? cursor", "(struct point *) *00FF8030"},
      {"? &table[1]", "(int *) *00FF8014"},
      {"? table", "(int [4]) @00FF8010 {a,14,1e,28}"},
      {"? origin", "(struct point ) @00FF8020 {x=3,y=4}"},
      {"? color", "(enum color ) BLUE (2)"},
      {"? text", "(char *) *00FF8070 \"hi\""},
      {"? '\\n'", "(int ) 10 (0xa)"},
      {"? (char)10", "(char ) '\\n'    10 (0xa)"},
      {"? ratio", "(float ) 5.000000e-01"},
      {"? _R5", "(uint ) 85 (0x55)"},
      {"? bits.c", "(uint ) 17 (0x11)"},
      {"? cursor->y, 100", "(int ) 6 (0x6)"},
      // One answer's decimal and hexadecimal show the same value.
      {"? small + 70000", "(int ) 69998 (0x1116e)"},
      {"? (short)70000", "(short ) 4464 (0x1170)"},
      {"? bits.a + 300", "(int ) 305 (0x131)"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.output, Run(c.command)) << c.command;
}

TEST_F(EvaluateCommand, AssignmentOnlyWithVal) {
  EXPECT_EQ(kSideEffect, Run("? counter = 3"));
  EXPECT_EQ(kSideEffect, Run("? counter++"));
  EXPECT_EQ(0xFFFFFFFFu, Word(kCounter));
  EXPECT_EQ("(int ) 3 (0x3)", Run("VAL counter = 3"));
  EXPECT_EQ(3u, Word(kCounter));
  EXPECT_EQ("(int ) 3 (0x3)", Run("val counter++"));
  EXPECT_EQ("(int ) 4 (0x4)", Run("? counter"));
  EXPECT_EQ("(char ) '\\xff'  -1 (0xff)", Run("VAL letter = 0x1FF"));
}

TEST_F(EvaluateCommand, ErrorsBecomeTheirMessages) {
  EXPECT_EQ(kNoVariable, Run("? nosuch"));
  EXPECT_EQ(kNoVariable, Run("? main"));
  EXPECT_EQ(kNoVariable, Run("? main(1)"));
  EXPECT_EQ(kNoVariable, Run("? 1 +"));
  EXPECT_EQ(memtest::kBadAddress, Run("? counter, zz"));
  // The next command works as before.
  EXPECT_EQ("(int ) -1 (0xffffffff)", Run("? counter"));
}

TEST_F(EvaluateCommand, DefinesAreSubstitutedIntoExpressions) {
  EXPECT_EQ("", Run("DEF two 2"));
  EXPECT_EQ("", Run("#DEFINE pt cursor->"));
  EXPECT_EQ("(int ) 3 (0x3)", Run("? two+1"));
  EXPECT_EQ("(int ) 6 (0x6)", Run("? pt y"));
  EXPECT_EQ("(int ) 30 (0x1e)", Run("? table[two]"));
  EXPECT_EQ(kNoVariable, Run("? twox"));  // only whole identifiers
  EXPECT_EQ("#define two 2\n#define pt cursor->", Run("DEF"));
  EXPECT_EQ("", Run("DEF two 4 /* four */"));
  EXPECT_EQ("#define two 4\n#define pt cursor->", Run("DEF"));
  EXPECT_EQ("", Run("DEF two"));
  EXPECT_EQ("#define pt cursor->", Run("DEF"));
  EXPECT_EQ(memtest::kBadData, Run("DEF nosuch"));
  EXPECT_EQ("", Run("DEF *"));
  EXPECT_EQ("", Run("DEF"));
  // A 33rd define replaces the 32nd.
  for (int i = 0; i < DefineSlotCount; ++i) Run("DEF d" + std::to_string(i) + " " + std::to_string(i));
  Run("DEF extra 99");
  EXPECT_STREQ("extra 99", DefineSlots[DefineSlotCount - 1]);
  EXPECT_EQ("(int ) 99 (0x63)", Run("? extra"));
  EXPECT_STREQ("d30 30", DefineSlots[DefineSlotCount - 2]);
}

TEST_F(EvaluateCommand, DefinesThatCannotBeKeptAreRefused) {
  // No name.
  EXPECT_EQ(memtest::kBadData, Run("DEF ,5"));
  EXPECT_EQ("", Run("DEF"));
  // The separator after the name and a trailing comment are not part of
  // the text.
  EXPECT_EQ("", Run("DEF n, 7   /* seven */"));
  EXPECT_EQ("#define n 7", Run("#define"));
  EXPECT_EQ("(int ) 8 (0x8)", Run("? n+1"));
}

TEST_F(EvaluateCommand, DefineExpansionStaysInItsBuffer) {
  ClearDefineSlots();
  EXPECT_STREQ("a+b", ExpandDefines("a+b"));
  SetDefineSlot(0, "a 1");
  SetDefineSlot(1, "b a");
  EXPECT_STREQ("1+a+ab", ExpandDefines("a+b+ab"));  // not expanded again
  EXPECT_STREQ("1(a)", ExpandDefines("a(b)"));       // no parameters
  const std::string longText(250, 'x');
  SetDefineSlot(0, ("L " + longText).c_str());
  std::string many;
  for (int i = 0; i < 200; ++i) many += "L+";
  const char* expanded = ExpandDefines(many.c_str());
  EXPECT_EQ(DefineExpansionSize - 1, std::strlen(expanded));
  // An expansion cut at its limit is an error of the expression, not a read
  // past the buffer.
  ValueRecord v{};
  EXPECT_NE(0, Typed(many, &v));
  // Shift-JIS pairs belong to identifiers.
  SetDefineSlot(0, "\x82\xa0 7");
  EXPECT_STREQ("7+\x82\xa0x", ExpandDefines("\x82\xa0+\x82\xa0x"));
}

}  // namespace
