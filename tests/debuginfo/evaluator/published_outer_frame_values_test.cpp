// Values of main's variables read from deep below it in the published
// program at -O2 (a libgcc routine that _ftoa calls while main prints the
// uid line): each is main's value at its call, or "???" where its location
// list has no entry there, never a number left in a register by a callee.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/published_program.h"

namespace {

using published::PublishedProgram;

using PublishedOuterFrames = PublishedProgram;

TEST_P(PublishedOuterFrames, MainsVariablesFromFourFramesDown) {
  RunToFunction("_ftoa");
  RunToFunction("__fixdfsi");  // __fixdfsi <- _ftoa <- _vsnprintf <- printf_ <- main
  const std::string k = Command("K");
  const size_t at = k.find(" main+");
  ASSERT_NE(std::string::npos, at) << k;
  const u32 call = Symbol("_main") + static_cast<u32>(std::strtoul(k.c_str() + at + 6, nullptr, 16));
  const std::string inMain = "," + Hex(call);
  const struct {
    const char* expression;
    const char* shown;
    const char* orNoValue;  // where GCC's list may end before the call
  } kCases[] = {
      {"m", "(int ) 393216 (0x60000)", nullptr},
      {"total", "(int ) 6 (0x6)", nullptr},
      {"r", "(int ) 13 (0xd)", "(int ) ???"},
      {"i", "(int ) 5 (0x5)", "(int ) ???"},
      {"t[r - 7].end - t[r - 7].start", "(int ) 4 (0x4)", nullptr},  // "1000"
  };
  for (const auto& c : kCases) {
    const std::string shown = Show(c.expression + inMain);
    if (c.orNoValue && shown.find(c.orNoValue) != std::string::npos) continue;
    EXPECT_EQ(c.shown, shown) << c.expression << "\n" << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, PublishedOuterFrames,
                         ::testing::Values("json_v850e_O2.elf", "json_globbed_v850e_O2.elf", "json_v850_O2.elf"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           return name.substr(5, name.find('.') - 5);
                         });

}  // namespace
