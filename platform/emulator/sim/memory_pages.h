// The page table behind Memory: one entry per 1 KB page of the 24-bit space.
// Shared by memory.cpp and the CPU's fast load/store paths.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

#include "emulator/sim/v850_sim.h"

namespace v850sim {

constexpr uint32_t kPageShift = 10;
constexpr uint32_t kPageCount = (kAddressMask + 1) >> kPageShift;  // 16384

inline uint32_t PageOf(uint32_t addr) { return (addr & kAddressMask) >> kPageShift; }
inline uint32_t OffsetOf(uint32_t addr) { return addr & (kPageSize - 1); }

// One entry per page, all zero at first without a write to the table:
// calloc hands over fresh zero pages, and only those holding entries that
// are set ever get memory of their own.
template <class T>
class PageTable {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  PageTable() : entries_(static_cast<T*>(std::calloc(kPageCount, sizeof(T)))) {
    if (!entries_) throw std::bad_alloc();
  }
  ~PageTable() { std::free(entries_); }
  PageTable(const PageTable&) = delete;
  PageTable& operator=(const PageTable&) = delete;
  T& operator[](uint32_t page) { return entries_[page]; }
  const T& operator[](uint32_t page) const { return entries_[page]; }

 private:
  T* entries_;
};

struct Memory::Impl {
  Impl() = default;
  ~Impl();
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  PageTable<MemKind> kind;
  // The page's storage (new[]-allocated, owned), or null.
  PageTable<uint8_t*> data;
  // Fast paths: read[p] is the page's storage when the CPU may load from it;
  // write[p] when the CPU may store into it directly (RAM-like pages that hold
  // no decoded instructions). Everything else takes the slow path.
  PageTable<uint8_t*> read;
  PageTable<uint8_t*> write;
  // The page holds decoded instructions: stores must tell the CPU.
  PageTable<bool> code;
  Cpu* cpu = nullptr;

  void ReleasePage(uint32_t page) {
    delete[] data[page];
    data[page] = nullptr;
  }

  void SetCodePage(uint32_t page, bool on);
  void RefreshFastPaths(uint32_t page);
  // A CPU store that missed the write fast path.
  bool StoreSlow(uint32_t addr, unsigned size, uint32_t value);
};

}  // namespace v850sim
