// The scopes around an address, innermost first, with the places location
// lists give their variables there.
#include "debuginfo/store/scope_levels.h"

#include <cstdio>
#include <cstring>

#include "debuginfo/store/global_symbols.h"
#include "debuginfo/store/scope_records.h"

namespace {
constexpr u32 kNameSize = 256;

// The variable behind a place block: its name, resolved.
void PlacedName(u32 block, char* text, u32 size) {
  text[0] = 0;
  // The 1-based block number is also the 0-based index of the record after it; a block that is the
  // last record has none.
  if (block >= ScopeCount) return;
  const ScopeRecord* r = ScopeAt(block);  // the record after the 1-based block
  NameText(r->name, text, size);
  ResolveSpecialName(text, size, r->type);
}
}  // namespace

bool CollectScopeLevels(u32 address, ScopeLevels* levels) {
  // The counts are cleared before the first test, so an early false leaves an empty result and no
  // stale levels.
  levels->address = address;
  levels->count = 0;
  levels->placeCount = 0;
  levels->groupCount = 0;
  if (ScopeCount == 0 || DebugInfoOverflow || !InAddressRange(address, CodeRangeBase, CodeRangeSize)) return false;
  // The unit lookup may change the last scope range, which belongs to the caller's own search; it
  // is put back afterwards.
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
        // A place block's baseRegister holds the 1-based block that owns the variable, which
        // FindPlacedVariable compares. A place block with 0 there counts as an ordinary level.
        // Places beyond the table's size are dropped and do not become levels.
        if (IsPlaceBlock(*r) && r->baseRegister != 0) {
          if (levels->placeCount < kMaxScopePlaces) levels->places[levels->placeCount++] = i + 1;
        } else if (count < kMaxScopeLevels) {
          outerFirst[count++] = i + 1;
        }
      }
      // A link must lead forward; stopping at one that does not keeps the walk from looping
      // forever.
      if (r->link == 0 || r->link <= i) break;
      i = r->link;
      continue;
    }
    if (r->kind == ScopeUnit) break;
    ++i;
  }
  u32 group = 0;
  // Turns the order round and numbers the groups. For a function F holding an inlined body B that
  // holds a block C, outerFirst is F, B, C; blocks becomes C, B, F and groups 0, 0, 1. B closes
  // its own group, so groupCount is 2.
  for (u32 k = 0; k < count; ++k) {
    levels->blocks[k] = outerFirst[count - 1 - k];
    levels->groups[k] = static_cast<u8>(group);
    // the levels after an inlined body are those around it
    if (k + 1 < count && IsInlinedBody(*ScopeAt(levels->blocks[k] - 1))) ++group;
  }
  levels->count = count;
  levels->groupCount = count != 0 ? group + 1 : 0;
  return count != 0;
}

// Keeps the last match, the outermost level of the group: its inlined body or the function itself.
// Returns levels.count when the group has no level.
u32 GroupOwnerLevel(const ScopeLevels& levels, u32 group) {
  u32 owner = levels.count;
  for (u32 k = 0; k < levels.count; ++k)
    if (levels.groups[k] == group) owner = k;
  return owner;
}

bool ScopeOwnerName(u32 block, char* text, u32 size) {
  if (size == 0) return false;
  text[0] = 0;
  if (block == 0 || block > ScopeCount) return false;
  const ScopeRecord* r = ScopeAt(block - 1);
  if (IsInlinedBody(*r)) {
    if (r->name > 1) NameText(r->name, text, size);
    return text[0] != 0;
  }
  // A block that is not an inlined body is named by the global symbol at its entry. The search
  // gives the nearest symbol at or below, so one that starts lower is rejected: it would name
  // another function. This needs the address index sorted.
  u32 entry = 0, low = 0, high = 0;
  if (!AddressRangeBounds(r->location, r->size, &entry, &low, &high)) return false;
  const u32 position = FindSymbolByAddress(entry);
  if (position == 0) return false;
  const GlobalSymbol* symbol = SymbolByAddressIndex(position - 1);
  if (symbol == nullptr || symbol->address != entry) return false;
  std::snprintf(text, size, "%s", SymbolName(symbol));
  return text[0] != 0;
}

// Groups are tried from the innermost outwards, so when a function is inlined into itself the
// inner copy is found. groupCount means no match.
u32 FindGroupByOwner(const ScopeLevels& levels, const char* owner) {
  char text[kNameSize];
  for (u32 group = 0; group < levels.groupCount; ++group) {
    const u32 level = GroupOwnerLevel(levels, group);
    if (level < levels.count && ScopeOwnerName(levels.blocks[level], text, sizeof text) &&
        std::strcmp(text, owner) == 0)
      return group;
  }
  return levels.groupCount;
}

// The block must be a valid 1-based number; 0 would wrap round in the subtraction.
void SetLastScopeRange(u32 block) {
  const ScopeRecord* r = ScopeAt(block - 1);
  LastScopeRangeStart = r->location;
  LastScopeRangeSize = r->size;
}

// Finds the place of a variable declared in the given block that covers the address levels was
// collected for. The last scope range changes only on a match, to the range over which that place
// holds.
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

// *type is handed to each name tried, so it means something only when the result is true.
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
