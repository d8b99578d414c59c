// The line K shows for a caller of the published program at -O2 whose call
// lies in header code inlined into it (fix16.h's fix16_to_float around the
// calls of libgcc's float routines): the line of the inlined call in the
// caller's own file, as GDB shows it, also when the units are linked in the
// order that reads the header's lines first.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/published_program.h"

namespace {

using published::PublishedProgram;
using published::SourceLineOf;

using PublishedCallerLine = PublishedProgram;

// K's line prefix of a frame: file (12 columns), ':', the line (4 columns).
std::string FramePrefix(const char* file, u32 line) {
  char text[48];
  std::snprintf(text, sizeof text, "%-12s:%4u : ", file, line);
  return text;
}

TEST_P(PublishedCallerLine, ACallInInlinedHeaderCodeShowsTheCallersOwnLine) {
  const u32 inlined = SourceLineOf("json_main.c", "fix16_to_float(m) * 2.3");
  const u32 mul = SourceLineOf("json_main.c", "fix16_t m = fix16_mul(");
  ASSERT_NE(0u, inlined);
  ASSERT_NE(0u, mul);
  const struct {
    const char* callee;
    u32 line;
  } kCases[] = {{"fix16_mul", mul}, {"__floatsisf", inlined}, {"__mulsf3", inlined}};
  for (const auto& c : kCases) {
    RunToFunction(c.callee);
    const std::string k = Command("K");
    EXPECT_NE(std::string::npos, k.find(FramePrefix("JSON_MAIN.C", c.line))) << c.callee << "\n" << k;
    EXPECT_EQ(std::string::npos, k.find("FIX16.H")) << c.callee << "\n" << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, PublishedCallerLine,
                         ::testing::Values("json_v850e_O2.elf", "json_globbed_v850e_O2.elf", "json_v850_O2.elf"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           return name.substr(5, name.find('.') - 5);
                         });

}  // namespace
