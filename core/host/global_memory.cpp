// Memory blocks of the core: straight from the kernel, so that a block reads
// as zeros without being written and its untouched pages cost nothing; freed
// whole.
#include "core/host/global_memory.h"

#include <sys/mman.h>

#include <cstddef>

#include "core/runtime/core_messages.h"

namespace {
// Each block starts with its mapped size, kept in front of what the caller
// gets (which stays aligned for any type).
constexpr size_t kHeader = alignof(std::max_align_t) > sizeof(size_t) ? alignof(std::max_align_t) : sizeof(size_t);
}  // namespace

void* AllocGlobalMemory(u32 bytes) {
  void* block = nullptr;
  if (bytes <= GlobalMemoryLimit) {
    const size_t mapped = kHeader + (bytes ? bytes : 1);
    void* base = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base != MAP_FAILED) {
      *static_cast<size_t*>(base) = mapped;
      block = static_cast<char*>(base) + kHeader;
    }
  }
  if (!block) ShowCoreMessage(0, "WINDOWS ERROR Memory full");
  return block;
}

void FreeGlobalMemory(void* block) {
  if (!block) return;
  void* base = static_cast<char*>(block) - kHeader;
  munmap(base, *static_cast<size_t*>(base));
}
