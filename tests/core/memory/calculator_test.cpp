// H: one or two values in every radix, as characters and as floats.
#include <gtest/gtest.h>

#include "tests/support/memory_command_support.h"

namespace {
using memtest::kBadData;

// Both forms print this same header, so its columns must suit one value's row as well as the sum
// and difference rows.
constexpr char kHeader[] = "          oct           dec       hex      asc      float";

class Calculator : public memtest::MemoryCommands {
 protected:
  void SetUp() override { ASSERT_TRUE(Start()); }
};

// The six leading blanks take the place of the " + :  " label, which keeps the columns aligned.
TEST_F(Calculator, OneValueShowsOneUnlabelledLine) {
  struct Case {
    const char* command;
    // Characters run from the high byte down and arrive as UTF-8: 8140 ends in a Shift-JIS pair,
    // shown as one full-width space (E3 80 80), while zero bytes print as dots. Decimal is signed,
    // so C1200000 is negative.
    const char* line;
  } cases[] = {
      {"H 1", "      00000000001            1  00000001  '....'  1.401298e-45"},
      {"H 41424344", "      10120441504   1094861636  41424344  'ABCD'  1.214142e+01"},
      {"H 3FC00000", "      07760000000   1069547520  3FC00000  '?\xef\xbe\x80..'  1.500000e+00"},
      {"H C1200000", "      30110000000  -1054867456  C1200000  '\xef\xbe\x81 ..'  -1.000000e+01"},
      {"H 0", "      00000000000            0  00000000  '....'  0.000000e+00"},
      {"H 8140", "      00000100500        33088  00008140  '..\xe3\x80\x80'  4.636616e-41"},
  };
  for (const auto& c : cases) EXPECT_EQ(std::string(kHeader) + "\n" + c.line, Run(c.command)) << c.command;
}

TEST_F(Calculator, TwoValuesShowSumDifferenceAndTheDouble) {
  // With a second operand of 0, sum and difference agree; only the double line joins both words,
  // 3FF00000 above 00000000 giving 1.0.
  EXPECT_EQ(std::string(kHeader) +
                "\n"
                " + :  07774000000   1072693248  3FF00000  '?...'  1.875000e+00\n"
                " - :  07774000000   1072693248  3FF00000  '?...'  1.875000e+00\n"
                "double: 1.000000000000000e+000",
            Run("H 3FF00000,0"));
  // The sum wraps at 32 bits; the first value is the double's high word.
  EXPECT_EQ(std::string(kHeader) +
                "\n"
                " + :  00000000000            0  00000000  '....'  0.000000e+00\n"
                " - :  00000000000            0  00000000  '....'  0.000000e+00\n"
                "double: -1.060997895482636e-314",
            Run("H 80000000,80000000"));
  // Pi needs both words in the right order; only the text after the last newline is compared.
  std::string out = Run("H 400921FB,54442D18");
  EXPECT_EQ("double: 3.141592653589793e+000", out.substr(out.rfind('\n') + 1));
}

TEST_F(Calculator, BadOperandsAreTheDataError) {
  // No operand, three operands, a non-number, a blank as separator and an empty first operand.
  for (const char* command : {"H", "H 1,2,3", "H zz", "H 1 2", "H ,1"}) EXPECT_EQ(kBadData, Run(command)) << command;
}

}  // namespace
