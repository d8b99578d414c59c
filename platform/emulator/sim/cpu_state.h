// The CPU's private state: registers, the decode cache and break points.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "emulator/sim/decoded_insn.h"
#include "emulator/sim/memory_pages.h"

namespace v850sim {

constexpr uint32_t kInsnsPerPage = kPageSize / 2;

struct Cpu::Impl {
  Impl(Memory& m, Memory::Impl& p, Cpu::Isa i) : memory(m), pages(p), isa(i) {}
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  Memory& memory;
  Memory::Impl& pages;
  Cpu::Isa isa;
  Registers regs{};
  // Decoded instructions, one entry per halfword address, taken from the
  // pool per page the first time code runs there (and kept: entries are only
  // reset); null until code runs there. code_pages lists the pages that have
  // them, in the order they came.
  PageTables code_table{PageTable<Insn*>::kBytes};
  PageTable<Insn*> code{code_table, 0};
  ZeroedPagePool code_pool{kInsnsPerPage * sizeof(Insn)};
  std::vector<uint32_t> code_pages;
  std::unordered_set<uint32_t> breaks;
  Observer* observer = nullptr;
  // Written by the running CPU at the end of each Run/Step, readable from any
  // thread.
  std::atomic<uint64_t> cycles{0};
  std::atomic<uint64_t> insns{0};
  uint32_t fault_addr = 0;

  Insn* CodePage(uint32_t page);
  // Decodes the instruction at pc into slot (break points become kBreak unless
  // ignore_break). false: the bytes could not be fetched (fault_addr set).
  bool DecodeAt(uint32_t pc, Insn& slot, bool ignore_break);
  void Invalidate(uint32_t addr, uint32_t len);

  // kObserved: the observer hears of every fetch and data access;
  // kRecorded: the CPU writes them into the observer's record windows.
  template <bool kObserved, bool kSingle, bool kRecorded = false>
  Stop Execute(uint64_t max_insns, const std::atomic<bool>* stop_flag);
};

}  // namespace v850sim
