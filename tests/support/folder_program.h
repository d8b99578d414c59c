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
#include "core/target/target_memory.h"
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
    program_ = program;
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
  // Stops on the instruction that makes the function's nth call (a jarl,
  // or the jmp [reg] that ends a call through a register): runs to the
  // function n times, loads the program again and runs to that instruction.
  void StopAtCallOf(const std::string& name, int n) {
    for (int i = 0; i < n; ++i) RunToFunction(name);
    const u32 back = RegisterFile.r[31];
    const u32 call = (ReadTargetHalf(back - 2) & 0xFFE0) == 0x0060 ? back - 2 : back - 4;
    Command("L " + program_);
    ASSERT_EQ(0u, LoadResult);
    Command("G " + Hex(call));
    ASSERT_EQ(call, ProgramCounter) << "the call of " << name;
  }

 private:
  std::string program_;
};

}  // namespace runtest
