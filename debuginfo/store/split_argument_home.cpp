// Which register words of a split argument's frame home the function's code
// has stored: the parameter's place as GCC's call gives it, compared with
// the stores the stack walker found between the entry and the frame's PC.
#include "debuginfo/store/split_argument_home.h"

#include "debuginfo/store/function_parameters.h"
#include "debuginfo/store/local_search_seams.h"
#include "debuginfo/store/scope_records.h"
#include "debuginfo/store/type_table.h"

namespace {
constexpr u32 kFirstArgumentRegister = 6, kLastArgumentRegister = 9;

// The call's place of the function's (1-based block) parameter whose
// record (1-based) is given: kSplitArgumentPlace fills *places' split
// fields; 0 when no declared parameter has the record.
u32 CallPlaceOfRecord(u32 block, u32 record, ArgumentPlaces* places) {
  u32 first = 0, end = 0;
  if (!FunctionParametersOf(block, &first, &end)) return 0;
  StartArgumentPlaces(places, block, end - first);
  for (u32 i = first; i < end; ++i) {
    const FunctionParameter& p = FunctionParameterAt(i);
    if (p.name == 0) continue;  // placed before the next named one
    const u32 place = NextArgumentPlace(places, ScopeTypeSize(p.type));
    if (p.record == record) return place;
  }
  return 0;
}
}  // namespace

bool FindSplitArgumentHome(u32 block, u32 record, SplitArgumentHome* home) {
  if ((TypeRecordStyle & 1) == 0 || (FrameFlags & 1) || block == 0 || block > ScopeCount || record >= ScopeCount)
    return false;
  if (ScopeAt(block - 1)->type == 0) return false;  // not a function's own block
  const ScopeRecord r = *ScopeAt(record);
  const i32 offset = static_cast<i32>(r.location);
  if (r.kind != ScopeFrame || r.baseRegister != 0 || offset >= 0) return false;
  ArgumentPlaces places;
  if (CallPlaceOfRecord(block, record + 1, &places) != kSplitArgumentPlace) return false;
  if (places.splitRegister < kFirstArgumentRegister || places.splitRegister > kLastArgumentRegister) return false;
  home->firstRegister = places.splitRegister;
  home->registerWords = kLastArgumentRegister + 1 - places.splitRegister;
  home->unstored = 0;
  i32 offsets[4] = {};
  const u32 stored = StoredArgumentRegisters(offsets);
  for (u32 n = 0; n < home->registerWords; ++n) {
    const u32 reg = home->firstRegister + n;
    const bool filled = (stored & (1u << reg)) && offsets[reg - kFirstArgumentRegister] == offset + static_cast<i32>(4 * n);
    if (!filled) home->unstored |= 1u << n;
  }
  return true;
}
