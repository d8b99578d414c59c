// The decodings kept while the data windows refresh.
#include "core/stack/decoding_cache.h"

#include "core/runtime/startup_options.h"
#include "core/target/cpu_features.h"
#include "core/target/emulator_error.h"
#include "core/target/emulator_interface.h"
#include "core/target/memory_map.h"
#include "core/target/run_state.h"

namespace {
struct KeptDecoding {
  int kind;
  u32 a, b;
  i16 objectKind;
  u32 cpuFeatures;
  PrologueLayout layout;
  bool answer;
};
constexpr int kKept = 16;
// A ring: slots 0 to KeptCount - 1 are filled and NextSlot is written next, so both counters are
// reset together.
KeptDecoding Kept[kKept];
int KeptCount = 0;
int NextSlot = 0;
int ScopeDepth = 0;
u32 ChangeCountKept = 0;

// Inside an open scope on a stopped target; what was kept before a change
// to the target is dropped.
bool Usable() {
  if (ScopeDepth == 0 || TargetRunning()) return false;
  if (ChangeCountKept != TargetChangeCount) {
    KeptCount = NextSlot = 0;
    // Without remembering the new count, every later call would empty the ring again.
    ChangeCountKept = TargetChangeCount;
  }
  return true;
}
}  // namespace

DecodingCacheScope::DecodingCacheScope() {
  if (ScopeDepth++ == 0) KeptCount = NextSlot = 0;
}

DecodingCacheScope::~DecodingCacheScope() {
  if (--ScopeDepth == 0) KeptCount = NextSlot = 0;
}

// On false, layout and answer are left untouched and the caller has to decode.
bool FindDecoding(int kind, u32 a, u32 b, PrologueLayout* layout, bool* answer) {
  if (!Usable()) return false;
  for (int i = 0; i < KeptCount; ++i) {
    const KeptDecoding& k = Kept[i];
    // The same addresses decoded under another object kind or CPU feature set do not match.
    if (k.kind == kind && k.a == a && k.b == b && k.objectKind == ObjectKind && k.cpuFeatures == CpuFeatureFlags) {
      *layout = k.layout;
      *answer = k.answer;
      return true;
    }
  }
  return false;
}

void KeepDecoding(int kind, u32 a, u32 b, const PrologueLayout& layout, bool answer, i16 faultBefore) {
  if (!Usable() || MemoryFault != faultBefore || EmulatorFaulty) return;
  Kept[NextSlot] = {kind, a, b, ObjectKind, CpuFeatureFlags, layout, answer};
  // With all 16 slots filled, slot 15 is followed by slot 0: the oldest decoding is overwritten
  // while KeptCount stays 16.
  NextSlot = (NextSlot + 1) % kKept;
  if (KeptCount < kKept) ++KeptCount;
}
