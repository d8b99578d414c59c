// The page table behind Memory: one entry per 1 KB page of the 24-bit space.
// Shared by memory.cpp and the CPU's fast load/store paths.
#pragma once

#include <cstdint>
#include <memory>

#include "emulator/sim/v850_sim.h"

namespace v850sim {

constexpr uint32_t kPageShift = 10;
constexpr uint32_t kPageCount = (kAddressMask + 1) >> kPageShift;  // 16384

inline uint32_t PageOf(uint32_t addr) { return (addr & kAddressMask) >> kPageShift; }
inline uint32_t OffsetOf(uint32_t addr) { return addr & (kPageSize - 1); }

struct Memory::Impl {
  MemKind kind[kPageCount] = {};
  std::unique_ptr<uint8_t[]> data[kPageCount];
  // Fast paths: read[p] is the page's storage when the CPU may load from it;
  // write[p] when the CPU may store into it directly (RAM-like pages that hold
  // no decoded instructions). Everything else takes the slow path.
  uint8_t* read[kPageCount] = {};
  uint8_t* write[kPageCount] = {};
  // The page holds decoded instructions: stores must tell the CPU.
  bool code[kPageCount] = {};
  Cpu* cpu = nullptr;

  void SetCodePage(uint32_t page, bool on);
  void RefreshFastPaths(uint32_t page);
  // A CPU store that missed the write fast path.
  bool StoreSlow(uint32_t addr, unsigned size, uint32_t value);
};

}  // namespace v850sim
