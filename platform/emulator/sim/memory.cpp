// Memory of the simulated chip: a 1 KB page table over the 24-bit physical
// space (upper address bits ignored, so everything is mirrored every 16 MB).
// Little-endian. A mapped page gets storage of its own on its first write.
#include <algorithm>
#include <array>
#include <cstring>

#include "emulator/sim/memory_pages.h"

namespace v850sim {

namespace {

// Serves CPU and debugger accesses from per-page tables of kind, storage and decoded-code flag.
// The read and write tables are derived from those three, so RefreshFastPaths has to follow a
// change to any of them. Mapping takes no storage: reads come from a shared constant page until
// Writable takes a pool page for the first write. Writes and remapping also tell an attached CPU
// which decoded instructions may be stale.
bool IsReadable(MemKind k) {
  return k == MemKind::Rom || k == MemKind::Ram || k == MemKind::Io || k == MemKind::Target;
}

bool IsRamLike(MemKind k) {
  return k == MemKind::Ram || k == MemKind::Io || k == MemKind::Target;
}

// What a mapped page holds before its first write.
constexpr uint8_t kErased = 0xFF;
alignas(64) constexpr std::array<uint8_t, kPageSize> kFreshRam{};
alignas(64) constexpr std::array<uint8_t, kPageSize> kFreshRom = [] {
  std::array<uint8_t, kPageSize> page{};
  page.fill(kErased);
  return page;
}();

const uint8_t* FreshContents(MemKind k) { return k == MemKind::Rom ? kFreshRom.data() : kFreshRam.data(); }

}  // namespace

// A RAM-like page without storage gets a readable shared page but a null write entry, which sends
// its first store to StoreSlow and so to Writable.
void Memory::Impl::RefreshFastPaths(uint32_t page) {
  MemKind k = kind[page];
  uint8_t* p = data[page];
  read[page] = !IsReadable(k) ? nullptr : p ? p : FreshContents(k);
  write[page] = (IsRamLike(k) && !code[page]) ? p : nullptr;
}

uint8_t* Memory::Impl::Writable(uint32_t page) {
  if (uint8_t* p = data[page]) return p;
  uint8_t* p = storage.Take();
  // Pool pages arrive zeroed, so only ROM needs filling.
  if (kind[page] == MemKind::Rom) std::memset(p, kErased, kPageSize);
  data[page] = p;
  // Moves read[page] off the shared fresh page; otherwise loads would keep missing what was
  // written.
  RefreshFastPaths(page);
  return p;
}

void Memory::Impl::SetCodePage(uint32_t page, bool on) {
  code[page] = on;
  RefreshFastPaths(page);
}

bool Memory::Impl::StoreSlow(uint32_t addr, unsigned size, uint32_t value) {
  uint32_t page = PageOf(addr);
  MemKind k = kind[page];
  if (k == MemKind::Rom) return true;  // the chip ignores stores to ROM
  if (!IsRamLike(k)) return false;
  uint8_t bytes[4];
  // Low byte first: a 2-byte store of 0x1234 writes 0x34, then 0x12.
  for (unsigned i = 0; i < size; ++i) bytes[i] = uint8_t(value >> (8 * i));
  std::memcpy(Writable(page) + OffsetOf(addr), bytes, size);
  if (code[page] && cpu) cpu->InvalidateCode(addr & kAddressMask, size);
  return true;
}

Memory::Memory() : impl_(std::make_unique<Impl>()) {}
Memory::~Memory() = default;

void Memory::Clear() {
  for (uint32_t p = 0; p < kPageCount; ++p) {
    if (impl_->kind[p] == MemKind::Unmapped) continue;  // nothing to drop
    impl_->kind[p] = MemKind::Unmapped;
    impl_->ReleasePage(p);
    impl_->RefreshFastPaths(p);
  }
  if (impl_->cpu) impl_->cpu->InvalidateCode(0, kAddressMask + 1);
}

void Memory::Map(uint32_t start, uint32_t size, MemKind kind) {
  if (size == 0) return;
  uint64_t first = (start & kAddressMask) >> kPageShift;
  // Rounds the end up: start 0x3FF with size 2 gives (0x3FF + 2 + 0x3FF) >> 10 = 2, so pages 0 and
  // 1 are mapped.
  uint64_t end = ((uint64_t(start & kAddressMask) + size + kPageSize - 1) >> kPageShift);
  // A range longer than the space visits each page once; the modulo below wraps one that runs past
  // the top to page 0.
  uint64_t count = std::min<uint64_t>(end - first, kPageCount);
  for (uint64_t i = 0; i < count; ++i) {
    uint32_t p = uint32_t((first + i) % kPageCount);
    Impl& m = *impl_;
    // Remapping a page as the kind it already has keeps its contents.
    if (m.kind[p] == kind) continue;
    m.kind[p] = kind;
    m.ReleasePage(p);  // fresh contents of the new kind
    m.RefreshFastPaths(p);
    if (m.cpu) m.cpu->InvalidateCode(p << kPageShift, kPageSize);
  }
}

MemKind Memory::KindAt(uint32_t addr) const { return impl_->kind[PageOf(addr)]; }

uint32_t Memory::DebugRead(uint32_t addr, uint8_t* buf, uint32_t len) const {
  uint32_t done = 0;
  while (done < len) {
    uint32_t a = (addr + done) & kAddressMask;
    const uint8_t* p = impl_->read[PageOf(a)];
    if (!p) break;
    // Ends each copy at the page boundary, since neighbouring pages have separate storage: 4 bytes
    // at 0x3FE go as 2 and 2.
    uint32_t n = std::min(len - done, kPageSize - OffsetOf(a));
    std::memcpy(buf + done, p + OffsetOf(a), n);
    done += n;
  }
  return done;
}

uint32_t Memory::DebugWrite(uint32_t addr, const uint8_t* buf, uint32_t len) {
  uint32_t done = 0;
  while (done < len) {
    uint32_t a = (addr + done) & kAddressMask;
    uint32_t page = PageOf(a);
    MemKind k = impl_->kind[page];
    if (!IsReadable(k)) break;  // ROM included: the debugger loads it
    uint32_t n = std::min(len - done, kPageSize - OffsetOf(a));
    std::memcpy(impl_->Writable(page) + OffsetOf(a), buf + done, n);
    if (impl_->code[page] && impl_->cpu) impl_->cpu->InvalidateCode(a, n);
    done += n;
  }
  return done;
}

bool Memory::Load(uint32_t addr, unsigned size, uint32_t& value) const {
  addr &= kAddressMask;
  const uint8_t* p = impl_->read[PageOf(addr)];
  // An item must lie within one page because p covers no more: offset 1022 with size 4 is refused,
  // leaving value unchanged.
  if (!p || (size != 1 && size != 2 && size != 4) || OffsetOf(addr) + size > kPageSize) return false;
  uint32_t v = 0;
  for (unsigned i = 0; i < size; ++i) v |= uint32_t(p[OffsetOf(addr) + i]) << (8 * i);
  value = v;
  return true;
}

bool Memory::Store(uint32_t addr, unsigned size, uint32_t value) {
  addr &= kAddressMask;
  // The size check also keeps StoreSlow within its 4-byte buffer.
  if ((size != 1 && size != 2 && size != 4) || OffsetOf(addr) + size > kPageSize) return false;
  return impl_->StoreSlow(addr, size, value);
}

void Memory::AttachCpu(Cpu* cpu) { impl_->cpu = cpu; }

}  // namespace v850sim
