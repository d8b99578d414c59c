// Typed C expressions: literals, operators and their levels, the result
// type, casts, SIZEOF, pointer arithmetic, members, arrays, enumerations,
// bit fields, the conditional, name lookup and the error words.
#include <gtest/gtest.h>

#include <string>

#include "debuginfo/evaluator/expression_parser.h"
#include "debuginfo/types/type_size.h"
#include "tests/debuginfo/evaluator/evaluator_fixture.h"

namespace {
using namespace evaltest;

constexpr TypeId kAny = 0xDEADBEEF;  // the type is not checked

struct TypedCase {
  const char* text;
  u32 value;
  TypeId type;
  i16 error;
};

void CheckCases(TypedProgram* fixture, const std::vector<TypedCase>& cases, i16 (TypedProgram::*typed)(
                    const std::string&, ValueRecord*, int)) {
  for (const auto& c : cases) {
    ValueRecord v{};
    const i16 error = (fixture->*typed)(c.text, &v, 0);
    EXPECT_EQ(c.error, error) << c.text;
    if (c.error != 0) continue;
    EXPECT_TRUE(HasValueOrAddress(v)) << c.text;
    EXPECT_EQ(c.value, v.value) << c.text;
    if (c.type != kAny) {
      EXPECT_EQ(c.type, v.type) << c.text;
    }
  }
}

class TypedExpressions : public TypedProgram {
 protected:
  void Check(const std::vector<TypedCase>& cases) { CheckCases(this, cases, &TypedExpressions::Typed); }
};

TEST_F(TypedExpressions, LiteralsAndOperators) {
  Check({
      {"1+2*3", 7, UntypedNumber, 0},
      {"(1+2)*3", 9, UntypedNumber, 0},
      {"10-4-3", 3, UntypedNumber, 0},
      {"010", 8, UntypedNumber, 0},
      {"0x1F", 31, UntypedNumber, 0},
      {"10L", 10, IntType, 0},
      {"0x10l", 16, IntType, 0},
      {"'A'", 0x41, UntypedNumber, 0},
      {"FF", 0, 0, 1},  // decimal only
      {"$10", 0, 0, 1},
      {"08", 0, 0, 1},
      // Unsigned divide, remainder and shift; a division by 0 is refused.
      {"7/2", 3, UntypedNumber, 0},
      {"-7/2", 0x7FFFFFFC, UntypedNumber, 0},
      {"-7%2", 1, UntypedNumber, 0},
      {"-8>>1", 0x7FFFFFFC, UntypedNumber, 0},
      {"0x80000000/-1", 0, UnsignedIntType, 0},
      {"5/0", 0, 0, EvalDivideByZero},
      {"5%0", 0, 0, EvalDivideByZero},
      {"1<<32", 1, UntypedNumber, 0},
      {"1<<33", 2, UntypedNumber, 0},
      // Comparisons are signed unless an operand is unsigned.
      {"-1 < 1", 1, IntType, 0},
      {"-1 < ucount", 0, IntType, 0},
      {"counter < 1", 1, IntType, 0},
      {"counter < (unsigned)1", 0, IntType, 0},
      {"SIZEOF counter > -1", 0, IntType, 0},  // SIZEOF is unsigned int
      {"letter >= 'A'", 1, IntType, 0},
      {"2 == 2", 1, IntType, 0},
      {"table != table", 0, IntType, 0},
      // Both sides of && and || are evaluated; the result is int.
      {"0 && 1", 0, IntType, 0},
      {"2 || 0", 1, IntType, 0},
      {"!counter", 0, IntType, 0},
      {"!0", 1, IntType, 0},
      {"~0", 0xFFFFFFFF, UntypedNumber, 0},
      {"-counter", 1, 0x82, 0},
      {"+5", 5, UntypedNumber, 0},
      {"1 + (~1)", 0xFFFFFFFF, UntypedNumber, 0},
      {"(1, 2)", 2, UntypedNumber, 0},
      {"1, 2", 2, UntypedNumber, 0},
      {"6 & 3 | 8 ^ 1", 11, UntypedNumber, 0},
      // Leftover text and unknown characters are errors.
      {"1 2", 0, 0, 1},
      {"1 )", 0, 0, 1},
      {"(1", 0, 0, 1},
      {"1 : 2", 0, 0, 1},
      {"1 ; 2", 0, 0, 1},
      {"1 # 2", 0, 0, 1},
      {"1 @ 2", 0, 0, 1},
      {"\"s\"", 0, 0, 1},
      {"", 0, 0, 1},
  });
}

TEST_F(TypedExpressions, TheResultTypeRule) {
  const struct {
    TypeId left, right, result;
  } cases[] = {
      {UntypedNumber, UntypedNumber, UntypedNumber},
      {UntypedNumber, 0x82, 0x82},
      {0x80, UntypedNumber, 0x80},
      {0x82, 0x86, 0x86},
      {0x86, 0x82, 0x86},
      {2, 6, 6},     // int and unsigned int: the larger
      {6, 2, 6},
      {2, 0x80, 0x80},
      {1, 2, 2},
      {2, 3, 2},     // lo 2 > hi - 2: the smaller
      {2, 4, 4},
      {0x80, 0x81, 0x81},
      {0x82, 600, 600},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.result, BinaryResultType(c.left, c.right)) << c.left << " " << c.right;
  }
  Check({
      {"letter + 1", 0x42, IntType, 0},  // promoted to int
      {"counter + ucount", 4, 0x86, 0},
      {"SIZEOF counter + 1L", 5, UnsignedIntType, 0},
      {"small * 2", 0xFFFFFFFC, IntType, 0},
  });
}

TEST_F(TypedExpressions, VariablesMembersArraysAndPointers) {
  Check({
      {"counter", 0xFFFFFFFF, 0x82, 0},
      {"_counter", 0xFFFFFFFF, 0x82, 0},
      {"ucount", 5, 0x86, 0},
      {"letter", 'A', 0x80, 0},
      {"small", 0xFFFFFFFE, 0x81, 0},
      {"flag", 1, 0x8E, 0},
      {"origin.x", 3, 0x82, 0},
      {"origin . y", 4, 0x82, 0},
      {"origin.z", 0, 0, 1},
      {"counter.x", 0, 0, 1},
      {"table[2]", 30, 0x82, 0},
      {"table[ 1 + 2 ]", 40, 0x82, 0},
      {"table[-1+1]", 10, 0x82, 0},
      {"table[1", 0, 0, 1},
      {"table[1)", 0, 0, 1},
      {"table", kTable, kAny, 0},
      {"points[2].y", 8, 0x82, 0},
      {"points[1].x + points[0].y", 7, 0x82, 0},
      {"line.to.x", 13, 0x82, 0},
      {"line.from.y", 12, 0x82, 0},
      {"cursor->y", 6, 0x82, 0},
      {"(*cursor).x", 5, 0x82, 0},
      {"cursor[1].x", 7, 0x82, 0},
      {"cursor", kPoints + 8, kAny, 0},
      {"cursor->nothing", 0, 0, 1},
      {"counter->x", 0, 0, 1},
      {"*counter", 0, 0, 1},
      {"*text", 'h', 0x80, 0},
      {"text[1]", 'i', 0x80, 0},
      {"color", 2, kAny, 0},
      {"color == 2", 1, IntType, 0},
      {"bits.a", 5, kAny, 0},
      {"bits.b", 0xFFFFFFFD, kAny, 0},  // a signed int field is sign-extended
      {"bits.c", 17, kAny, 0},
      {"bits.a + bits.c", 22, kAny, 0},
      {"&counter", kCounter, kAny, 0},
      {"&points[2]", kPoints + 16, kAny, 0},
      {"&origin.y", kOrigin + 4, kAny, 0},
      {"*&counter", 0xFFFFFFFF, 0x82, 0},
      {"&1", 0, 0, 1},
      {"_R5", 0x55, UnsignedIntType, 0},
      {"&_R5", 0, 0, 1},
      {"_PC", kMain, UnsignedIntType, 0},
      {"nosuch", 0, 0, 1},
  });
}

TEST_F(TypedExpressions, PointerArithmeticAndDifferences) {
  Check({
      {"cursor + 1", kPoints + 16, t.pointPointer, 0},
      {"cursor - 1", kPoints, t.pointPointer, 0},
      {"1 + cursor", 0, 0, 1},
      {"(cursor + 1)->y", 8, 0x82, 0},
      {"table + 1", kTable + 4, kAny, 0},
      {"*(table + 3)", 40, 0x82, 0},
      {"&table[3] - &table[0]", 3, IntType, 0},
      {"&table[0] - &table[3]", 0xFFFFFFFD, IntType, 0},
      {"(cursor + 1) - cursor", 1, IntType, 0},
      {"text + 1", kTextData + 1, kAny, 0},
      {"*(text + 1)", 'i', 0x80, 0},
      {"cursor * 2", 0, 0, 1},
  });
  ValueRecord v{};
  ASSERT_EQ(0, Typed("table + 1", &v));
  EXPECT_TRUE(HasAddress(v));
  EXPECT_EQ(LocNone, LocationOf(v));
  EXPECT_EQ(4u, TypeSize(ResolveType(v.type)));
}

TEST_F(TypedExpressions, CastsAndSizeof) {
  Check({
      // A cast of a constant takes the type's width, as a variable read
      // through the cast does.
      {"(char)0x1234", 0x34, 0x80, 0},
      {"(char)0x80", 0xFFFFFF80, 0x80, 0},
      {"(unsigned char)300", 44, 0x84, 0},
      {"(long long)5", 5, 0x83, 0},  // "long long" is the 8-byte integer, as in C
      {"(unsigned long long)5", 5, 0x87, 0},
      {"(short unsigned int)5", 5, 0x85, 0},
      {"( int ) 5", 5, 0x82, 0},
      // A cast of a variable reads its location afresh.
      {"(unsigned char)counter", 0xFF, 0x84, 0},
      {"(short)counter", 0xFFFFFFFF, 0x81, 0},
      {"(unsigned short)counter", 0xFFFF, 0x85, 0},
      {"(ushort)counter", 0, 0, 1},  // no cast word
      {"(char)origin", 0, 0, 1},
      {"*(int *)0xFF8010", 10, 0x82, 0},
      {"((struct point *)0xFF8028)->y", 2, 0x82, 0},
      {"((struct point *)&table)[1].x", 30, 0x82, 0},
      {"*(int *)table", 10, 0x82, 0},
      {"(float)5", 0x40A00000, 0x88, 0},  // converted, as C does
      {"(struct point)5", 0, 0, 1},
      {"(struct nosuch *)5", 0, 0, 1},
      {"(int[3])5", 0, 0, 1},
      {"(int)", 0, 0, 1},
      {"(counter)", 0xFFFFFFFF, 0x82, 0},
      // SIZEOF of a type, of an operand, of an untyped literal.
      {"SIZEOF(int)", 4, UnsignedIntType, 0},
      {"SIZEOF (struct point)", 8, UnsignedIntType, 0},
      {"SIZEOF(char *)", 4, UnsignedIntType, 0},
      {"SIZEOF(long long)", 8, UnsignedIntType, 0},
      {"SIZEOF(unsigned long long *)", 4, UnsignedIntType, 0},
      {"SIZEOF(double)", 8, UnsignedIntType, 0},
      {"SIZEOF(int *[3])", 12, UnsignedIntType, 0},
      {"SIZEOF(int *[2][3])", 24, UnsignedIntType, 0},
      {"SIZEOF(int *[])", 4, UnsignedIntType, 0},
      {"SIZEOF 5", 2, UnsignedIntType, 0},
      {"SIZEOF(5)", 2, UnsignedIntType, 0},
      {"SIZEOF origin", 8, UnsignedIntType, 0},
      {"SIZEOF table", 16, UnsignedIntType, 0},
      {"SIZEOF points", 24, UnsignedIntType, 0},
      {"SIZEOF points[0]", 8, UnsignedIntType, 0},
      {"SIZEOF(counter)", 4, UnsignedIntType, 0},
      {"SIZEOF letter", 1, UnsignedIntType, 0},
      {"sizeof small", 2, UnsignedIntType, 0},
      {"SIZEOF(5L)", 4, UnsignedIntType, 0},
  });
  // A cast sets the expression's scope range when none was set.
  ValueRecord v{};
  ExpressionScopeRange = {0, 0};
  ErrorWord = 0;
  ASSERT_EQ(0, EvaluateExpression(&v, ProgramCounter, "(int)5", 0));
  EXPECT_EQ(0xFFFFFFFFu, ExpressionScopeRange.high);
}

// SIZEOF takes its operand's type alone: what reading or dividing would
// refuse is no error there, and nothing it would write is written.
TEST_F(TypedExpressions, SizeofDoesNotEvaluateItsOperand) {
  Check({
      {"SIZEOF(*(int*)0x5000000)", 4, UnsignedIntType, 0},
      {"SIZEOF *(double *)0x5000000", 8, UnsignedIntType, 0},
      {"SIZEOF(counter/0)", 4, UnsignedIntType, 0},
      {"SIZEOF(1L/0)", 4, UnsignedIntType, 0},
      {"SIZEOF(1/0)", 2, UnsignedIntType, 0},  // an untyped literal's size
      {"SIZEOF(counter/0) + counter/0", 0, 0, EvalDivideByZero},
      {"SIZEOF(*(int*)0x5000000) + *(int*)0x5000000", 0, 0, EvalMemoryFault},
  });
  for (const char* text : {"SIZEOF(counter++)", "SIZEOF(counter=3)", "SIZEOF(--counter)", "SIZEOF(counter+=5)",
                           "SIZEOF(ratio=1.5)", "SIZEOF(table[0]=7)"}) {
    ValueRecord v{};
    ASSERT_EQ(0, Typed(text, &v, 1)) << text;
    EXPECT_EQ(4u, v.value) << text;
    EXPECT_EQ(0xFFFFFFFFu, Word(kCounter)) << text;
    EXPECT_EQ(0x3F000000u, Word(kRatio)) << text;
    EXPECT_EQ(10u, Word(kTable)) << text;
  }
  // after it, writes are written again
  ValueRecord v{};
  ASSERT_EQ(0, Typed("SIZEOF(counter=3), counter=3", &v, 1));
  EXPECT_EQ(3u, Word(kCounter));
  // outside VAL an assignment is refused as anywhere
  EXPECT_EQ(EvalSideEffect, Typed("SIZEOF(counter++)", &v, 0));
}

// C's rules where the evaluator once went its own way: '~' and unary '+'
// after a binary operator and inside casts, a conditional that groups to
// the right, the integer promotions (char, short, bit fields and a literal
// beside them compute in int), unsigned hexadecimal and octal literals
// above 0x7FFFFFFF, and an unsigned int behind an alias record compared as
// unsigned.
TEST_F(TypedExpressions, CArithmeticRules) {
  using typetest::AddAlias;
  const TypeId aliasUnsigned = AddAlias(0x86);  // DWARF's "unsigned int": an alias record
  ASSERT_EQ(0, AddGlobalSymbol("_gu", kUCount, aliasUnsigned));
  SortSymbols();
  Check({
      {"5 & ~1", 4, UntypedNumber, 0},
      {"1 - +1", 0, UntypedNumber, 0},
      {"1 + ~1", 0xFFFFFFFF, UntypedNumber, 0},
      {"1 * +1", 1, UntypedNumber, 0},
      {"(unsigned char)~1", 254, kAny, 0},
      {"(unsigned char)~1 + 1", 255, IntType, 0},
      {"1 ? 2 : 3 ? 4 : 5", 2, UntypedNumber, 0},
      {"0 ? 2 : 0 ? 4 : 5", 5, UntypedNumber, 0},
      {"0 ? 2 : 1 ? 4 : 5", 4, UntypedNumber, 0},
      {"bits.a + 300", 305, kAny, 0},
      {"0x5811 << (unsigned char)1", 0xB022, kAny, 0},
      {"-(unsigned short)1 > 0", 0, IntType, 0},
      {"-(unsigned short)1", 0xFFFFFFFF, IntType, 0},
      {"small * 2", 0xFFFFFFFC, IntType, 0},
      {"small + 70000", 69998, IntType, 0},
      {"letter + 1", 0x42, IntType, 0},
      {"(short)70000", 4464, kAny, 0},
      {"(char)200 < 0", 1, IntType, 0},
      {"1 > 0xFFFFFFF0", 0, IntType, 0},
      {"0xFFFFFFF0", 0xFFFFFFF0, UnsignedIntType, 0},
      {"037777777760 > 1", 1, IntType, 0},
      {"0x7FFFFFFF > -1", 1, IntType, 0},
      {"-1 < gu", 0, IntType, 0},
      {"gu > -1", 0, IntType, 0},
      {"-1 < ucount", 0, IntType, 0},
  });
}

TEST_F(TypedExpressions, TheConditional) {
  Check({
      {"1 ? 2 : 3", 2, UntypedNumber, 0},
      {"0 ? 2 : 3", 3, UntypedNumber, 0},
      {"counter ? table[1] : table[2]", 20, 0x82, 0},
      {"(1 ? 2 : 3) + 1", 3, UntypedNumber, 0},
      {"1 ? 0 ? 5 : 6 : 7", 6, UntypedNumber, 0},  // a conditional in the then-branch
      {"0 ? 0 ? 5 : 6 : 7", 7, UntypedNumber, 0},
      {"1 ? ':' : 2", ':', UntypedNumber, 0},      // quotes are respected
      {"1 ? (1 ? 8 : 9) : 2", 8, UntypedNumber, 0},
      {"1 ? table[1 ? 2 : 3] : 0", 30, 0x82, 0},
      {"1 ? 2", 0, 0, 1},
      {"origin ? 1 : 2", 0, 0, 1},
      {"1 ? origin : 2", 0, 0, 1},
      {"1 ? 2 : nosuch", 0, 0, 1},  // the else-branch is always evaluated
  });
  // The result has no location.
  ValueRecord v{};
  ASSERT_EQ(0, Typed("1 ? counter : ucount", &v));
  EXPECT_EQ(LocNone, LocationOf(v));
  EXPECT_EQ(0xFFFFFFFFu, v.value);
}

TEST_F(TypedExpressions, FunctionNamesAndSideEffects) {
  ValueRecord v{};
  EXPECT_EQ(EvalFunctionName, Typed("main", &v));
  EXPECT_EQ(1, Typed("main()", &v));
  EXPECT_EQ(1, Typed("main (1)", &v));
  for (const char* text : {"counter = 1", "counter += 1", "counter++", "++counter", "counter--", "--counter",
                           "counter <<= 1", "counter |= 1", "cursor -= 1", "ratio = 1.5"}) {
    EXPECT_EQ(EvalSideEffect, Typed(text, &v)) << text;
    EXPECT_EQ(0xFFFFFFFFu, Word(kCounter)) << text;
  }
  EXPECT_EQ(0, EvaluatorMode);
}

TEST_F(TypedExpressions, NamesNarrowTheScopeRange) {
  ValueRecord v{};
  ExpressionScopeRange = {0, 0};
  ErrorWord = 0;
  ASSERT_EQ(0, EvaluateExpression(&v, ProgramCounter, "1 + 2", 0));
  EXPECT_EQ(0u, ExpressionScopeRange.high);
  ASSERT_EQ(0, EvaluateExpression(&v, ProgramCounter, "counter", 0));
  EXPECT_EQ(0u, ExpressionScopeRange.low);
  EXPECT_EQ(0xFFFFFFFFu, ExpressionScopeRange.high);
  NarrowScopeRange(0x100, 0x1FF);
  NarrowScopeRange(0x180, 0x2FF);
  EXPECT_EQ(0x180u, ExpressionScopeRange.low);
  EXPECT_EQ(0x1FFu, ExpressionScopeRange.high);
}

}  // namespace
