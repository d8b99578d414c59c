// C expressions over the integer globals of the expressions program against
// what GCC computes for them (c_expression_table.inc, written by
// make_c_expression_table.py): the type and every bit of the value. Beside
// it the cases the table cannot hold: the V850's 32-bit long in a suffix,
// constants that fit no type, and the command language's own rules that
// typed expressions keep.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "debuginfo/types/type_size.h"
#include "tests/debuginfo/evaluator/expressions_program.h"

namespace {

struct CompilerRow {
  const char* expression;
  const char* type;   // as C names it
  const char* value;  // decimal, signed or unsigned as the type is
};

constexpr CompilerRow kCompilerTable[] = {
#include "tests/debuginfo/evaluator/c_expression_table.inc"
};

struct IntegerType {
  const char* name;
  u32 bytes;
  bool isSigned;
};

// C's name, width and sign of a basic integer type of the evaluator (an
// untyped number is an int); null for anything else.
const IntegerType* TypeOf(TypeId type) {
  static const IntegerType kTypes[16] = {
      {"signed char", 1, true},    {"short", 2, true},         {"int", 4, true},
      {"long long", 8, true},      {"unsigned char", 1, false}, {"unsigned short", 2, false},
      {"unsigned int", 4, false},  {"unsigned long long", 8, false}, {nullptr, 0, false},
      {nullptr, 0, false},         {nullptr, 0, false},        {nullptr, 0, false},
      {nullptr, 0, false},         {nullptr, 0, false},        {"_Bool", 1, false},
      {nullptr, 0, false},
  };
  if (type == UntypedNumber) return &kTypes[NibbleInt];
  const TypeId t = ResolveType(type);
  if (!IsBasicType(t) || (t & BasicPointerBits)) return nullptr;
  return kTypes[t & 0x0F].name ? &kTypes[t & 0x0F] : nullptr;
}

// The value's bits as a 64-bit number, extended from its type's width.
u64 BitsOf(const ValueRecord& v, const IntegerType& type) {
  u64 bits = type.bytes == 8 ? (static_cast<u64>(v.high) << 32 | v.value) : v.value;
  if (type.bytes < 8) {
    const u32 shift = 64 - 8 * type.bytes;
    bits = type.isSigned ? static_cast<u64>(static_cast<int64_t>(bits << shift) >> shift) : (bits << shift) >> shift;
  }
  return bits;
}

u64 BitsOfText(const char* value) {
  return value[0] == '-' ? static_cast<u64>(std::strtoll(value, nullptr, 10)) : std::strtoull(value, nullptr, 10);
}

class CExpressions : public exprtest::ExpressionsProgram {
 protected:
  void SetUp() override {
    exprtest::ExpressionsProgram::SetUp();
    if (HasFatalFailure()) return;
    Start("O0");
  }
  // The expression gives the type and value, or a note of what differs.
  std::string Differs(const std::string& expression, const std::string& type, const char* value) {
    ValueRecord v{};
    if (const i16 error = Evaluate(expression, &v)) return "error " + std::to_string(error);
    if (!HasValue(v)) return "no value";
    const IntegerType* ours = TypeOf(v.type);
    if (ours == nullptr) return "type " + std::to_string(v.type);
    if (type != ours->name) return std::string("type ") + ours->name;
    const u64 bits = BitsOf(v, *ours);
    if (bits != BitsOfText(value)) return "value " + std::to_string(static_cast<int64_t>(bits));
    return "";
  }
};

// Every expression of the compiler's table: the conditional's usual
// conversions, shifts by an 8-byte count, constants wider than 32 bits, the
// promotions around every integer type and 400 random expressions.
TEST_F(CExpressions, GiveWhatTheCompilerGives) {
  int differing = 0;
  for (const CompilerRow& row : kCompilerTable) {
    const std::string note = Differs(row.expression, row.type, row.value);
    if (note.empty()) continue;
    ++differing;
    ADD_FAILURE() << row.expression << ": C gives (" << row.type << ") " << row.value << ", ours " << note;
  }
  EXPECT_EQ(0, differing) << "of " << sizeof kCompilerTable / sizeof kCompilerTable[0];
}

// The V850's long has 32 bits: a suffix L or UL on a constant that fits them
// gives int or unsigned int (a hexadecimal one that fits only unsigned). A
// decimal constant that fits no long long is unsigned long long, as GCC
// reads it ("so large that it is unsigned").
TEST_F(CExpressions, ConstantsOfTheV850sLong) {
  const struct {
    const char* expression;
    const char* type;
    const char* value;
  } kCases[] = {
      {"10L", "int", "10"},
      {"0x80000000L", "unsigned int", "2147483648"},
      {"7UL", "unsigned int", "7"},
      {"2147483648L", "long long", "2147483648"},
      {"4294967295UL", "unsigned int", "4294967295"},
      {"18446744073709551615", "unsigned long long", "18446744073709551615"},
      {"9223372036854775808", "unsigned long long", "9223372036854775808"},
  };
  for (const auto& c : kCases) EXPECT_EQ("", Differs(c.expression, c.type, c.value)) << c.expression;
}

// A constant that fits no 64-bit type is refused with its own message, in
// "?" and in a condition; the command language's numbers keep their 32-bit
// rule.
TEST_F(CExpressions, ConstantsBeyondSixtyFourBitsAreRefused) {
  for (const char* text : {"99999999999999999999", "0x10000000000000000", "077777777777777777777777",
                           "i1 + 18446744073709551616"}) {
    ValueRecord v{};
    EXPECT_NE(0, Evaluate(text, &v)) << text;
    EXPECT_EQ("定数が大きすぎます", Show(text).substr(1)) << text;
  }
  EXPECT_EQ("(int ) 2 (0x2)", Show("(18446744073709551615 == -1) + (0xFFFFFFFFFFFFFFFF == q2)"));
  EXPECT_NE(std::string::npos, Command("H VAL(0x100000005)").find(" 5  00000005 ")) << "the low word";
  EXPECT_NE(std::string::npos, Command("H $123456789A").find(" 3456789A ")) << "wraps at 32 bits";
}

// Typed expressions keep the command language's unsigned /, % and >> (C's
// answer beside each), and a division by 0 is refused in C (the command
// language still gives 0).
TEST_F(CExpressions, TheLegacyRulesStay) {
  const struct {
    const char* expression;
    const char* type;
    const char* value;  // C: the comment
  } kCases[] = {
      {"i2 / 2", "int", "2147483647"},     // 0
      {"i2 % 3", "int", "0"},              // -1
      {"i2 >> 1", "int", "2147483647"},    // -1
      {"s0 >> 4", "int", "268435437"},     // -19
      {"imin / -1", "int", "0"},           // overflow
  };
  for (const auto& c : kCases) EXPECT_EQ("", Differs(c.expression, c.type, c.value)) << c.expression;
  for (const char* text : {"1/0", "i3 % i0", "l3 / l0", "q2 % (q1 - 5)", "i1 ? 10 / i0 : 0 / i0"}) {
    ValueRecord v{};
    EXPECT_NE(0, Evaluate(text, &v)) << text;
    EXPECT_EQ("０で割ることはできません", Show(text).substr(1)) << text;
  }
  const struct {
    const char* command;
    const char* shown;
  } kSteps[] = {
      // Only a value that is used is refused: the branch not taken, the
      // side of && or || that C skips.
      {"? i0 ? 10 / i0 : 0", "(int ) 0 (0x0)"},
      {"? i0 && 10 / i0", "(int ) 0 (0x0)"},
      {"? i1 || 10 % i0", "(int ) 1 (0x1)"},
      // A conditional's else-branch is evaluated whichever branch is taken;
      // a then-branch not taken gives only its type, and writes nothing.
      {"VAL i1 ? 2 : (i3 = 9)", "(int ) 2 (0x2)"},
      {"? i3", "(int ) 9 (0x9)"},
      {"VAL i0 ? (i3 = 5) : 1", "(int ) 1 (0x1)"},
      {"? i3", "(int ) 9 (0x9)"},
      {"VAL i0 ? (l2 = 5) : 1", "(long long ) 1 (0x1)"},
      {"? l2", "(long long ) -3 (0xfffffffffffffffd)"},
  };
  for (const auto& step : kSteps) EXPECT_EQ(step.shown, Command(step.command)) << step.command;
  Command(".Z=10/0");
  EXPECT_NE(std::string::npos, Command("H Z").find(" 0  00000000 "));
}

}  // namespace
