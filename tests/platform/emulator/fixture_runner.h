// Runs a V850 test program on the simulator the way the GNU simulator runs
// it: ROM at 0, RAM below the I/O area, and the host calls the program makes
// through TRAP 31 (write to stdout is captured; exit ends the run).
#pragma once

#include <cstdint>
#include <string>

#include "elf_image.h"
#include "emulator/sim/v850_sim.h"

struct FixtureResult {
  v850sim::Stop stop = v850sim::Stop::None;
  uint32_t status = 0;      // r7 at the exit call
  uint64_t instructions = 0;  // as the GNU simulator counts them (host calls left out)
  unsigned host_calls = 0;
  std::string output;       // bytes written to stdout
};

// Maps the fixtures' address map into mem: 1 MB ROM at 0, RAM 0xFF8000 -
// 0xFFEFFF, I/O 0xFFF000 - 0xFFFFFF.
void MapFixtureMemory(v850sim::Memory& mem);
// Loads the segments; false when one does not fit the map.
bool LoadFixture(const ElfImage& image, v850sim::Memory& mem);
// Runs from the entry point until the exit call or another stop.
FixtureResult RunFixture(v850sim::Cpu& cpu, v850sim::Memory& mem, uint32_t entry,
                         uint64_t max_insns);
