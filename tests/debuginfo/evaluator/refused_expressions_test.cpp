// Expressions the evaluator refuses say why (tests/fixtures/typenames): a
// value the debug information computes cannot be changed (GCC -O2: a loop
// counter's constant, an inlined helper's pointer and constant argument),
// and a floating-point operand is not taken by the integer operators. The
// variables exist: the answer is never that they are not found.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/folder_program.h"

namespace {

constexpr char kFixed[] = "デバッグ情報から求めた値は変更できません";
constexpr char kFloat[] = "浮動小数点数はこの演算子には使えません";
constexpr char kNotFound[] = "Ｃの変数が見つかりません";

class RefusedExpressions : public runtest::FolderProgram {
 protected:
  void Load(const char* program) { LoadFolderProgram("typenames", {"typenames.c"}, program); }
  // The refusal's text (the output without its line feed and blank).
  static std::string Refusal(const std::string& output) {
    const size_t start = output.find_first_not_of("\n ");
    return start == std::string::npos ? std::string() : output.substr(start);
  }
};

// In tick: at its start i is DW_OP_lit0 (the loop's first value); in the
// inlined ring_push, r is DW_OP_addr ring and v the constant 37.
TEST_F(RefusedExpressions, AValueTheDebugInformationComputesCannotBeChanged) {
  Load("typenames_v850e_O2.elf");
  RunToFunction("tick", 4);
  ASSERT_EQ("(int ) 0 (0x0)", Show("i"));
  for (const char* change : {"VAL i=3", "VAL i++", "VAL --i", "VAL i+=1", "VAL i*=2", "VAL (i)=3"})
    EXPECT_EQ(kFixed, Refusal(Command(change))) << change;
  EXPECT_EQ("(int ) 0 (0x0)", Show("i"));
  RunToFunction("tick", 0x22);
  ASSERT_EQ(0u, Show("r").find("(") ) << "r is shown";
  for (const char* change : {"VAL r=0", "VAL r++", "VAL v=1", "VAL v|=1"})
    EXPECT_EQ(kFixed, Refusal(Command(change))) << change;
  EXPECT_EQ("(uchar ) '%'     37 (0x25)", Show("v"));
  // What the pointer points at has a place: it is written.
  EXPECT_EQ("(uchar ) '\\x05'   5 (0x5)", Command("VAL r->tail=5"));
  EXPECT_EQ("(uchar ) '\\x05'   5 (0x5)", Show("ring.tail"));
  // An expression's value is no variable: as before, no such variable.
  EXPECT_EQ(kNotFound, Refusal(Command("VAL v+1=3")));
}

// pump.alpha is a float member: the integer operators refuse it, the
// operators that take a floating-point value keep taking it.
TEST_F(RefusedExpressions, AFloatingPointOperandOfAnIntegerOperator) {
  Load("typenames_v850e_O0.elf");
  RunToFunction("consume");
  for (const char* expression : {"pump.alpha*2", "pump.alpha>0.1", "2*pump.alpha", "pump.count<pump.alpha",
                                 "pump.alpha==0", "-pump.alpha", "!pump.alpha", "~pump.alpha", "pump.alpha&&1",
                                 "pump.alpha ? 1 : 2", "1 ? pump.alpha : 2", "pump.alpha+1", "1-pump.alpha",
                                 "pump.count<<pump.alpha", "pump.alpha[0]", "seen.buf[pump.alpha]", "*pump.alpha"})
    EXPECT_EQ(kFloat, Refusal(Show(expression))) << expression;
  for (const char* change : {"VAL pump.count=pump.alpha", "VAL pump.alpha+=1", "VAL pump.alpha++", "VAL pump.count*=pump.alpha"})
    EXPECT_EQ(kFloat, Refusal(Command(change))) << change;
  EXPECT_EQ("(float ) 2.500000e-01", Show("pump.alpha"));
  EXPECT_EQ("(int ) 3 (0x3)", Show("pump.count"));
  EXPECT_EQ("(int ) 2 (0x2)", Show("(int)pump.alpha+2"));
  EXPECT_EQ("(uint ) 4 (0x4)", Show("sizeof pump.alpha"));
  EXPECT_EQ("(float ) 1.500000e+00", Command("VAL pump.alpha=1.5"));
}

}  // namespace
