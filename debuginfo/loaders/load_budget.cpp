// The "-B" value a program that did not fit the store would have needed:
// its symbols are read again under doubled budgets, then the smallest
// budget that holds them is searched between the last two.
#include "debuginfo/loaders/load_budget.h"

#include "core/runtime/progress_state.h"
#include "core/runtime/startup_options.h"
#include "debuginfo/loaders/elf_reader.h"
#include "debuginfo/loaders/load_state.h"
#include "debuginfo/store/debug_info_store.h"

namespace {
// "-Bn" gives the budget n * 64 / 64000 (at least 4).
constexpr u32 kOptionPerBudget = 1000;
constexpr u32 kLargestBudget = DebugAreaOptionLimit / kOptionPerBudget;

// True when the symbols fit the budget.
bool FitsBudget(const char* path, u32 budget) {
  DebugAreaScale = budget;
  ReloadDebugInfoStore();
  const int result = ObjectKind == 3 ? LoadElfFile(path, 1) : LoadCoffFile(path, 1);
  return result != LoadStoreFull && ElfDebugError != LoadStoreFull;
}
}  // namespace

u32 MeasureNeededAreaOption(const char* path) {
  const u32 savedScale = DebugAreaScale;
  const u8 savedFlags = LoadFlags;
  const i16 savedDebugError = ElfDebugError;
  const u32 savedDone = ProgressDone, savedTotal = ProgressTotal;
  const u16 savedState = ProgressState;
  LoadFlags = LoadSymbolsOnly;
  ProgressState = 0;  // the progress shown stays the failed load's
  u32 low = savedScale < 4 ? 4 : savedScale;  // known not to fit
  u32 high = 0;                               // the smallest known to fit
  for (u32 budget = low * 2; budget <= kLargestBudget * 2 && ProgressCancelled == 0; budget *= 2) {
    const u32 tried = budget < kLargestBudget ? budget : kLargestBudget;
    if (FitsBudget(path, tried)) {
      high = tried;
      break;
    }
    low = tried;
    if (tried == kLargestBudget) break;
  }
  while (high != 0 && high - low > 1 && ProgressCancelled == 0) {
    const u32 middle = low + (high - low) / 2;
    if (FitsBudget(path, middle)) high = middle;
    else low = middle;
  }
  DebugAreaScale = savedScale;
  LoadFlags = savedFlags;
  ElfDebugError = savedDebugError;
  ProgressDone = savedDone;
  ProgressTotal = savedTotal;
  ProgressState = savedState;
  ReloadDebugInfoStore();
  return high * kOptionPerBudget;
}
