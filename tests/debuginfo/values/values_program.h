// The value displays' GCC test program (tests/fixtures/values), loaded with
// "L" and run to the line marked "stop here" in Probe, for one instruction
// set; "?" and "VAL" run through the headless driver, FormatValue inside
// the core with its output captured.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/runtime/parse.h"
#include "core/console/console_output.h"
#include "core/console/text_screen.h"
#include "core/run/break_table.h"
#include "core/runtime/startup_options.h"
#include "core/target/cpu_features.h"
#include "core/target/register_file.h"
#include "debuginfo/evaluator/evaluate.h"
#include "core/program/load_driver.h"
#include "debuginfo/source/source_reader.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/values/value_print.h"
#include "tests/support/command_output.h"
#include "tests/support/emulator_test_support.h"

namespace valuetest {

constexpr char kConfig[] = "MAP 0,3FFFF\r\nMAP FF8000,FFFFFF\r\nINIT_PC 0\r\nINIT_SP FFEF00\r\n";
const std::string kFixtures = std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/values/";

// The line of values.c that holds the marker text.
inline u32 SourceLineOf(const std::string& marker) {
  std::ifstream in(kFixtures + "values.c");
  std::string line;
  for (u32 n = 1; std::getline(in, line); ++n)
    if (line.find(marker) != std::string::npos) return n;
  return 0;
}

class ValuesProgram : public emutest::EmulatorCore, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(StartCore(kConfig));
    ObjectKind = 1;  // "-XC"
    if (std::string(GetParam()).find("v850e") != std::string::npos) CpuFeatureFlags = 0xC0;
    std::filesystem::copy_file(kFixtures + GetParam(), directory_ + "/" + GetParam());
    std::filesystem::copy_file(kFixtures + "values.c", directory_ + "/values.c");
    Run(std::string("L ") + GetParam());
    ASSERT_EQ(0u, LoadResult);
    stopLine = SourceLineOf("/* stop here */");
    ASSERT_NE(0u, stopLine);
    Run("G .values.c:" + std::to_string(stopLine));
    DisplayRadix = 10;
  }
  void TearDown() override {
    ObjectKind = 16;
    CpuFeatureFlags = kCpuFeaturesOfBuild;
    TypeRecordStyle = 0;
    DisplayRadix = 16;
    LoadFileName[0] = 0;
    LoadFileGiven = 0;
    ClearBreakTable();
    CloseSourceFiles();
    ResetSourceReader();
    emutest::EmulatorCore::TearDown();
    ResetDebugInfoStore();
  }
  std::string Run(const std::string& line) { return RunCommand(driver, line); }

  // The expression's value printed by FormatValue in the mode, captured
  // (UTF-8); "error" when it does not evaluate.
  std::string Format(const std::string& expression, i16 mode) {
    std::string text;
    driver.RunInCore([&] {
      ValueRecord v{};
      ErrorWord = 0;
      if (EvaluateExpression(&v, ProgramCounter, expression.c_str(), 0) != 0) {
        ErrorWord = 0;
        text = "error";
        return;
      }
      text = CaptureFormatted(&v, mode);
    });
    return text;
  }
  // The value formatted in the mode, captured as the window lines capture
  // it (runs in the core).
  static std::string CaptureFormatted(ValueRecord* v, i16 mode) {
    char buffer[256];
    BeginCaptureBuffer(buffer, sizeof buffer);
    ResetInspectSource();
    FormatValue(v, mode);
    EndCaptureBuffer();
    return Cp932ToUtf8(buffer);
  }

  // The value of a typed expression (a pointer's target, an array's
  // address) as 8 upper-case hexadecimal digits.
  std::string Hex(const std::string& expression) {
    u32 value = 0;
    driver.RunInCore([&] {
      ValueRecord v{};
      ErrorWord = 0;
      EvaluateExpression(&v, ProgramCounter, expression.c_str(), 0);
      ErrorWord = 0;
      value = v.value;
    });
    char text[16];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
  }

  // The text with each "<expression>" replaced by Hex(expression).
  std::string WithAddresses(std::string text) {
    for (size_t open; (open = text.find('<')) != std::string::npos;) {
      const size_t close = text.find('>', open);
      if (close == std::string::npos) break;
      text.replace(open, close - open + 1, Hex(text.substr(open + 1, close - open - 1)));
    }
    return text;
  }

  u32 stopLine = 0;
};

}  // namespace valuetest
