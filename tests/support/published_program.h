// The program made of published C code (tests/fixtures/published: the jsmn
// example with jsmn.h, Marco Paland's printf and libfixmath's fix16, linked
// with the toolchain's libgcc), built for the V850E at -O0 and -O2 and
// loaded with "L" and its sources on the simulated V850E: the faults found by
// debugging it beside GDB are checked on it.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/program/load_driver.h"
#include "core/runtime/parse.h"
#include "core/runtime/startup_options.h"
#include "core/target/register_file.h"
#include "debuginfo/source/source_reader.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/type_table.h"
#include "tests/support/command_output.h"
#include "tests/support/fixture_program.h"

namespace published {

const std::string kFixtures = std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/published/";

// Where a source file of the program lives: its printf is the printf fixture's.
inline std::string SourcePath(const std::string& file) {
  const char* folder = file == "printf.c" || file == "printf.h" ? "/tests/fixtures/printf/" : "/tests/fixtures/published/";
  return std::string(KESTRAM_SOURCE_DIR) + folder + file;
}

// The line of the source file that holds the marker text, 0 none.
inline u32 SourceLineOf(const std::string& file, const std::string& marker) {
  return runtest::LineHolding(SourcePath(file), marker);
}

class PublishedProgram : public runtest::FixtureProgramCore, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    runtest::FixtureProgramCore::SetUp();
    if (HasFatalFailure()) return;
    ObjectKind = 1;  // "-XC"
    for (const char* file : {"json_main.c", "jsmn.h", "printf.c", "printf.h", "fix16.c", "fix16.h", "int64.h"})
      std::filesystem::copy_file(SourcePath(file), directory_ + "/" + file);
    std::filesystem::copy_file(kFixtures + GetParam(), directory_ + "/" + GetParam());
    Command(std::string("L ") + GetParam());
    ASSERT_EQ(0u, LoadResult);
    std::string error;
    ASSERT_TRUE(image.LoadFile(kFixtures + GetParam(), &error)) << error;
    DisplayRadix = 10;
  }
  bool IsO0() const { return std::string(GetParam()).find("_O0") != std::string::npos; }
  // Runs to the address and checks that the run stopped there.
  void RunTo(u32 address) {
    Command("G " + Hex(address));
    ASSERT_EQ(address, ProgramCounter);
  }
  // Runs to the function's first instruction (its ELF symbol, "_" + name).
  void RunToFunction(const std::string& name) { RunTo(Symbol("_" + name)); }
};

}  // namespace published
