// The core against the simulated target: a fixture that writes a
// configuration file into a fresh directory, sets the emulator library's
// settings variables, opens the connection as the front end does and starts
// the core through the headless driver in that directory.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/runtime/coroutine.h"
#include "core/target/cpu_features.h"
#include "core/target/emulator_error.h"
#include "core/target/emulator_interface.h"
#include "core/host/work_directory.h"
#include "core/runtime/front_end_protocol.h"
#include "core/host/host_interface.h"
#include "core/host/program_exit.h"
#include "batch/headless_driver.h"

namespace emutest {

// The simulated chip's default map: ROM 256K at 0, RAM 28K at 0xFF8000,
// peripheral registers from 0xFFF000; nothing at 0x100000.
constexpr u32 kRamBase = 0xFF8000;
constexpr u32 kIoBase = 0xFFF000;
constexpr u32 kNoMemory = 0x100000;

inline const char* const kSettingsVariables[] = {"ZYN4W32_CHIP", "ZYN4W32_ROM_KB", "ZYN4W32_RAM_KB",
                                                 "ZYN4W32_MODE", "ZYN4W32_CORE", "ZYN4W32_CLOCK_MHZ",
                                                 "ZYN4W32_FAULT"};

inline int LastExitCode = 0;
inline int ExitCalls = 0;
inline std::vector<std::string> OpenBoxes;

class EmulatorCore : public ::testing::Test {
 protected:
  // A configuration file (written as given) and settings variables; false
  // when the emulator connection could not be opened.
  bool StartCore(const std::string& config, const std::map<std::string, std::string>& settings = {},
                 bool writeConfig = true) {
    for (const char* name : kSettingsVariables) unsetenv(name);
    setenv("ZYN4W32_INI", "/nonexistent/zyn4w32.ini", 1);
    for (const auto& [name, value] : settings) setenv(name.c_str(), value.c_str(), 1);
    char pattern[] = "/tmp/kestram-emu-XXXXXX";
    directory_ = mkdtemp(pattern);
    if (writeConfig) WriteFile("kstdruvo.cfg", config);
    LastExitCode = 0;
    ExitCalls = 0;
    OpenBoxes.clear();
    ProgramExitHook = [](int code) {
      LastExitCode = code;
      ++ExitCalls;
    };
    HostInterface.messageBox = [](const char* text, const char* title, u32) {
      OpenBoxes.push_back(Cp932ToUtf8(std::string(title) + ": " + text));
      return static_cast<int>(HostAnswerOk);
    };
    SharedTextBuffer[0] = 0;
    if (OpenEmulator() != 0) return false;
    HeadlessGeometry geometry;
    geometry.commandRows = 100;
    geometry.commandColumns = 120;
    return driver.Start("", directory_, geometry);
  }

  void WriteFile(const std::string& name, const std::string& text) {
    std::ofstream(directory_ + "/" + name, std::ios::binary) << text;
  }

  void TearDown() override {
    driver.Stop();
    CloseEmulator();
    CpuFeatureFlags = kCpuFeaturesOfBuild;  // start-up took the simulated chip's
    ProgramExitHook = nullptr;
    ResetHostInterface();
    WorkDirectory[0] = 0;  // a load took its program's folder, which goes with the test
    for (const char* name : kSettingsVariables) unsetenv(name);
    if (!directory_.empty()) std::filesystem::remove_all(directory_);
  }

  // Types a command line; returns the rows it printed (UTF-8), joined by
  // '\n', without its echo and the new prompt.
  std::string Command(const std::string& line) {
    driver.TypeLine(line);
    return RowsAfterEcho(line);
  }

  // The rows printed after the last echo of line (UTF-8, joined by '\n'),
  // without the new prompt.
  std::string RowsAfterEcho(const std::string& line) {
    std::vector<std::string> rows = driver.CommandAreaRows();
    size_t echo = rows.size();
    for (size_t i = rows.size(); i-- > 0;) {
      if (rows[i] == ">" + line) {
        echo = i;
        break;
      }
    }
    std::string out;
    for (size_t i = echo + 1; i + 1 < rows.size(); ++i) {
      if (!out.empty() || !rows[i].empty()) {
        if (!out.empty()) out += '\n';
        out += rows[i];
      }
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }

  // A real background run: "br ." at the start of the internal RAM, started
  // with "G"; EndEndlessRun stops it with the ESC command and lets the key
  // wait report the stop.
  void StartEndlessRun() {
    EmuWriteHalf(kRamBase, 0x0585);
    Command("G =FF8000");
  }
  void EndEndlessRun() {
    Command("ESC");
    driver.Heartbeat(8);
  }

  HeadlessDriver driver;
  std::string directory_;
};

}  // namespace emutest
