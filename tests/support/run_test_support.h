// The core running programs on the simulated target: a small hand-made
// program in the internal RAM (calls, a jump, endless loops) and the
// compiled fixture programs loaded from their ELF files.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/run/break_commands.h"
#include "core/run/break_table.h"
#include "core/runtime/core_status.h"
#include "core/target/emulator_interface.h"
#include "core/target/register_file.h"
#include "core/run/run_control.h"
#include "tests/support/emulator_test_support.h"
#include "tests/platform/emulator/elf_image.h"

namespace runtest {

constexpr char kConfig[] = "MAP 0,3FFFF\r\nMAP FF8000,FFFFFF\r\nINIT_PC 0\r\nINIT_SP FFEF00\r\n";

// The hand-made program at the start of the internal RAM (B):
//   B+00 add 1,r10          B+20 add 1,r11   (Inc: returns)
//   B+02 jarl B+20,lp       B+22 add 1,r11
//   B+06 add 1,r10          B+24 jmp [lp]
//   B+08 jr B+10            B+30 br .        (Hang: never returns)
//   B+0C nop, B+0E nop
//   B+10 jarl B+30,lp
//   B+14 nop
//   B+16 br .
constexpr u32 B = 0xFF8000;
inline const std::vector<std::pair<u32, u16>> kHandProgram = {
    {0x00, 0x5241}, {0x02, 0xFF80}, {0x04, 0x001E}, {0x06, 0x5241}, {0x08, 0x0780}, {0x0A, 0x0008},
    {0x0C, 0x0000}, {0x0E, 0x0000}, {0x10, 0xFF80}, {0x12, 0x0020}, {0x14, 0x0000}, {0x16, 0x0585},
    {0x20, 0x5A41}, {0x22, 0x5A41}, {0x24, 0x007F}, {0x30, 0x0585},
};

class RunCore : public emutest::EmulatorCore {
 protected:
  void SetUp() override { ASSERT_TRUE(StartCore(kConfig, Settings())); }
  void TearDown() override {
    if (TargetRunState & 1) {
      EmuBreak();
      TargetExecuting = 0;
    }
    TargetRunState = 0;
    ExecutionMode = 0;
    MainSymbolIndex = 0;
    ClearBreakTable();
    SetSavedBreakListText(nullptr);
    emutest::EmulatorCore::TearDown();
  }
  virtual std::map<std::string, std::string> Settings() { return {}; }

  void LoadHandProgram(u32 pc) {
    for (const auto& [offset, halfword] : kHandProgram) EmuWriteHalf(B + offset, halfword);
    RegisterFile.r[10] = RegisterFile.r[11] = 0;
    ProgramCounter = pc;
  }

  // Loads a compiled fixture program into target memory; the PC goes to
  // its entry.
  void LoadFixture(const std::string& name) {
    std::string error;
    ASSERT_TRUE(image.LoadFile(std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/v850/" + name, &error)) << error;
    for (const ElfSegment& segment : image.segments)
      if (!segment.bytes.empty()) EmuWriteBlock(segment.bytes.data(), segment.addr, static_cast<u32>(segment.bytes.size()));
    ProgramCounter = image.entry;
  }
  u32 Symbol(const std::string& name) {
    u32 value = 0;
    EXPECT_TRUE(image.FindSymbol(name, &value)) << name;
    return value;
  }

  // Heartbeats (with real time between them for the target's thread) until
  // the background run was reported.
  bool WaitUntilStopped(int limitMs = 5000) {
    for (int i = 0; i < limitMs && (TargetRunState != 0); ++i) {
      usleep(1000);
      driver.Heartbeat();
    }
    driver.Heartbeat();
    return TargetRunState == 0;
  }
  // Waits (real time, at most limitMs) until the target's thread has finished
  // at least one slice of the current run, so a program that heads for an
  // endless loop is known to be in it.
  bool WaitUntilTargetExecuted(u32 instructions = 100000, int limitMs = 5000) {
    for (int i = 0; i < limitMs; ++i) {
      ZynRunInfo info{};
      ZynInfo(EmulatorHandle, &info);
      if (info.instructions >= instructions || !(info.state & ZYN_INFO_RUNNING)) return true;
      usleep(1000);
    }
    return false;
  }
  bool EmulatorRunning() {
    ZynRunInfo info{};
    ZynInfo(EmulatorHandle, &info);
    return (info.state & ZYN_INFO_RUNNING) != 0;
  }
  std::string LastStatus() { return driver.statusTexts.empty() ? "" : driver.statusTexts.back(); }
  std::string StopCauseText(u32 code) {
    char text[128] = {};
    ZynGetErrorString(EmulatorHandle, code, text, sizeof text);
    return Cp932ToUtf8(text);
  }

  ElfImage image;
};

}  // namespace runtest
