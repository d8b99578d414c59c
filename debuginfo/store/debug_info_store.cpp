// The debug-information store as a whole: start-up, reset and the reload
// before a new program that keeps the saved break list and the pages of the
// users that ask for it.
#include "debuginfo/store/debug_info_store.h"

#include <cstdlib>
#include <cstring>

#include "core/runtime/code_view_state.h"
#include "core/runtime/startup_options.h"
#include "debuginfo/store/break_texts.h"
#include "debuginfo/store/computed_places.h"
#include "debuginfo/store/function_parameters.h"
#include "debuginfo/store/global_symbols.h"
#include "debuginfo/store/page_memory.h"
#include "debuginfo/store/scope_records.h"
#include "debuginfo/store/unit_value_statics.h"
#include "debuginfo/store/source_modules.h"
#include "debuginfo/store/type_table.h"

PoolHandle HistoryRingReservation = 0;
u32 StoreGeneration = 0;
void (*StoreResetNotice)() = nullptr;
void (*StoreReloadSaveHook)() = nullptr;
void (*StoreReloadRestoreHook)() = nullptr;

namespace {
bool StoreReady = false;
u32 PoolPagesAllocated = 0;

void SizePoolTable() {
  if (PoolPagesAllocated == PoolPageLimit()) return;
  delete[] PoolPages;
  PoolPagesAllocated = PoolPageLimit();
  PoolPages = new u8*[PoolPagesAllocated]();
}
}  // namespace

void InitDebugInfoStore() {
  StoreReady = true;
  ResetDebugInfoStore();
}

void EnsureDebugInfoStore() {
  if (!StoreReady) InitDebugInfoStore();
}

void ResetDebugInfoStore() {
  StoreReady = true;
  ++StoreGeneration;
  CodeRangeBase = 0;
  FreeStoreBlocks();
  CurrentSourceFile[0] = 0;
  SizePoolTable();
  ResetGlobalSymbols();
  ResetSourceModules();
  ResetTypeTable();
  ResetScopeRecords();
  ResetFunctionParameters();
  ResetUnitValueStatics();
  ResetCallSites();
  ResetStringPool();
  DebugInfoOverflow = 0;
  // The 4096-byte block makes handle 0 "none"; the history reservation
  // follows it.
  PoolAdd(4096, nullptr);
  HistoryRingReservation = PoolAdd(1400, nullptr);
  CodeViewMode = 0;
  if (StoreResetNotice) StoreResetNotice();
  SymbolIndexState = 256;
  NoUnderscoreFlag = 0;
}

void EmptyDebugInfoStore() {
  if (!StoreReady) return;  // never built: nothing to free, start-up builds it
  const u32 scale = DebugAreaScale;
  DebugAreaScale = 0;  // the smallest budget
  ResetDebugInfoStore();
  DebugAreaScale = scale;
}

void ReloadDebugInfoStore() {
  // The saved break list lives in the pool: carry it over the reset.
  char* saved = nullptr;
  u32 savedLength = 0;
  if (const char* text = BreakTextOf(SavedBreakListHandle)) {
    savedLength = static_cast<u32>(std::strlen(text)) + 1;
    saved = static_cast<char*>(std::malloc(savedLength));
    if (saved) std::memcpy(saved, text, savedLength);
  }
  SavedBreakListHandle = 0;
  if (StoreReloadSaveHook) StoreReloadSaveHook();
  ResetDebugInfoStore();
  if (saved) {
    SavedBreakListHandle = StoreBreakText(saved);
    std::free(saved);
  }
  if (StoreReloadRestoreHook) StoreReloadRestoreHook();
}

// After every command line: symbols a command added unsorted are sorted.
void FinishPendingSymbolWork() {
  if ((SymbolIndexState & 1) || ModulesPending) SortSymbols();
}
