// Page memory of the debug-information store: 32 KB and 4 KB pages cut from
// 1 MB blocks under the "-B" budget, and the page-table limits it gives.
#pragma once
#include "core/runtime/core_types.h"

constexpr u32 StoreBlockSize = 0x100000;
constexpr u32 StorePageSize = 0x8000;
constexpr u32 StoreLinePageSize = 0x1000;
constexpr u32 StoreMaxBlocks = 200;

// The budget A ("-B", never below 4) and the page-table limits it gives.
u32 StoreBudget();
u32 SymbolPageLimit();      // 2A
u32 ModulePageLimit();      // 4A
u32 TypePageLimit();        // 2A
u32 ScopePageLimit();       // 2A
u32 PoolPageLimit();        // 10A
u32 OffsetMapPageLimit();   // 10A
u32 IndexPageLimit();       // A / 3 + 1

// Blocks in use and the bytes used in the newest one.
extern i16 StoreBlockCount;
extern u32 StoreBlockUsed;

// Cuts size bytes (32768 or 4096) from the newest block, opening a new 1 MB
// block when they do not fit; null when the budget or the host refuses.
u8* CarvePage(u32 size);
u8* AllocPage();
u8* AllocZeroPage();
u8* AllocLinePage();
// Page handles are plain pointers.
inline u8* PagePtr(u8* page) { return page; }
// Frees every block (the pages cut from them go with them).
void FreeStoreBlocks();
