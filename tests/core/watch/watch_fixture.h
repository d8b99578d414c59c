// The watch and listing tests' program (tests/fixtures/watch/watch.c, built
// with GCC at -O0) loaded with "L" under "-XC" and run to main; helpers to
// run to a source line and to read window lines as UTF-8.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/run/break_table.h"
#include "core/runtime/startup_options.h"
#include "core/target/register_file.h"
#include "core/program/load_driver.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/source_modules.h"
#include "core/watch/display_lines.h"
#include "core/watch/local_window_lines.h"
#include "core/watch/watch_list.h"
#include "tests/support/command_output.h"
#include "tests/support/emulator_test_support.h"

namespace watchtest {

constexpr char kConfig[] = "MAP 0,3FFFF\r\nMAP FF8000,FFFFFF\r\nINIT_PC 0\r\nINIT_SP FFEF00\r\n";

class WatchProgram : public emutest::EmulatorCore {
 protected:
  void SetUp() override {
    ASSERT_TRUE(StartCore(kConfig));
    ObjectKind = 1;  // "-XC"
    const std::string fixtures = std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/watch/";
    std::filesystem::copy_file(fixtures + "watch_v850_O0.elf", directory_ + "/watch.elf");
    Run("L watch.elf");
    ASSERT_EQ(0u, LoadResult);
    Run("G main");
  }
  void TearDown() override {
    DeleteAllWatches();
    ClearDisplayLines();
    ResetLocalLineCache();
    ObjectKind = 16;
    LoadFileName[0] = 0;
    LoadFileGiven = 0;
    ClearBreakTable();
    emutest::EmulatorCore::TearDown();
    ResetDebugInfoStore();
  }
  std::string Run(const std::string& line) { return RunCommand(driver, line); }
  // Runs to the first instruction of the source line.
  void RunToLine(u32 line) {
    u32 address = 0;
    ASSERT_GE(LineToAddress("watch.c", line, &address), 0) << line;
    char command[32];
    std::snprintf(command, sizeof command, "G %X", address);
    Run(command);
    ASSERT_EQ(address, ProgramCounter) << line;
  }
  static std::string Text(const char* cp932) { return Cp932ToUtf8(cp932); }
  static std::string WatchLine(u32 n) {
    char text[DisplayLineWidth];
    GetWatchLine(text, sizeof text, n);
    return Cp932ToUtf8(text);
  }
  static std::string LocalLine(u32 n) {
    char text[DisplayLineWidth];
    GetLocalLine(text, sizeof text, n);
    return Cp932ToUtf8(text);
  }
};

}  // namespace watchtest
