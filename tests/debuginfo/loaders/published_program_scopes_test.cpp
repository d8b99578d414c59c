// Scopes of the published program at -O2 where they differed from GDB:
// blocks and inlined bodies whose code comes in several pieces.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/published_program.h"

namespace {

using published::PublishedProgram;

// _vsnprintf's switch cases keep "value" in blocks whose code comes in
// several pieces (DW_AT_ranges). At _vsnprintf+0x74, the format loop's
// top, none of them is in scope (GDB's "info scope" there has no "value";
// at +0x524 it has the unsigned case's in r15).
TEST_P(PublishedProgram, ABlockInSeveralPiecesHoldsItsVariables) {
  if (IsO0()) GTEST_SKIP() << "the blocks are whole at -O0";
  RunTo(Symbol("__vsnprintf") + 0x74);
  EXPECT_NE(std::string::npos, Show("value").find("Ｃの変数が見つかりません")) << Show("value");
  EXPECT_EQ("(uint ) 4294967295 (0xffffffff)", Show("maxlen"));
}

INSTANTIATE_TEST_SUITE_P(Builds, PublishedProgram, ::testing::Values("json_v850e_O0.elf", "json_v850e_O2.elf"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           return name.substr(5, name.find('.') - 5);
                         });

}  // namespace
