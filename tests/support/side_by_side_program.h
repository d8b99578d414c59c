// The side-by-side test program (tests/fixtures/sidebyside: two units that
// share inv.h, built for the V850E at -O0 and -O2) loaded with "L" and its
// sources, on the simulated V850E: the faults found by debugging it beside
// GDB are checked on it.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/program/load_driver.h"
#include "core/runtime/code_view_state.h"
#include "core/runtime/parse.h"
#include "core/runtime/startup_options.h"
#include "core/target/cpu_features.h"
#include "core/target/register_file.h"
#include "debuginfo/source/source_reader.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/source_modules.h"
#include "debuginfo/store/type_table.h"
#include "tests/support/command_output.h"
#include "tests/support/fixture_program.h"

namespace sidebyside {

const std::string kFixtures = std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/sidebyside/";

// The line of the source file that holds the marker text, 0 none.
inline u32 SourceLineOf(const std::string& file, const std::string& marker) {
  return runtest::LineHolding(kFixtures + file, marker);
}

class SideBySideProgram : public runtest::FixtureProgramCore, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    runtest::FixtureProgramCore::SetUp();
    if (HasFatalFailure()) return;
    ObjectKind = 1;  // "-XC"
    CopyFixtures(kFixtures, {"inv.h", "inv_main.c", "inv_report.c", GetParam()});
    Command(std::string("L ") + GetParam());
    ASSERT_EQ(0u, LoadResult);
    std::string error;
    ASSERT_TRUE(image.LoadFile(kFixtures + GetParam(), &error)) << error;
    DisplayRadix = 10;
  }
  bool IsO0() const { return std::string(GetParam()).find("_O0") != std::string::npos; }
  // Runs to the line of the file that holds the marker.
  void RunToLine(const std::string& file, const std::string& marker) {
    const u32 line = SourceLineOf(file, marker);
    ASSERT_NE(0u, line) << marker;
    Command("G ." + file + ":" + std::to_string(line));
  }
  // Runs to the function's first instruction.
  void RunToFunction(const std::string& name) {
    Command("G " + Hex(Symbol("_" + name)));
    ASSERT_EQ(Symbol("_" + name), ProgramCounter) << name;
  }
};

}  // namespace sidebyside
