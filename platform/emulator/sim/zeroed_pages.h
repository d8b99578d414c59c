// Zero-filled memory straight from the kernel: tables whose untouched parts
// never get memory of their own, and pools of fixed-size pages that are
// released whole with their owner.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace v850sim {

// bytes of zeros, rounded up to whole host pages; throws std::bad_alloc.
void* MapZeroed(size_t bytes);
void UnmapZeroed(void* block, size_t bytes);

// Pages of one size, cut from large zeroed blocks. Take hands out a page of
// zeros; Give takes one back (zeroed again for the next Take). Every block
// goes when the pool does, whatever was given back.
class ZeroedPagePool {
 public:
  explicit ZeroedPagePool(size_t pageBytes);
  ~ZeroedPagePool();
  ZeroedPagePool(const ZeroedPagePool&) = delete;
  ZeroedPagePool& operator=(const ZeroedPagePool&) = delete;

  uint8_t* Take();
  void Give(uint8_t* page);

 private:
  size_t page_bytes_;
  size_t block_bytes_;
  size_t used_in_last_;
  std::vector<uint8_t*> blocks_;
  std::vector<uint8_t*> given_;
};

}  // namespace v850sim
