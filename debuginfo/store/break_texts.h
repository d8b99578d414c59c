// Break-point command texts and the saved break list as texts in the store's
// string pool.
#pragma once
#include "core/runtime/core_types.h"

// Handle of the saved list text, 0 none.
extern u32 SavedBreakListHandle;
// Command texts and the saved list live in the debug-information store's
// string pool (PoolHandle, 0 none); they go with the store's reset.
u32 StoreBreakText(const char* text);
const char* BreakTextOf(u32 handle);
void FreeBreakText(u32 handle);
