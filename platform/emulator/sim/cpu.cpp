// The Cpu object: registers, reset, break points, counters and the decode
// cache's bookkeeping. The instruction semantics live in executor.cpp.
#include <algorithm>
#include <cstring>

#include "emulator/sim/cpu_state.h"

namespace v850sim {

Insn* Cpu::Impl::CodePage(uint32_t page) {
  Insn*& p = code[page];
  if (!p) {
    code_pages.reserve(code_pages.size() + 1);
    // zeroed: all kUndecoded
    p = static_cast<Insn*>(static_cast<void*>(code_pool.Take()));
    code_pages.push_back(page);
    pages.SetCodePage(page, true);
  }
  return p;
}

bool Cpu::Impl::DecodeAt(uint32_t pc, Insn& slot, bool ignore_break) {
  uint8_t bytes[8] = {};
  uint32_t got = memory.DebugRead(pc, bytes, sizeof bytes);
  if (got < 2) {
    fault_addr = (pc + got) & kAddressMask;
    return false;
  }
  Insn d;
  DecodeInsn(bytes, isa, d);
  if (d.len > got) {
    fault_addr = (pc + got) & kAddressMask;
    return false;
  }
  // The dearest instruction (a V850 DIVH) costs 36 clocks.
  d.record_word = pc | uint32_t(d.cycles & kRecordCostMask) << kRecordTagShift;
  d.fetch = uint32_t(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | uint32_t(bytes[3]) << 24);
  // An instruction (or its fetch's halfwords) running into the next page:
  // that page's writes must reach the cache too.
  if (OffsetOf(pc) + std::max<uint32_t>(d.len, 4) > kPageSize) CodePage(PageOf(pc + kPageSize));
  if (!ignore_break && !breaks.empty() && breaks.count(pc)) d.op = kBreak;
  slot = d;
  return true;
}

void Cpu::Impl::Invalidate(uint32_t addr, uint32_t len) {
  if (len > kAddressMask) {  // the whole space: only pages with code have entries
    for (uint32_t page : code_pages)
      for (uint32_t i = 0; i < kInsnsPerPage; ++i) code[page][i].op = kUndecoded;
    return;
  }
  // An instruction is at most 8 bytes long: entries up to 6 bytes before the
  // written range may cover it.
  uint64_t first = uint64_t(addr & kAddressMask) + (kAddressMask + 1) - 6;
  uint64_t count = std::min<uint64_t>(uint64_t(len) + 6, kAddressMask + 1);
  uint64_t pos = first;
  uint64_t end = first + count;
  while (pos < end) {
    uint32_t a = uint32_t(pos) & kAddressMask;
    uint32_t page = PageOf(a);
    uint64_t in_page = std::min<uint64_t>(end - pos, kPageSize - OffsetOf(a));
    if (Insn* p = code[page]) {
      uint32_t from = OffsetOf(a) >> 1;
      uint32_t to = uint32_t((OffsetOf(a) + in_page + 1) >> 1);
      for (uint32_t i = from; i < to && i < kInsnsPerPage; ++i) p[i].op = kUndecoded;
    }
    pos += in_page;
  }
}

Cpu::Cpu(Memory& mem, Isa isa) : impl_(std::make_unique<Impl>(mem, *mem.impl_, isa)) {
  mem.AttachCpu(this);
  Reset();
}

Cpu::~Cpu() {
  if (impl_->pages.cpu == this) impl_->pages.cpu = nullptr;
}

void Cpu::Reset() {
  impl_->regs.pc = 0;
  impl_->regs.sr[kPSW] = kPswID;
  impl_->regs.sr[kECR] = 0;
  impl_->regs.r[0] = 0;
}

Registers& Cpu::Regs() { return impl_->regs; }
const Registers& Cpu::Regs() const { return impl_->regs; }

void Cpu::SetIsa(Isa isa) {
  if (impl_->isa == isa) return;
  impl_->isa = isa;
  InvalidateCode(0, kAddressMask + 1);
}

void Cpu::SetBreak(uint32_t addr) {
  addr &= kAddressMask;
  if (impl_->breaks.insert(addr).second) impl_->Invalidate(addr, 1);
}

bool Cpu::ClearBreak(uint32_t addr) {
  addr &= kAddressMask;
  if (!impl_->breaks.erase(addr)) return false;
  impl_->Invalidate(addr, 1);
  return true;
}

void Cpu::ClearAllBreaks() {
  for (uint32_t a : impl_->breaks) impl_->Invalidate(a, 1);
  impl_->breaks.clear();
}

bool Cpu::HasBreak(uint32_t addr) const { return impl_->breaks.count(addr & kAddressMask) != 0; }

void Cpu::SetObserver(Observer* obs) { impl_->observer = obs; }

uint64_t Cpu::Cycles() const { return impl_->cycles.load(std::memory_order_relaxed); }
uint64_t Cpu::Instructions() const { return impl_->insns.load(std::memory_order_relaxed); }
void Cpu::ResetCounters() {
  impl_->cycles.store(0, std::memory_order_relaxed);
  impl_->insns.store(0, std::memory_order_relaxed);
}
uint32_t Cpu::FaultAddress() const { return impl_->fault_addr; }

void Cpu::InvalidateCode(uint32_t addr, uint32_t len) { impl_->Invalidate(addr, len); }

Stop Cpu::Step() {
  if (impl_->observer) return impl_->Execute<true, true>(1, nullptr);
  return impl_->Execute<false, true>(1, nullptr);
}

Stop Cpu::Run(uint64_t max_insns, const std::atomic<bool>& stop_flag) {
  if (max_insns == 0) return Stop::None;
  // The break point at the starting PC is not taken: step over it first.
  if (!impl_->breaks.empty() && HasBreak(impl_->regs.pc)) {
    Stop s = Step();
    if (s != Stop::StepDone) return s;
    if (--max_insns == 0) return Stop::None;
  }
  if (impl_->observer) {
    if (impl_->observer->TakesRecords()) return impl_->Execute<false, false, true>(max_insns, &stop_flag);
    return impl_->Execute<true, false>(max_insns, &stop_flag);
  }
  return impl_->Execute<false, false>(max_insns, &stop_flag);
}

}  // namespace v850sim
