// The optimised programs (tests/fixtures/optimised: published C code built
// at -Os with GCC's default DWARF 2 and at -O2 with -gdwarf-4, linked with
// the stock libgcc, and the short "bump" program) loaded with "L" and their
// sources on the simulated V850E: the values GDB 13.1 showed at their stops
// are checked on them.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/program/load_driver.h"
#include "core/run/break_table.h"
#include "core/runtime/parse.h"
#include "core/runtime/startup_options.h"
#include "core/target/register_file.h"
#include "tests/support/command_output.h"
#include "tests/support/fixture_program.h"

namespace optimised {

const std::string kFixtures = std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/optimised/";

class OptimisedProgram : public runtest::FixtureProgramCore {
 protected:
  // Loads the program with its sources; the load's output.
  std::string Load(const std::string& elf) {
    for (const std::string& file : {std::string("pack_main.c"), std::string("cmp.c"), std::string("cmp.h"),
                                     std::string("siphash.c"), std::string("siphash.h"), std::string("bump.c"), elf})
      std::filesystem::copy_file(kFixtures + file, directory_ + "/" + file,
                                 std::filesystem::copy_options::overwrite_existing);
    ObjectKind = 1;  // "-XC"
    const std::string out = Command("L " + elf);
    std::string error;
    EXPECT_TRUE(image.LoadFile(kFixtures + elf, &error)) << error;
    DisplayRadix = 10;
    return out;
  }
  // Runs to the pass-th time the address is reached and checks the stop.
  void RunToPass(u32 address, u32 pass) {
    Command("BP " + Hex(address) + "," + std::to_string(pass));
    Command("G");
    ASSERT_TRUE(WaitUntilStopped());
    ASSERT_EQ(address, ProgramCounter);
    ClearBreakTable();
  }
};

}  // namespace optimised
