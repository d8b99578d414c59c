// The line K shows for each frame of the values test program: the stop's
// own line for the innermost frame, the line of the call for a caller,
// also where the instruction after the call already starts the next line.
#include <gtest/gtest.h>

#include <string>

#include "tests/debuginfo/values/values_program.h"

namespace {

using valuetest::SourceLineOf;
using valuetest::ValuesProgram;

using CallerLine = ValuesProgram;

// K's line prefix of a frame: file (12 columns), ':', the line (4 columns).
std::string FramePrefix(u32 line) {
  char text[32];
  std::snprintf(text, sizeof text, "VALUES.C    :%4u : ", line);
  return text;
}

// main ends with "return Probe(4);": the instruction behind the call is
// the closing brace's, yet main stands at its call.
TEST_P(CallerLine, ACallerShowsTheLineOfItsCall) {
  const std::string k = Run("K");
  const u32 call = SourceLineOf("return Probe(4);");
  ASSERT_NE(0u, call);
  EXPECT_NE(std::string::npos, k.find(FramePrefix(call))) << k;
  EXPECT_EQ(std::string::npos, k.find(FramePrefix(call + 1))) << k;
  EXPECT_NE(std::string::npos, k.find(FramePrefix(stopLine))) << k;
  // Stepped into the caller, the same line is the one the stop shows there.
  Run("G @");
  const std::string back = Run("K");
  EXPECT_NE(std::string::npos, back.find(FramePrefix(call + 1))) << back;
}

INSTANTIATE_TEST_SUITE_P(Builds, CallerLine, ::testing::Values("values_v850_O0.elf", "values_v850e_O0.elf"));

}  // namespace
