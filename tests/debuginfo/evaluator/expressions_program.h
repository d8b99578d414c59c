// The C expression tests' program (tests/fixtures/expressions, built for the
// V850E at -O0 and -Os) loaded with "L" and its sources and run to main, on
// the simulated V850E: "?", "VAL" and the other commands run through the
// headless driver, and a typed expression's record is taken inside the core.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "core/target/cpu_features.h"
#include "debuginfo/evaluator/evaluate.h"
#include "tests/support/folder_program.h"

namespace exprtest {

const std::string kFixtures = std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/expressions/";

class ExpressionsProgram : public runtest::FolderProgram {
 protected:
  // Loads the build (-O0 or -Os) and runs to main.
  void Start(const std::string& optimisation) {
    CpuFeatureFlags = 0xC0;
    const std::string program = "expressions_v850e_" + optimisation + ".elf";
    LoadFolderProgram("expressions", {"numbers.c", "expressions.c"}, program.c_str());
    if (HasFatalFailure()) return;
    RunToFunction("main");
  }
  void TearDown() override {
    CpuFeatureFlags = kCpuFeaturesOfBuild;
    runtest::FolderProgram::TearDown();
  }
  // Runs to the line of expressions.c that holds the marker.
  void RunToLine(const std::string& marker) {
    const u32 line = runtest::LineHolding(kFixtures + "expressions.c", marker);
    ASSERT_NE(0u, line) << marker;
    Command("G .expressions.c:" + std::to_string(line));
  }
  // The typed expression's record at the PC, evaluated inside the core
  // ("?"'s mode); its error word.
  i16 Evaluate(const std::string& expression, ValueRecord* value) {
    i16 error = 0;
    driver.RunInCore([&] {
      ErrorWord = 0;
      ExpressionScopeRange = {0, 0};
      *value = ValueRecord{};
      error = EvaluateExpression(value, ProgramCounter, expression.c_str(), 0);
      ErrorWord = 0;
    });
    return error;
  }
};

}  // namespace exprtest
