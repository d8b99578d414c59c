// A compiled program of tests/fixtures run by the core with its sources: the
// files copied into the test's directory, and the load's options, the
// display radix, the source reader and the store put back after each test.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "core/runtime/parse.h"
#include "core/runtime/startup_options.h"
#include "debuginfo/source/source_reader.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/type_table.h"
#include "tests/support/run_test_support.h"

namespace runtest {

// The line of the file that holds the marker text, 0 none.
inline u32 LineHolding(const std::string& path, const std::string& marker) {
  std::ifstream in(path);
  std::string line;
  for (u32 n = 1; std::getline(in, line); ++n)
    if (line.find(marker) != std::string::npos) return n;
  return 0;
}

class FixtureProgramCore : public RunCore {
 protected:
  // Copies the named files of the fixture folder (ending in '/') into the
  // test's directory.
  void CopyFixtures(const std::string& folder, std::initializer_list<const char*> files) {
    for (const char* file : files) std::filesystem::copy_file(folder + file, directory_ + "/" + file);
  }
  void TearDown() override {
    ObjectKind = 16;
    TypeRecordStyle = 0;
    DisplayRadix = 16;
    LoadFileName[0] = 0;
    LoadFileGiven = 0;
    CloseSourceFiles();
    ResetSourceReader();
    RunCore::TearDown();
    ResetDebugInfoStore();
  }
  // "? expression" without the line's end.
  std::string Show(const std::string& expression) { return Command("? " + expression); }
  // A number in the command language whatever the display radix.
  static std::string Hex(u32 value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
  }
};

}  // namespace runtest
