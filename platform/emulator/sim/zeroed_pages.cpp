// Zero-filled memory from anonymous mappings and the page pools cut from it.
#include "emulator/sim/zeroed_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace v850sim {

namespace {

// Maps zeroed memory and cuts it into fixed-size pages. The pool reuses returned pages first, then
// carves the newest block, and maps another block when that one is used up.
size_t HostPageRounded(size_t bytes) {
  const size_t host = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  // Zero counts as one byte because mmap rejects an empty length; with 4096-byte host pages, 4097
  // becomes 8192.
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

// Blocks hold whole pages: 1024-byte pages give 256 per block. Starting used_in_last_ at the full
// size makes the first Take map a block.
ZeroedPagePool::ZeroedPagePool(size_t pageBytes)
    : page_bytes_(pageBytes),
      block_bytes_(std::max(kBlockBytes, pageBytes) / pageBytes * pageBytes),
      used_in_last_(block_bytes_) {}

ZeroedPagePool::~ZeroedPagePool() {
  for (uint8_t* block : blocks_) UnmapZeroed(block, block_bytes_);
}

uint8_t* ZeroedPagePool::Take() {
  if (!given_.empty()) {
    uint8_t* page = given_.back();
    given_.pop_back();
    return page;
  }
  if (used_in_last_ == block_bytes_) {
    // Growing the vector first means push_back cannot throw and leak the new mapping.
    blocks_.reserve(blocks_.size() + 1);
    blocks_.push_back(static_cast<uint8_t*>(MapZeroed(block_bytes_)));
    used_in_last_ = 0;
  }
  uint8_t* page = blocks_.back() + used_in_last_;
  used_in_last_ += page_bytes_;
  return page;
}

void ZeroedPagePool::Give(uint8_t* page) {
  // Take returns recycled pages as they are, so they must be cleared here.
  std::memset(page, 0, page_bytes_);
  given_.push_back(page);
}

}  // namespace v850sim
