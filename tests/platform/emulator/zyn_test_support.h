// Shared fixture of the emulator library's tests: a connection opened through
// the C interface with the default settings (no settings file, no ZYN4W32_*
// variables), and tiny hand-assembled V850 programs.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <thread>
#include <vector>

#include "emulator/zyn4w32.h"

namespace zyntest {

// Default map: ROM 256K at 0, RAM 28K at 0xFF8000, I/O at 0xFFF000.
constexpr uint32_t kRomEnd = 0x40000;
constexpr uint32_t kRamBase = 0xFF8000;
constexpr uint32_t kRamWindow = 0xFFE000;  // -8192[r0], the programs' data
constexpr uint32_t kIoBase = 0xFFF000;

// Programs (halfwords, assembled with v850-elf-as -mv850).
// count: mov 0,r10 / add 1,r10 / br -2 (loops at +2)
inline const std::vector<uint16_t> kCountLoop = {0x5200, 0x5241, 0xfdf5};
// count to r11: mov 0,r10 / add 1,r10 / cmp r11,r10 / bne -4 / halt
inline const std::vector<uint16_t> kCountTo = {0x5200, 0x5241, 0x51eb, 0xfdea, 0x07e0, 0x0120};
// store: mov 0,r10 / add 1,r10 / st.w r10,-8192[r0] / br -6 (loop at +2)
inline const std::vector<uint16_t> kStoreLoop = {0x5200, 0x5241, 0x5760, 0xe001, 0xfdd5};
// accesses: mov 5,r11 / st.w r11,-8192[r0] / ld.w -8192[r0],r12 /
//           st.b r11,-8188[r0] / st.h r11,-8186[r0] / halt
inline const std::vector<uint16_t> kAccesses = {0x5a05, 0x5f60, 0xe001, 0x6720, 0xe001,
                                                0x5f40, 0xe004, 0x5f60, 0xe006, 0x07e0, 0x0120};
// set1 3,-8192[r0] / halt
inline const std::vector<uint16_t> kSetBit = {0x1fc0, 0xe000, 0x07e0, 0x0120};
// movea 0x40,r0,r13 / nop / nop / halt
inline const std::vector<uint16_t> kNopsHalt = {0x6e20, 0x0040, 0x0000, 0x0000, 0x07e0, 0x0120};
// a reserved opcode (HALT's opcode with a register field)
inline const std::vector<uint16_t> kIllegal = {0x07e1, 0x0120};

inline void ClearSettingsEnvironment() {
  for (const char* name : {"ZYN4W32_CHIP", "ZYN4W32_ROM_KB", "ZYN4W32_RAM_KB", "ZYN4W32_MODE",
                           "ZYN4W32_CORE", "ZYN4W32_CLOCK_MHZ", "ZYN4W32_FAULT"})
    unsetenv(name);
  setenv("ZYN4W32_INI", "/nonexistent/zyn4w32.ini", 1);
}

class ZynFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearSettingsEnvironment();
    h_ = OpenConnection();
    ASSERT_NE(h_, 0u);
  }
  void TearDown() override {
    if (h_ != 0) {
      ZynBreak(h_);
      EXPECT_EQ(ZynClose(h_), 0u);
    }
    ClearSettingsEnvironment();
  }

  static uint32_t OpenConnection(uint16_t* code = nullptr) {
    ZynOpenBlock block{};
    block.version = 1;
    uint32_t h = ZynOpen(&block);
    if (code != nullptr) *code = block.error_code;
    if (h != 0) {
      EXPECT_EQ(ZynInit(h), 0u);
    }
    return h;
  }
  void Reopen() {
    if (h_ != 0) {
      ASSERT_EQ(ZynClose(h_), 0u);
    }
    h_ = OpenConnection();
    ASSERT_NE(h_, 0u);
  }

  uint32_t Write(uint32_t addr, const void* data, uint32_t len, uint16_t unit = 1) {
    ZynMemDesc d{unit, 0, addr};
    return ZynWriteMemory(h_, &d, &len, data);
  }
  uint32_t Read(uint32_t addr, void* data, uint32_t len, uint16_t unit = 1) {
    ZynMemDesc d{unit, 0, addr};
    return ZynReadMemory(h_, &d, &len, data);
  }
  void Load(uint32_t addr, const std::vector<uint16_t>& halves) {
    ASSERT_EQ(Write(addr, halves.data(), static_cast<uint32_t>(halves.size() * 2), 2), 0u);
  }
  uint32_t ReadWord(uint32_t addr) {
    uint32_t v = 0;
    EXPECT_EQ(Read(addr, &v, 4, 4), 0u);
    return v;
  }
  void WriteWord(uint32_t addr, uint32_t v) { ASSERT_EQ(Write(addr, &v, 4, 4), 0u); }
  void SetPc(uint32_t pc) { ASSERT_EQ(ZynSetReg(h_, ZYN_REG_PC, pc), 0u); }
  uint32_t Reg(uint32_t n) {
    uint32_t v = 0;
    EXPECT_EQ(ZynGetReg(h_, n, &v), 0u);
    return v;
  }
  uint32_t Status() {
    uint32_t s = 0xDEADBEEF;
    EXPECT_EQ(ZynGetBreakStatus(h_, &s), 0u);
    return s;
  }
  bool Running() {
    ZynRunInfo info{};
    EXPECT_EQ(ZynInfo(h_, &info), 0u);
    return (info.state & ZYN_INFO_RUNNING) != 0;
  }
  // Polls like the debugger's foreground loop; false when the target still
  // runs after a generous guard time (a hang, not a speed figure).
  bool WaitStopped() {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Running()) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
  }
  // Runs from pc until the target stops by itself; returns the break status.
  uint32_t RunToStop(uint32_t pc) {
    SetPc(pc);
    EXPECT_EQ(ZynRun(h_), 0u);
    EXPECT_TRUE(WaitStopped());
    return Status();
  }
  void SetBreak(uint32_t addr) {
    ZynBreakDesc d{0, 0, addr};
    ASSERT_EQ(ZynSetBreakpoint(h_, &d), 0u);
  }

  uint32_t h_ = 0;
};

}  // namespace zyntest
