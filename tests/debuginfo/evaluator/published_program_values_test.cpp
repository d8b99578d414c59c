// Values of the published program where they differed from GDB: 8-byte
// integers as operands, a double in pieces in memory, callers' variables
// that have no value at their call.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/published_program.h"

namespace {

using published::PublishedProgram;

// fix16_mul(4.0, 1.5) after "int64_t product = (int64_t)inArg0 * inArg1":
// product is 0x600000000. Every operator gives C's result on the whole
// 64 bits (as GDB's print does), the other operand converted to long long.
TEST_P(PublishedProgram, EightByteIntegersAreOperands) {
  const u32 line = published::SourceLineOf("fix16.c", "uint32_t upper = (product >> 47);");
  ASSERT_NE(0u, line);
  Command("G .fix16.c:" + std::to_string(line));
  const struct {
    const char* expression;
    const char* shown;
  } kCases[] = {
      {"product", "(long long ) 25769803776 (0x600000000)"},
      {"product + 1", "(long long ) 25769803777 (0x600000001)"},
      {"product - 1", "(long long ) 25769803775 (0x5ffffffff)"},
      {"product >> 16", "(long long ) 393216 (0x60000)"},
      {"product << 4", "(long long ) 412316860416 (0x6000000000)"},
      {"product >> 47", "(long long ) 0 (0x0)"},
      {"product * 2", "(long long ) 51539607552 (0xc00000000)"},
      {"product / 3", "(long long ) 8589934592 (0x200000000)"},
      {"product % 7", "(long long ) 3 (0x3)"},
      {"-product", "(long long ) -25769803776 (0xfffffffa00000000)"},
      {"-product / 5", "(long long ) -5153960755 (0xfffffffecccccccd)"},
      {"-product >> 33", "(long long ) -3 (0xfffffffffffffffd)"},
      {"~product", "(long long ) -25769803777 (0xfffffff9ffffffff)"},
      {"product & 0xFFFFFFFF", "(long long ) 0 (0x0)"},
      {"product | 5", "(long long ) 25769803781 (0x600000005)"},
      {"product ^ product", "(long long ) 0 (0x0)"},
      {"product == 0", "(int ) 0 (0x0)"},
      {"product != 0", "(int ) 1 (0x1)"},
      {"product > 0x7FFFFFFF", "(int ) 1 (0x1)"},
      {"-product < 0", "(int ) 1 (0x1)"},
      {"!product", "(int ) 0 (0x0)"},
      {"product && 1", "(int ) 1 (0x1)"},
      {"product ? 1 : 2", "(int ) 1 (0x1)"},
      {"(int)product", "(int ) 0 (0x0)"},
      {"(product >> 16) + 1", "(long long ) 393217 (0x60001)"},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.shown, Show(c.expression)) << c.expression;
}

// _ftoa(13.8, prec 3) at "if (diff > 0.5)": diff = tmp - frac =
// 799.9999999989768 - 799. At -O0 it is in its frame slot; at -O2 GCC keeps
// it in r6 and r7, then, from the call of __gtdf2 on, in two stack slots
// that DW_OP_piece names one by one (fbreg -96, then fbreg -100): each
// place shows the same double.
TEST_P(PublishedProgram, ADoubleInPiecesInMemoryIsReadFromEachPiece) {
  const u32 line = published::SourceLineOf("printf.c", "if (diff > 0.5) {");
  ASSERT_NE(0u, line);
  Command("G .printf.c:" + std::to_string(line));
  const std::string diff = "(double ) 9.999999999989768e-001";
  EXPECT_EQ(diff, Show("diff"));
  EXPECT_EQ("(double ) 1.380000000000000e+001", Show("value"));
  if (IsO0()) return;
  RunTo(Symbol("__ftoa") + 0x1EE);  // after the compare: both words on the stack
  EXPECT_EQ(diff, Show("diff"));
  EXPECT_NE(std::string::npos, Show("-diff").find("浮動小数点数はこの演算子には使えません")) << "a double is no integer operand";
}

// The third _putchar: main calls printf_ at main+0x21A, which calls
// _vsnprintf, which calls _out_char at _vsnprintf+0x70. There main's "i"
// and _vsnprintf's "format" and "flags" have lists without an entry (GDB:
// <optimized out>): they show "???", neither a number nor "not found";
// those whose lists cover the call show their values.
TEST_P(PublishedProgram, ACallersVariableWithoutAPlaceAtTheCallHasNoValue) {
  if (IsO0()) GTEST_SKIP() << "every variable has its frame slot at -O0";
  for (int call = 0; call < 3; ++call) RunToFunction("_putchar");
  const std::string inMain = "," + Hex(Symbol("_main") + 0x21E);
  const std::string inVsnprintf = "," + Hex(Symbol("__vsnprintf") + 0x74);
  const struct {
    std::string expression;
    const char* shown;
  } kCases[] = {
      {"i" + inMain, "(int ) ???"},
      {"r" + inMain, "(int ) 13 (0xd)"},
      {"format" + inVsnprintf, "(char *) ???"},
      {"flags" + inVsnprintf, "(uint ) ???"},
      {"idx" + inVsnprintf, "(uint ) 3 (0x3)"},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.shown, Show(c.expression)) << c.expression;
}

}  // namespace
