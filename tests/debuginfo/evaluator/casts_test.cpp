// Casts over the value displays' GCC program as C converts them (each
// value as the GNU debugger prints it for the same program and stop):
// to and from the 8-byte integers, and a variable cast to a type wider
// than itself, whichever place it lives in.
#include "tests/debuginfo/values/values_program.h"

namespace {
using valuetest::ValuesProgram;

struct CastCase {
  const char* expression;
  const char* shown;
};

class CastConversions : public ValuesProgram {
 protected:
  template <size_t N>
  void CheckShown(const CastCase (&cases)[N]) {
    for (const CastCase& c : cases)
      EXPECT_EQ(std::string("\n") + c.shown, Run(std::string("? ") + c.expression)) << c.expression;
  }
};

// Constants take the cast type's width: sign-extended from a signed type
// (an untyped literal and its negation count as int), zero-extended from
// an unsigned one.
TEST_P(CastConversions, ConstantsToAndFromEightBytes) {
  const CastCase cases[] = {
      {"(long long)-1", "(long long ) -1 (0xffffffffffffffff)"},
      {"(unsigned long long)-1", "(unsigned long long ) 18446744073709551615 (0xffffffffffffffff)"},
      {"(long long)0xFFFFFFFF", "(long long ) 4294967295 (0xffffffff)"},
      {"(long long)-5 * 2", "(long long ) -10 (0xfffffffffffffff6)"},
      {"(unsigned long long)(char)-1", "(unsigned long long ) 18446744073709551615 (0xffffffffffffffff)"},
      {"(long long)(unsigned char)300", "(long long ) 44 (0x2c)"},
      {"(int)(long long)-1", "(int ) -1 (0xffffffff)"},
  };
  CheckShown(cases);
}

// A variable cast to a wider type converts its own value (never the bytes
// behind it): in memory, in the frame, in a register, a bit field, an
// enumeration, a bool, an array element and a member.
TEST_P(CastConversions, VariablesWidenByTheirOwnType) {
  const CastCase cases[] = {
      {"(long long)i_minus", "(long long ) -1 (0xffffffffffffffff)"},
      {"(unsigned long long)i_minus", "(unsigned long long ) 18446744073709551615 (0xffffffffffffffff)"},
      {"(unsigned long long)u_big", "(unsigned long long ) 3000000000 (0xb2d05e00)"},
      {"(long long)u_big", "(long long ) 3000000000 (0xb2d05e00)"},
      {"(long long)local", "(long long ) 5 (0x5)"},
      {"(long long)in_register", "(long long ) 12 (0xc)"},
      {"(unsigned long long)-argument", "(unsigned long long ) 18446744073709551612 (0xfffffffffffffffc)"},
      {"(long long)c_high", "(long long ) -127 (0xffffffffffffff81)"},
      {"(long long)uc_max", "(long long ) 255 (0xff)"},
      {"(long long)s_minus", "(long long ) -1 (0xffffffffffffffff)"},
      {"(unsigned long long)us_max", "(unsigned long long ) 65535 (0xffff)"},
      {"(int)c_high", "(int ) -127 (0xffffff81)"},
      {"(unsigned int)s_minus", "(uint ) 4294967295 (0xffffffff)"},
      {"(long long)e_black", "(long long ) -3 (0xfffffffffffffffd)"},
      {"(long long)b_true", "(long long ) 1 (0x1)"},
      {"(long long)s_bits.is", "(long long ) -20 (0xffffffffffffffec)"},
      {"(int)s_bits.ss", "(int ) -3 (0xfffffffd)"},
      {"(unsigned long long)s_bits.iw", "(unsigned long long ) 123456 (0x1e240)"},
      {"(long long)a_ints[1]", "(long long ) -2 (0xfffffffffffffffe)"},
      {"(long long)s_outer.in.x", "(long long ) -3 (0xfffffffffffffffd)"},
      {"(long long)p_int == (unsigned int)p_int", "(int ) 1 (0x1)"},
      {"(long long)i_minus + 1", "(long long ) 0 (0x0)"},
  };
  CheckShown(cases);
}

// An 8-byte variable (a typedef of one too) narrows to its low word, and
// converts between the signed and unsigned 8-byte types unchanged.
TEST_P(CastConversions, EightByteVariablesNarrowToTheirLowWord) {
  const CastCase cases[] = {
      {"(int)ll_big", "(int ) 591751049 (0x23456789)"},
      {"(unsigned int)ll_minus", "(uint ) 4294967291 (0xfffffffb)"},
      {"(short)ll_minus", "(short ) -5 (0xfffb)"},
      {"(int)u64_value", "(int ) 0 (0x0)"},
      {"(int)s_with64.big", "(int ) 1432778632 (0x55667788)"},
      {"(long long)u64_value", "(long long ) 4294967296 (0x100000000)"},
      {"(unsigned long long)ll_minus", "(unsigned long long ) 18446744073709551611 (0xfffffffffffffffb)"},
      {"(long long)ull_max", "(long long ) -1 (0xffffffffffffffff)"},
  };
  CheckShown(cases);
}

// A negative literal beside an 8-byte operand is C's negative int,
// extended with its sign.
TEST_P(CastConversions, NegativeLiteralsBesideEightBytes) {
  const CastCase cases[] = {
      {"ll_minus + -1", "(long long ) -6 (0xfffffffffffffffa)"},
      {"ll_minus == -5", "(int ) 1 (0x1)"},
      {"ll_minus * -1", "(long long ) 5 (0x5)"},
      {"-1 < ll_minus", "(int ) 0 (0x0)"},
  };
  CheckShown(cases);
}

INSTANTIATE_TEST_SUITE_P(Builds, CastConversions, ::testing::Values("values_v850_O0.elf", "values_v850e_O0.elf"));

}  // namespace
