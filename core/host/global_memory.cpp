// Memory blocks of the core.
#include "core/host/global_memory.h"

#include <cstdlib>

#include "core/runtime/core_messages.h"

void* AllocGlobalMemory(u32 bytes) {
  void* block = bytes <= GlobalMemoryLimit ? std::calloc(bytes ? bytes : 1, 1) : nullptr;
  if (!block) ShowCoreMessage(0, "WINDOWS ERROR Memory full");
  return block;
}

void FreeGlobalMemory(void* block) { std::free(block); }
