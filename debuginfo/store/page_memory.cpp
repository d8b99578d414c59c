// Page memory of the debug-information store: 1 MB blocks under the "-B"
// budget, cut into 32 KB and 4 KB pages that are freed all at once.
#include "debuginfo/store/page_memory.h"

#include <cstring>

#include "core/host/global_memory.h"
#include "core/runtime/startup_options.h"

i16 StoreBlockCount = 0;
// Starts as a full block, the same state FreeStoreBlocks leaves, so the next page opens a block.
u32 StoreBlockUsed = StoreBlockSize;

namespace {
u8* Blocks[StoreMaxBlocks];
}  // namespace

u32 StoreBudget() { return DebugAreaScale < 4 ? 4 : DebugAreaScale; }
u32 SymbolPageLimit() { return 2 * StoreBudget(); }
u32 ModulePageLimit() { return 4 * StoreBudget(); }
u32 TypePageLimit() { return 2 * StoreBudget(); }
u32 ScopePageLimit() { return 2 * StoreBudget(); }
u32 PoolPageLimit() { return 10 * StoreBudget(); }
u32 OffsetMapPageLimit() { return 10 * StoreBudget(); }
// The division drops the remainder: the smallest budget, 4, gives 2 pages.
u32 IndexPageLimit() { return StoreBudget() / 3 + 1; }

u8* CarvePage(u32 size) {
  if (size > StoreBlockSize) return nullptr;
  // A page lies within one block, and what is left of the old block stays unused. After one 4 KB
  // page and 31 pages of 32 KB, 0xF9000 bytes are used; another 32 KB would end at 0x101000, so a
  // new block opens.
  if (StoreBlockCount == 0 || StoreBlockUsed + size > StoreBlockSize) {
    // Tested before the block is counted: a budget of 4 lets five blocks open and refuses the
    // sixth.
    if (static_cast<u32>(StoreBlockCount) > StoreBudget() || StoreBlockCount >= static_cast<i16>(StoreMaxBlocks))
      return nullptr;
    u8* block = static_cast<u8*>(AllocGlobalMemory(StoreBlockSize));
    if (block == nullptr) return nullptr;
    Blocks[StoreBlockCount++] = block;
    StoreBlockUsed = 0;
  }
  u8* page = Blocks[StoreBlockCount - 1] + StoreBlockUsed;
  StoreBlockUsed += size;
  return page;
}

u8* AllocPage() { return CarvePage(StorePageSize); }

u8* AllocZeroPage() {
  u8* page = CarvePage(StorePageSize);
  if (page) std::memset(page, 0, StorePageSize);
  return page;
}

u8* AllocLinePage() { return CarvePage(StoreLinePageSize); }

// Pointers to pages cut earlier dangle after this, so the tables that hold them must be reset as
// well.
void FreeStoreBlocks() {
  for (i16 i = 0; i < StoreBlockCount; ++i) {
    FreeGlobalMemory(Blocks[i]);
    Blocks[i] = nullptr;
  }
  StoreBlockCount = 0;
  StoreBlockUsed = StoreBlockSize;
}
