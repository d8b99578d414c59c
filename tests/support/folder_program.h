// A compiled program of one tests/fixtures folder loaded with "L" beside
// its sources, on the simulated V850E, with the helpers its tests share.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "core/program/load_driver.h"
#include "core/runtime/parse.h"
#include "core/runtime/startup_options.h"
#include "core/target/register_file.h"
#include "tests/support/command_output.h"
#include "tests/support/fixture_program.h"

namespace runtest {

class FolderProgram : public FixtureProgramCore {
 protected:
  // Copies the sources and the program of tests/fixtures/<folder> into the
  // test's directory and loads the program with "L" ("-XC").
  void LoadFolderProgram(const std::string& folder, std::initializer_list<const char*> sources, const char* program) {
    const std::string path = std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/" + folder + "/";
    ObjectKind = 1;  // "-XC"
    CopyFixtures(path, sources);
    CopyFixtures(path, {program});
    Command(std::string("L ") + program);
    ASSERT_EQ(0u, LoadResult);
    std::string error;
    ASSERT_TRUE(image.LoadFile(path + program, &error)) << error;
    DisplayRadix = 10;
  }
  // Runs to the function's first instruction, or to the one at the offset
  // into it.
  void RunToFunction(const std::string& name, u32 offset = 0) {
    const u32 address = Symbol("_" + name) + offset;
    Command("G " + Hex(address));
    ASSERT_EQ(address, ProgramCounter) << name << "+" << offset;
  }
};

}  // namespace runtest
