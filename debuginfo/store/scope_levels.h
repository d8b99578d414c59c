// The scopes around an address, innermost first: each function, inlined
// body and block whose code holds it, with the variables that location
// lists place there on its behalf and the names it declares without a place.
#pragma once
#include "core/runtime/core_types.h"

constexpr u32 kMaxScopeLevels = 32;
constexpr u32 kMaxScopePlaces = 256;

// Each inlined body that holds the address closes a group of levels: the
// blocks inside it and the body itself, the scopes of that function's
// source. The levels after the last body are the function's group. Group
// 0 is the innermost.
struct ScopeLevels {
  u32 address;
  u32 count;
  u32 blocks[kMaxScopeLevels];  // 1-based block records, innermost first
  u8 groups[kMaxScopeLevels];   // each level's group
  u32 groupCount;
  u32 placeCount;
  u32 places[kMaxScopePlaces];  // 1-based place blocks that hold the address
};

// The levels at the address in the unit that holds it; false when no block
// holds it. A place block whose declaring block is unknown counts as a
// level of its own. Leaves the scope-search state as it was.
bool CollectScopeLevels(u32 address, ScopeLevels* levels);
// The variable (0-based record) of that name that a place block of the
// block (1-based) holds at the levels' address, 0 none; its range goes to
// LastScopeRange.
u32 FindPlacedVariable(const ScopeLevels& levels, u32 block, const char* name);
// Whether the block declares the name among the variables whose place
// depends on the PC; *type then holds its type.
bool DeclaresUnplacedName(u32 block, const char* name, u32* type);
// The block's (1-based) range into LastScopeRange.
void SetLastScopeRange(u32 block);
// The level that closes the group (its inlined body, or the function's
// outermost level); count when the group is empty.
u32 GroupOwnerLevel(const ScopeLevels& levels, u32 group);
// The name of the function or inlined function whose group the block
// (1-based) closes: an inlined body's function, or the symbol at a
// function's entry; false when it has none.
bool ScopeOwnerName(u32 block, char* text, u32 size);
// The group (the innermost that holds the address) that belongs to the
// function or inlined function of that name, groupCount when none does.
u32 FindGroupByOwner(const ScopeLevels& levels, const char* owner);
