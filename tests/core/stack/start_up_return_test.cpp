// After main returns into the start-up code, the back trace shows that code
// once (as GDB 13.1 does: "#0 0x000000d4 in crt0_entry ()"): the link
// register still names main's return into it, a call already over, and no
// caller of its own.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/command_output.h"
#include "tests/support/optimised_program.h"

namespace {

using optimised::OptimisedProgram;

TEST_F(OptimisedProgram, TheStartUpCodeMainReturnedIntoIsShownOnce) {
  Load("bump_entry_v850e_O2.elf");
  ASSERT_EQ(0u, LoadResult);
  const u32 entry = Symbol("crt0_entry");
  ASSERT_NE(0u, entry);
  // 0x6E: main's return address (behind "jarl _main, lp"); 0x70 behind the
  // "add -4, sp" that follows, with the stack pointer moved.
  for (const u32 offset : {0x6Eu, 0x70u}) {
    RunToPass(entry + offset, 1);
    const std::string trace = Command("K");
    EXPECT_EQ(1u, Occurrences(trace, "crt0_entry")) << trace;
  }
}

}  // namespace
