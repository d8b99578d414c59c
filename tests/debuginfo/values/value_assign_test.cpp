// Writing values back with "VAL": each width, pointers, bit fields (only
// the field's bits change), a register variable (seen by the program when
// it runs on), and the types that cannot be written.
#include "core/target/target_memory.h"
#include "tests/debuginfo/values/values_program.h"

namespace {
using valuetest::ValuesProgram;

// The whole output of a refused "VAL": the message alone, with no value line before it.
constexpr char kNoVariable[] = "\n Ｃの変数が見つかりません";

class ValueAssign : public ValuesProgram {
 protected:
  // Evaluates the address expression through the debugger's own output, parses that as
  // hexadecimal, and reads the word inside the core as the other target accesses do.
  u32 Word(const std::string& addressExpression) {
    const u32 address = static_cast<u32>(std::stoul(Hex(addressExpression), nullptr, 16));
    u32 word = 0;
    // Rounding down to a multiple of 4 lets a mask count its bits from bit 0 of the aligned word,
    // whichever byte of it the expression names: an address ending in 6 reads the word at 4.
    driver.RunInCore([&] { word = ReadTargetWord(address & ~3u); });
    return word;
  }
};

TEST_P(ValueAssign, EachWidthStoresWhatItsTypeHolds) {
  // Each value is checked twice, as the assignment prints it and as a later "?" reads it back.
  // Values too wide for the type lose their upper bits: 0x12345 stored in a short leaves 0x2345,
  // which is 9029, and 0x1FF in a char leaves 0xFF, shown as -1.
  const struct {
    const char* command;
    const char* printed;
    const char* check;
    const char* readBack;
  } cases[] = {
      {"VAL c_letter = 0x1FF", "(char ) '\\xff'  -1 (0xff)", "c_letter", "(char ) '\\xff'  -1 (0xff)"},
      {"VAL uc_max = 0x180", "(uchar ) '\\x80' 128 (0x80)", "uc_max", "(uchar ) '\\x80' 128 (0x80)"},
      {"VAL b_false = 1", "(bool ) true", "b_false", "(bool ) true"},
      {"VAL s_minus = 0x12345", "(short ) 9029 (0x2345)", "s_minus", "(short ) 9029 (0x2345)"},
      {"VAL us_max = -2", "(ushort ) 65534 (0xfffe)", "us_max", "(ushort ) 65534 (0xfffe)"},
      {"VAL i_number = -7", "(int ) -7 (0xfffffff9)", "i_number", "(int ) -7 (0xfffffff9)"},
      {"VAL u_big = 4000000000", "(uint ) 4000000000 (0xee6b2800)", "u_big", "(uint ) 4000000000 (0xee6b2800)"},
      {"VAL s_outer.in.x = 300", "(short ) 300 (0x12c)", "s_outer.in.x", "(short ) 300 (0x12c)"},
      {"VAL a_ints[2] = 33", "(int ) 33 (0x21)", "a_ints", "(int [4]) @<a_ints> {1,-2,33,-4}"},
      {"VAL p_null = p_hi", "(char *) *<p_hi> \"hi\"", "p_null", "(char *) *<p_hi> \"hi\""},
      {"VAL local = 40", "(int ) 40 (0x28)", "local", "(int ) 40 (0x28)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ("\n" + WithAddresses(c.printed), Run(c.command)) << c.command;
    EXPECT_EQ("\n" + WithAddresses(c.readBack), Run(std::string("? ") + c.check)) << c.command;
  }
  // The neighbours of the narrow stores are untouched.
  EXPECT_EQ("\n(char ) '\\n'    10 (0xa)", Run("? c_newline"));
  EXPECT_EQ("\n(char ) 'q'    113 (0x71)", Run("? s_outer.in.tag"));
}

TEST_P(ValueAssign, BitFieldsChangeOnlyTheirOwnBits) {
  // Values are cut to the field's width, and signed fields extend their top bit when shown: 0x3F
  // in the five bits of cg leaves 0x1F, while -9 in the five bits of ss is held as 0x17 (32 - 9)
  // and still reads as -9.
  const struct {
    const char* field;
    const char* value;
    const char* printed;
    u32 mask;  // the field's bits in its word (GCC's layout)
  } cases[] = {
      {"cf", "3", "(uchar ) '\\x03'   3 (0x3)", 0x7u},
      {"cg", "0x3F", "(uchar ) '\\x1f'  31 (0x1f)", 0xF8u},
      {"sf", "6", "(ushort ) 6 (0x6)", 0xFu << 8},
      {"ss", "-9", "(short ) -9 (0x17)", 0x1Fu << 16},
      {"sh", "127", "(ushort ) 127 (0x7f)", 0x7Fu << 21},
      {"is", "-64", "(int ) -64 (0x40)", 0x7Fu},
      {"iw", "0x1FFFFFF", "(uint ) 33554431 (0x1ffffff)", 0x1FFFFFFu << 7},
  };
  for (const auto& c : cases) {
    const std::string field = std::string("s_bits.") + c.field;
    // Must be read before the assignment, since the comparison below needs the old neighbouring
    // bits.
    const u32 before = Word("&" + field);
    EXPECT_EQ(std::string("\n") + c.printed, Run("VAL " + field + " = " + c.value)) << field;
    EXPECT_EQ(std::string("\n") + c.printed, Run("? " + field)) << field;
    const u32 after = Word("&" + field);
    // Only bits outside the mask are compared; the field's own bits were checked by the two
    // printed values.
    EXPECT_EQ(before & ~c.mask, after & ~c.mask) << field;
  }
}

TEST_P(ValueAssign, ARegisterVariableIsWrittenThroughTheFrame) {
  EXPECT_EQ("\n(int ) 99 (0x63)", Run("VAL in_register = 99"));
  // Looks at the register itself, so a value merely remembered by the evaluator would not pass.
  EXPECT_EQ(99u, RegisterFile.r[20]);
  EXPECT_EQ("\n(int ) 99 (0x63)", Run("? in_register"));
  // The program sees the register when it runs on: "sink = in_register".
  Run("G .values.c:" + std::to_string(stopLine + 2));
  EXPECT_EQ("\n(int ) 99 (0x63)", Run("? sink"));
}

TEST_P(ValueAssign, WhatCannotBeWrittenIsRefused) {
  const char* refused[] = {"VAL s_pair = 1", "VAL a_ints = 1", "VAL e_blue = 2"};
  for (const char* command : refused) EXPECT_EQ(kNoVariable, Run(command)) << command;
  // 8-byte integers take both words, a member of a structure too.
  EXPECT_EQ("\n(long long ) 1 (0x1)", Run("VAL ll_minus = 1"));
  EXPECT_EQ("\n(unsigned long long ) 1 (0x1)", Run("VAL s_with64.big = 1"));
  EXPECT_EQ("\n(struct with64 ) @" + Hex("&s_with64") + " {a=1,big=1,c=-3}", Run("? s_with64"));
  // Still 7, so the refused assignment of 2 stored nothing.
  EXPECT_EQ("\n(enum colour ) BLUE (7)", Run("? e_blue"));
  // Floating-point values are the evaluator's own to write.
  EXPECT_EQ("\n(float ) 2.500000e-01", Run("VAL f_value = 0.25"));
  // The integer 1 is converted to the floating-point value 1.0, not stored as a bit pattern.
  EXPECT_EQ("\n(double ) 1.000000000000000e+000", Run("VAL d_value = 1"));
}

INSTANTIATE_TEST_SUITE_P(Builds, ValueAssign, ::testing::Values("values_v850_O0.elf", "values_v850e_O0.elf"));
}  // namespace
