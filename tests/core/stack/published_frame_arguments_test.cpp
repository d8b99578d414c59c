// K's arguments of the published program on a function's first instruction:
// a char parameter (_putchar's) shows the character this call passed.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/published_program.h"

namespace {

using published::PublishedProgram;

using PublishedFrameArguments = PublishedProgram;

// The first character printed is the '-' of "- User: ...", the second the
// blank behind it; the caller _out_char passes it on as its own argument.
TEST_P(PublishedFrameArguments, ACharParameterShowsOnTheFirstInstruction) {
  const struct {
    const char* shown;
  } kCalls[] = {{"putchar(character=45)"}, {"putchar(character=32)"}};
  for (const auto& c : kCalls) {
    RunToFunction("_putchar");
    const std::string k = Command("K");
    EXPECT_NE(std::string::npos, k.find(c.shown)) << k;
    EXPECT_NE(std::string::npos, Show("character").find("(char )")) << Show("character");
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, PublishedFrameArguments,
                         ::testing::Values("json_v850e_O0.elf", "json_v850e_O2.elf", "json_globbed_v850e_O2.elf",
                                           "json_v850_O2.elf"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           return name.substr(5, name.find('.') - 5);
                         });

}  // namespace
