// The page table behind Memory: one entry per 1 KB page of the 24-bit space.
// Shared by memory.cpp and the CPU's fast load/store paths.
#pragma once

#include <cstdint>
#include <type_traits>

#include "emulator/sim/v850_sim.h"
#include "emulator/sim/zeroed_pages.h"

namespace v850sim {

constexpr uint32_t kPageShift = 10;
constexpr uint32_t kPageCount = (kAddressMask + 1) >> kPageShift;  // 16384

inline uint32_t PageOf(uint32_t addr) { return (addr & kAddressMask) >> kPageShift; }
inline uint32_t OffsetOf(uint32_t addr) { return addr & (kPageSize - 1); }

// Tables of one entry per page, all zero at first without a write to them:
// they are cut from one zeroed mapping (the kernel hands over zero pages,
// and only those holding entries that are set ever get memory of their
// own), which goes whole with its owner.
class PageTables {
 public:
  explicit PageTables(size_t bytes) : bytes_(bytes), block_(static_cast<uint8_t*>(MapZeroed(bytes))) {}
  ~PageTables() { UnmapZeroed(block_, bytes_); }
  PageTables(const PageTables&) = delete;
  PageTables& operator=(const PageTables&) = delete;
  uint8_t* At(size_t offset) const { return block_ + offset; }

 private:
  size_t bytes_;
  uint8_t* block_;
};

template <class T>
class PageTable {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  static constexpr size_t kBytes = kPageCount * sizeof(T);
  // The table at offset of tables (aligned for T).
  PageTable(const PageTables& tables, size_t offset) : entries_(reinterpret_cast<T*>(tables.At(offset))) {}
  PageTable(const PageTable&) = delete;
  PageTable& operator=(const PageTable&) = delete;
  T& operator[](uint32_t page) { return entries_[page]; }
  const T& operator[](uint32_t page) const { return entries_[page]; }

 private:
  T* entries_;
};

struct Memory::Impl {
  Impl() = default;
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  // The tables below in one mapping: the pointer tables first, then the
  // byte tables.
  static constexpr size_t kPointers = PageTable<uint8_t*>::kBytes;
  PageTables tables{3 * kPointers + PageTable<MemKind>::kBytes + PageTable<bool>::kBytes};
  PageTable<MemKind> kind{tables, 3 * kPointers};
  // The page's storage (from the pool), or null while nothing has been
  // written to it since it was mapped: it then reads as its kind's fresh
  // contents (zeros, or 0xFF for ROM).
  PageTable<uint8_t*> data{tables, 0};
  ZeroedPagePool storage{kPageSize};
  // Fast paths: read[p] is what the CPU loads from (the storage, or a shared
  // page of fresh contents); write[p] the storage when the CPU may store into
  // it directly (RAM-like pages with storage that hold no decoded
  // instructions). Everything else takes the slow path.
  PageTable<const uint8_t*> read{tables, kPointers};
  PageTable<uint8_t*> write{tables, 2 * kPointers};
  // The page holds decoded instructions: stores must tell the CPU.
  PageTable<bool> code{tables, 3 * kPointers + PageTable<MemKind>::kBytes};
  Cpu* cpu = nullptr;

  // Drops the page's storage: it reads as fresh contents again.
  void ReleasePage(uint32_t page) {
    if (!data[page]) return;
    storage.Give(data[page]);
    data[page] = nullptr;
  }
  // The page's storage, taken (with its kind's fresh contents) on the first
  // write.
  uint8_t* Writable(uint32_t page);

  void SetCodePage(uint32_t page, bool on);
  void RefreshFastPaths(uint32_t page);
  // A CPU store that missed the write fast path.
  bool StoreSlow(uint32_t addr, unsigned size, uint32_t value);
};

}  // namespace v850sim
