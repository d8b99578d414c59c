// A frame's arguments on its line of the back trace and the stop display:
// the function's parameters, in the order its declaration gives them, each
// with its value in the frame or "???" (a parameter without a name is left
// out); never a local, never a variable of a body inlined into it.
#include "core/watch/frame_arguments.h"

#include <cstring>

#include "core/console/console_output.h"
#include "core/watch/variable_listing.h"
#include "debuginfo/store/function_parameters.h"
#include "debuginfo/store/local_search_seams.h"
#include "debuginfo/store/scope_levels.h"
#include "debuginfo/store/scope_records.h"
#include "debuginfo/types/type_size.h"
#include "debuginfo/values/selected_frame.h"
#include "debuginfo/values/split_argument.h"
#include "debuginfo/values/value_access.h"

namespace {
constexpr u32 kNameSize = 256;
// A name that neither the parameter nor its type gives.
constexpr const char* kUnresolvedName = "%%S";

// At the function's first instruction, whether every parameter has a frame
// home that the prologue has yet to fill (GCC -O0): then each is read where
// the call left it.
bool HomesAwaitPrologue(u32 first, u32 end) {
  if (first == end) return false;
  bool homes = false;
  for (u32 i = first; i < end; ++i) {
    if (FunctionParameterAt(i).name == 0) continue;  // no variable of its own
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
  const bool atFirstInstruction = (FrameFlags & 1) != 0;
  const bool homesAwait = atFirstInstruction && HomesAwaitPrologue(first, end);
  ArgumentPlaces places;
  StartArgumentPlaces(&places, block, end - first);
  int items = 0;
  for (u32 i = first; i < end; ++i) {
    const FunctionParameter& p = FunctionParameterAt(i);
    if (p.name == 0) continue;  // no name to show; its place is taken with the next one's
    char name[kNameSize];
    NameText(p.name, name, sizeof name);
    ResolveSpecialName(name, sizeof name, p.type);
    ValueRecord v = ParameterValue(p, block, placed ? &levels : nullptr, name);
    SplitArgumentHome home{};
    if (!atFirstInstruction && p.record != 0 && FindSplitArgumentHome(block, p.record - 1, &home))
      KeepStoredHomeWords(&v, home);
    const u32 size = TypeSize(v.type);
    if (atFirstInstruction) {
      const u32 location = NextArgumentPlace(&places, size);
      // One whose location list has no entry here is where the call left it.
      const ScopeRecord* own = p.record != 0 ? ScopeAt(p.record - 1) : nullptr;
      const EntryPlace use =
          own != nullptr || IsNoValue(v) ? ParameterPlaceAtEntry(block, own, homesAwait) : EntryPlaceOwn;
      ScopeRecord listed{};
      listed.kind = ScopeFrame;
      if (use != EntryPlaceOwn)
        PlaceCallArgument(&v, own != nullptr ? *own : listed, use == EntryPlaceCall ? location : kUnknownArgumentPlace,
                          places);
    }
    if (size == 0 || std::strcmp(name, kUnresolvedName) == 0) continue;
    if (items++ > 0) ConPutChar(',');
    PrintVariableLine(&v, pattern, name);
  }
  return 0;
}
