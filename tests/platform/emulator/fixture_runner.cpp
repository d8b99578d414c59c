// Runs a compiled V850 test program on the simulator to its exit call.
#include "fixture_runner.h"

using v850sim::Cpu;
using v850sim::MemKind;
using v850sim::Memory;
using v850sim::Stop;

namespace {
constexpr uint32_t kHostCallVector = 0x50;  // TRAP 16-31
constexpr uint32_t kSysWrite = 4;
}  // namespace

void MapFixtureMemory(Memory& mem) {
  mem.Clear();
  mem.Map(0, 0x100000, MemKind::Rom);
  mem.Map(0xFF8000, 0x7000, MemKind::Ram);
  mem.Map(0xFFF000, 0x1000, MemKind::Io);
}

bool LoadFixture(const ElfImage& image, Memory& mem) {
  for (const ElfSegment& s : image.segments) {
    uint32_t n = uint32_t(s.bytes.size());
    if (mem.DebugWrite(s.addr, s.bytes.data(), n) != n) return false;
  }
  return true;
}

FixtureResult RunFixture(Cpu& cpu, Memory& mem, uint32_t entry, uint64_t max_insns) {
  FixtureResult res;
  std::atomic<bool> stop_flag{false};
  cpu.Regs().pc = entry;
  cpu.ResetCounters();
  // The host-call trap lands on the TRAP 16-31 vector: a break there lets us
  // serve the call before the program's own handler returns from it.
  bool had_break = cpu.HasBreak(kHostCallVector);
  cpu.SetBreak(kHostCallVector);
  for (;;) {
    uint64_t left = max_insns > cpu.Instructions() ? max_insns - cpu.Instructions() : 0;
    if (left == 0) {
      res.stop = Stop::None;
      break;
    }
    Stop s = cpu.Run(left, stop_flag);
    if (s == Stop::Breakpoint && cpu.Regs().pc == kHostCallVector) {
      const v850sim::Registers& r = cpu.Regs();
      if (r.r[6] == kSysWrite && r.r[7] == 1 && r.r[9] < (1u << 20)) {
        std::string buf(r.r[9], '\0');
        uint32_t got = mem.DebugRead(r.r[8], reinterpret_cast<uint8_t*>(buf.data()), r.r[9]);
        res.output.append(buf.data(), got);
      }
      ++res.host_calls;
      continue;
    }
    res.stop = s;
    break;
  }
  if (!had_break) cpu.ClearBreak(kHostCallVector);
  res.status = cpu.Regs().r[7];
  // The GNU simulator serves a host call inside its TRAP; ours also runs the
  // RETI that ends it.
  res.instructions = cpu.Instructions() - res.host_calls;
  return res;
}
