// Table-driven harness for instruction tests: each case is a few hand-encoded
// halfwords placed at kCodeBase, the registers and memory before, and the
// registers, PSW and memory expected after the instructions ran.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "emulator/sim/v850_sim.h"

namespace cputest {

constexpr uint32_t kCodeBase = 0x1000;
constexpr uint32_t kRamBase = 0xFF0000;  // RAM 0xFF0000 - 0xFFEFFF
constexpr unsigned PC = 32;              // pseudo register numbers for the tables
constexpr unsigned PSW = 33;
constexpr unsigned EIPC = 40 + v850sim::kEIPC, EIPSW = 40 + v850sim::kEIPSW,
                   ECR = 40 + v850sim::kECR, CTPC = 40 + v850sim::kCTPC,
                   CTPSW = 40 + v850sim::kCTPSW, CTBP = 40 + v850sim::kCTBP,
                   DBPC = 40 + v850sim::kDBPC, DBPSW = 40 + v850sim::kDBPSW;

struct RegVal {
  unsigned reg;  // 0-31, PC, PSW, or 40 + a system register number
  uint32_t value;
};

struct MemVal {
  uint32_t addr;
  unsigned size;  // 1, 2 or 4
  uint32_t value;
};

struct CpuCase {
  const char* name;
  std::vector<uint16_t> code;
  std::vector<RegVal> in;   // PSW starts at 0 unless set here
  std::vector<RegVal> out;  // PSW is compared whole (all eight bits)
  std::vector<MemVal> mem_in = {};
  std::vector<MemVal> mem_out = {};
  unsigned steps = 1;
  v850sim::Stop stop = v850sim::Stop::StepDone;  // of the last step
};

// A chip with 64 KB of ROM at 0, 60 KB of RAM below 0xFFF000 and the I/O area.
struct Chip {
  explicit Chip(v850sim::Cpu::Isa isa = v850sim::Cpu::Isa::V850E) : cpu(mem, isa) {
    mem.Map(0, 0x10000, v850sim::MemKind::Rom);
    mem.Map(kRamBase, 0xF000, v850sim::MemKind::Ram);
    mem.Map(0xFFF000, 0x1000, v850sim::MemKind::Io);
    cpu.Regs().sr[v850sim::kPSW] = 0;
  }
  void LoadCode(const std::vector<uint16_t>& code, uint32_t at = kCodeBase) {
    for (size_t i = 0; i < code.size(); ++i) {
      uint8_t b[2] = {uint8_t(code[i]), uint8_t(code[i] >> 8)};
      ASSERT_EQ(mem.DebugWrite(at + uint32_t(2 * i), b, 2), 2u);
    }
    cpu.Regs().pc = at;
  }
  uint32_t& Reg(unsigned reg) {
    if (reg < 32) return cpu.Regs().r[reg];
    if (reg == PC) return cpu.Regs().pc;
    if (reg == PSW) return cpu.Regs().sr[v850sim::kPSW];
    return cpu.Regs().sr[reg - 40];
  }
  uint32_t Read(uint32_t addr, unsigned size) {
    uint8_t b[4] = {};
    EXPECT_EQ(mem.DebugRead(addr, b, size), size) << "at " << std::hex << addr;
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
  }
  void Write(uint32_t addr, unsigned size, uint32_t value) {
    uint8_t b[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    ASSERT_EQ(mem.DebugWrite(addr, b, size), size);
  }

  v850sim::Memory mem;
  v850sim::Cpu cpu;
};

inline void RunCases(const std::vector<CpuCase>& cases,
                     v850sim::Cpu::Isa isa = v850sim::Cpu::Isa::V850E) {
  for (const CpuCase& c : cases) {
    SCOPED_TRACE(c.name);
    Chip chip(isa);
    chip.LoadCode(c.code);
    for (const MemVal& m : c.mem_in) chip.Write(m.addr, m.size, m.value);
    for (const RegVal& r : c.in) chip.Reg(r.reg) = r.value;
    v850sim::Stop stop = v850sim::Stop::None;
    for (unsigned i = 0; i < c.steps; ++i) stop = chip.cpu.Step();
    EXPECT_EQ(int(stop), int(c.stop));
    for (const RegVal& r : c.out)
      EXPECT_EQ(chip.Reg(r.reg), r.value) << "register " << r.reg << std::hex << " got 0x"
                                          << chip.Reg(r.reg) << " want 0x" << r.value;
    for (const MemVal& m : c.mem_out)
      EXPECT_EQ(chip.Read(m.addr, m.size), m.value) << "memory at 0x" << std::hex << m.addr;
  }
}

}  // namespace cputest
