// The scopes around an address, innermost first, with the places location
// lists give their variables there.
#include "debuginfo/store/scope_levels.h"

#include <cstring>

#include "debuginfo/store/scope_records.h"

namespace {
constexpr u32 kNameSize = 256;

// The variable behind a place block: its name, resolved.
void PlacedName(u32 block, char* text, u32 size) {
  text[0] = 0;
  if (block >= ScopeCount) return;
  const ScopeRecord* r = ScopeAt(block);  // the record after the 1-based block
  NameText(r->name, text, size);
  ResolveSpecialName(text, size, r->type);
}
}  // namespace

bool CollectScopeLevels(u32 address, ScopeLevels* levels) {
  levels->address = address;
  levels->count = 0;
  levels->placeCount = 0;
  if (ScopeCount == 0 || DebugInfoOverflow || !InAddressRange(address, CodeRangeBase, CodeRangeSize)) return false;
  const u32 keptStart = LastScopeRangeStart, keptSize = LastScopeRangeSize;
  const u32 unit = FindScopeContaining(0, ScopeUnit, address);
  LastScopeRangeStart = keptStart;
  LastScopeRangeSize = keptSize;
  if (unit == 0) return false;
  // The unit's chain of functions and blocks, as FindScopeContaining walks
  // it: a block comes after the blocks that hold it.
  u32 outerFirst[kMaxScopeLevels];
  u32 count = 0;
  u32 i = unit;
  while (i < ScopeCount) {
    const ScopeRecord* r = ScopeAt(i);
    if (r->kind == ScopeBlock) {
      if (InAddressRange(address, r->location, r->size)) {
        if (IsPlaceBlock(*r) && r->baseRegister != 0) {
          if (levels->placeCount < kMaxScopePlaces) levels->places[levels->placeCount++] = i + 1;
        } else if (count < kMaxScopeLevels) {
          outerFirst[count++] = i + 1;
        }
      }
      if (r->link == 0 || r->link <= i) break;
      i = r->link;
      continue;
    }
    if (r->kind == ScopeUnit) break;
    ++i;
  }
  for (u32 k = 0; k < count; ++k) levels->blocks[k] = outerFirst[count - 1 - k];
  levels->count = count;
  return count != 0;
}

void SetLastScopeRange(u32 block) {
  const ScopeRecord* r = ScopeAt(block - 1);
  LastScopeRangeStart = r->location;
  LastScopeRangeSize = r->size;
}

u32 FindPlacedVariable(const ScopeLevels& levels, u32 block, const char* name) {
  char text[kNameSize];
  for (u32 k = 0; k < levels.placeCount; ++k) {
    const u32 place = levels.places[k];
    if (ScopeAt(place - 1)->baseRegister != block) continue;
    PlacedName(place, text, sizeof text);
    if (std::strcmp(text, name) != 0) continue;
    SetLastScopeRange(place);
    return place;  // the variable's 0-based record follows the block's
  }
  return 0;
}

bool DeclaresUnplacedName(u32 block, const char* name, u32* type) {
  char text[kNameSize];
  u32 first = 0;
  const u32 end = UnplacedNamesOf(block, &first);
  for (u32 i = first; i < end; ++i) {
    u32 position = 0;
    UnplacedNameAt(i, text, sizeof text, type, &position);
    if (std::strcmp(text, name) == 0) return true;
  }
  return false;
}
