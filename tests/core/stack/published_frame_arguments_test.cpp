// K's arguments of the published program on a function's first instruction:
// a char parameter (_putchar's) shows the character this call passed, and a
// function holding inlined bodies in pieces lists the parameters location
// lists place.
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

// jsoneq's part GCC split out at -O2 holds strlen and strncmp inlined in
// pieces; its parameters json and s live in location lists, tok in r7. On
// its first instruction the stop line and K list all three, as GDB does.
TEST_P(PublishedFrameArguments, InlinedBodiesInPiecesLeaveNoParameterOut) {
  u32 part = 0;
  if (!image.FindSymbol("_jsoneq.part___0", &part)) GTEST_SKIP() << "jsoneq is not split at -O0";
  const std::string stop = Command("G " + Hex(part));
  ASSERT_EQ(part, ProgramCounter);
  for (const std::string& text : {stop, Command("K")}) {
    const size_t at = text.find("jsoneq(json=*");
    ASSERT_NE(std::string::npos, at) << text;
    const std::string line = text.substr(at, text.find('\n', at) - at);
    EXPECT_NE(std::string::npos, line.find(",tok=*")) << line;
    EXPECT_NE(std::string::npos, line.find(",s=*")) << line;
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
