// Values GCC -O2 keeps only as constants (tests/fixtures/constants): the
// file-scope 64-bit statics it folded into their uses (DW_AT_const_value as
// LEB128 numbers, kmost's of ten bytes) and a function's double and float
// locals (their bytes as blocks) show what the -O0 build holds in memory,
// as GDB 13.1 prints both builds: kneg = -4294967301, kpos = 4294967301,
// kmin = -4611686018427387904, kbig = 17293822569102704641,
// kmost = -9223372036854775807; in scaled, scale = 1.5 and half = 0.5.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/folder_program.h"

namespace {

class FoldedConstants : public runtest::FolderProgram, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    runtest::FolderProgram::SetUp();
    if (HasFatalFailure()) return;
    LoadFolderProgram("constants", {"constants.c"}, GetParam());
  }
};

TEST_P(FoldedConstants, SixtyFourBitStaticsShowAllTheirBits) {
  RunToFunction("keep");
  const struct {
    const char* expression;
    const char* shown;
  } cases[] = {
      {"kneg", "(long long ) -4294967301 (0xfffffffefffffffb)"},
      {"kpos", "(long long ) 4294967301 (0x100000005)"},
      {"kmin", "(long long ) -4611686018427387904 (0xc000000000000000)"},
      {"kbig", "(unsigned long long ) 17293822569102704641 (0xf000000000000001)"},
      {"kmost", "(long long ) -9223372036854775807 (0x8000000000000001)"},
      {"kneg >> 32", "(long long ) -2 (0xfffffffffffffffe)"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.shown, Show(c.expression)) << GetParam() << " " << c.expression;
}

TEST_P(FoldedConstants, FloatingPointLocalsShowTheirNumbers) {
  Command("G .constants.c:19");
  const struct {
    const char* expression;
    const char* shown;
  } cases[] = {
      {"scale", "(double ) 1.500000000000000e+000"},
      {"half", "(float ) 5.000000e-01"},
      {"(int)scale", "(int ) 1 (0x1)"},
      {"(long long)half", "(long long ) 0 (0x0)"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.shown, Show(c.expression)) << GetParam() << " " << c.expression;
}

INSTANTIATE_TEST_SUITE_P(Builds, FoldedConstants, ::testing::Values("constants_v850e_O0.elf", "constants_v850e_O2.elf"));

}  // namespace
