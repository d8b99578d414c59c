// Zero-filled memory from anonymous mappings and the page pools cut from it.
#include "emulator/sim/zeroed_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace v850sim {

namespace {

size_t HostPageRounded(size_t bytes) {
  const size_t host = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return (std::max<size_t>(bytes, 1) + host - 1) / host * host;
}

// A block holds this many bytes of pages at least; its untouched host pages
// cost nothing.
constexpr size_t kBlockBytes = 256 * 1024;

}  // namespace

void* MapZeroed(size_t bytes) {
  void* block = mmap(nullptr, HostPageRounded(bytes), PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (block == MAP_FAILED) throw std::bad_alloc();
  return block;
}

void UnmapZeroed(void* block, size_t bytes) {
  if (block) munmap(block, HostPageRounded(bytes));
}

ZeroedPagePool::ZeroedPagePool(size_t pageBytes)
    : pageBytes_(pageBytes),
      blockBytes_(std::max(kBlockBytes, pageBytes) / pageBytes * pageBytes),
      usedInLast_(blockBytes_) {}

ZeroedPagePool::~ZeroedPagePool() {
  for (uint8_t* block : blocks_) UnmapZeroed(block, blockBytes_);
}

uint8_t* ZeroedPagePool::Take() {
  if (!given_.empty()) {
    uint8_t* page = given_.back();
    given_.pop_back();
    return page;
  }
  if (usedInLast_ == blockBytes_) {
    blocks_.reserve(blocks_.size() + 1);
    blocks_.push_back(static_cast<uint8_t*>(MapZeroed(blockBytes_)));
    usedInLast_ = 0;
  }
  uint8_t* page = blocks_.back() + usedInLast_;
  usedInLast_ += pageBytes_;
  return page;
}

void ZeroedPagePool::Give(uint8_t* page) {
  std::memset(page, 0, pageBytes_);
  given_.push_back(page);
}

}  // namespace v850sim
