// The debug-information store as a whole: start-up, reset for a new
// program and the reload that keeps the user's context.
#pragma once
#include "core/runtime/core_types.h"
#include "debuginfo/store/string_pool.h"

// The 1400 bytes reserved behind the handle-0 block for the line editor's
// history ring (the ring itself is kept by the line editor).
extern PoolHandle HistoryRingReservation;

// Counts the resets: pages cut before a reset are gone with it.
extern u32 StoreGeneration;

// What the layers above drop together with the store's contents (the code
// view's jump history); they set it, null until then.
extern void (*StoreResetNotice)();

// Once at start-up, after the options.
void InitDebugInfoStore();
// Frees every block and empties the store.
void ResetDebugInfoStore();
// Empties the store before the start-up options are read: its tables get the
// smallest budget (start-up sizes them from the options afterwards), not the
// unparsed default's. A store never built stays unbuilt.
void EmptyDebugInfoStore();
// Reset for a new program keeping the saved break list, the state file's
// contents and the I/O database.
void ReloadDebugInfoStore();
// Set by a user of the store's pages that keeps them over a reload (the I/O
// database): the first runs before the reload's reset, the second after it.
extern void (*StoreReloadSaveHook)();
extern void (*StoreReloadRestoreHook)();
// Makes sure the store exists (InitDebugInfoStore when it was never run).
void EnsureDebugInfoStore();

// Finishes symbol work a command left pending in the debug-information store.
void FinishPendingSymbolWork();
