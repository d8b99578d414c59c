// The macro tests' fixture: a core started in a temporary directory, lines
// typed at the prompt and the output they produced.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "tests/support/command_output.h"
#include "tests/support/key_test_support.h"
#include "batch/headless_driver.h"

class MacroTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(driver.Start("", dir.path())); }
  // The output of a line typed at the prompt (UTF-8).
  std::string Run(const std::string& line) { return RunCommand(driver, line); }
  // Types lines (a definition's or a block's body) without looking at them.
  void Type(std::initializer_list<const char*> lines) {
    for (const char* line : lines) driver.TypeLine(Utf8ToCp932(line));
  }
  // The output of the lines, the last of which ends a block or runs.
  std::string RunLines(std::initializer_list<const char*> lines) {
    u32 mark = OutputMark();
    Type(lines);
    return Cp932ToUtf8(OutputSince(mark));
  }
  TemporaryDirectory dir;
  HeadlessDriver driver;
};
