// A frame's arguments on its line of the back trace and the stop display:
// the function's parameters, in the order its declaration gives them, each
// with its value in the frame or "???"; never a local, never a variable of
// a body inlined into it.
#include "core/watch/frame_arguments.h"

#include "core/console/console_output.h"
#include "core/watch/variable_listing.h"
#include "debuginfo/store/function_parameters.h"
#include "debuginfo/store/local_search_seams.h"
#include "debuginfo/store/scope_levels.h"
#include "debuginfo/store/scope_records.h"
#include "debuginfo/types/type_size.h"
#include "debuginfo/values/selected_frame.h"
#include "debuginfo/values/value_access.h"

namespace {
constexpr u32 kNameSize = 256;

// At the function's first instruction, whether every parameter has a frame
// home that the prologue has yet to fill (GCC -O0): then each is read where
// the call left it.
bool HomesAwaitPrologue(u32 first, u32 end) {
  if (first == end) return false;
  bool homes = false;
  for (u32 i = first; i < end; ++i) {
    const u32 record = FunctionParameterAt(i).record;
    if (record == 0 || ScopeAt(record - 1)->kind != ScopeFrame) return false;
    if (static_cast<i32>(ScopeAt(record - 1)->location) < 0) homes = true;
  }
  return homes;
}

// The scopes at the frame's address: the function's entry at its first
// instruction, a caller's call, the innermost frame's PC.
bool FrameLevels(u32 block, ScopeLevels* levels) {
  if (FrameFlags & 1) {
    const ScopeRecord* r = ScopeAt(block - 1);
    u32 entry = 0, low = 0, high = 0;
    return AddressRangeBounds(r->location, r->size, &entry, &low, &high) && CollectScopeLevels(entry, levels);
  }
  return CollectScopeLevels(SelectedFrame.depth != 0 ? SelectedFrame.pc - 1 : SelectedFrame.pc, levels);
}

// The parameter's value in the frame: its own record's, the place a
// location list gives it at the frame's address, or none.
ValueRecord ParameterValue(const FunctionParameter& p, u32 block, const ScopeLevels* levels, const char* name) {
  ValueRecord v{};
  v.kind = LocNoValue;
  v.type = p.type;
  if (p.record != 0) return ValueOfRecord(*ScopeAt(p.record - 1));
  if (levels == nullptr) return v;
  const u32 keptStart = LastScopeRangeStart, keptSize = LastScopeRangeSize;
  const u32 placed = FindPlacedVariable(*levels, block, name);
  LastScopeRangeStart = keptStart;
  LastScopeRangeSize = keptSize;
  if (placed != 0) v = ValueOfRecord(*ScopeAt(placed));
  return v;
}

}  // namespace

int ListFunctionArguments(u32 block, const char* pattern) {
  u32 first = 0, end = 0;
  if (!FunctionParametersOf(block, &first, &end)) return ListBlockVariables(block, pattern);
  static ScopeLevels levels;  // the listing is never re-entered
  const bool placed = FrameLevels(block, &levels);
  const bool fromCall = (FrameFlags & 1) != 0 && HomesAwaitPrologue(first, end);
  ArgumentPlaces places;
  places.stack = FrameBase;
  PlaceVariableArguments(&places, block, end - first);
  int items = 0;
  for (u32 i = first; i < end; ++i) {
    const FunctionParameter& p = FunctionParameterAt(i);
    char name[kNameSize];
    NameText(p.name, name, sizeof name);
    ResolveSpecialName(name, sizeof name, p.type);
    ValueRecord v = ParameterValue(p, block, placed ? &levels : nullptr, name);
    const u32 size = TypeSize(v.type);
    if (fromCall) PlaceCallArgument(&v, *ScopeAt(p.record - 1), size, &places);
    if (size == 0) continue;
    if (items++ > 0) ConPutChar(',');
    PrintVariableLine(&v, pattern, name);
  }
  return 0;
}
