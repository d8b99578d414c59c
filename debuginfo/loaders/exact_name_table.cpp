// The loaders' table of global symbol names: open addressing over 1-based
// insertion indexes, one per distinct name (its first symbol).
#include "debuginfo/loaders/exact_name_table.h"

#include <cstddef>
#include <vector>

#include "debuginfo/store/global_symbols.h"

namespace {
// A symbol's 1-based insertion index (0: the slot is empty) and the hash of
// its name, compared before the name itself is.
struct Slot {
  u32 index;
  u32 hash;
};
std::vector<Slot> Slots;  // sized a power of two, at most half full
u32 Used = 0;

u8 Fold(u8 c) { return CaseSensitiveNames == 1 || c < 'a' || c > 'z' ? c : static_cast<u8>(c - 32); }

u32 NameHash(const char* name) {
  u32 h = 2166136261u;
  for (const u8* p = reinterpret_cast<const u8*>(name); *p; ++p) h = (h ^ Fold(*p)) * 16777619u;
  return h;
}

bool SameName(const char* a, const char* b) {
  for (;; ++a, ++b) {
    if (Fold(static_cast<u8>(*a)) != Fold(static_cast<u8>(*b))) return false;
    if (*a == 0) return true;
  }
}

// The slot that holds the name, or the empty slot where it would go.
Slot& SlotFor(const char* name, u32 hash) {
  const u32 mask = static_cast<u32>(Slots.size()) - 1;
  for (u32 i = hash & mask;; i = (i + 1) & mask) {
    Slot& slot = Slots[i];
    if (slot.index == 0 || (slot.hash == hash && SameName(SymbolName(SymbolAt(slot.index - 1)), name))) return slot;
  }
}

void Insert(u32 index) {
  const char* name = SymbolName(SymbolAt(index - 1));
  const u32 hash = NameHash(name);
  Slot& slot = SlotFor(name, hash);
  if (slot.index != 0) return;  // an earlier symbol has the name
  slot = {index, hash};
  ++Used;
}

// Room for the given number of names; the names already in the table move
// by their hashes (all different names: no comparison is needed).
void Reserve(u32 names) {
  std::size_t size = 64;
  while (size < 2 * static_cast<std::size_t>(names)) size *= 2;
  if (size <= Slots.size()) return;
  std::vector<Slot> old(size, Slot{0, 0});
  old.swap(Slots);
  const u32 mask = static_cast<u32>(size) - 1;
  for (const Slot& moved : old) {
    if (moved.index == 0) continue;
    u32 i = moved.hash & mask;
    while (Slots[i].index != 0) i = (i + 1) & mask;
    Slots[i] = moved;
  }
}
}  // namespace

void BuildExactNameTable() {
  std::vector<Slot>().swap(Slots);
  Used = 0;
  Reserve(SymbolCount);
  for (u32 index = 1; index <= SymbolCount; ++index) Insert(index);
}

u32 SymbolWithExactName(const char* name) {
  if (Slots.empty() || name[0] == 0) return 0;
  return SlotFor(name, NameHash(name)).index;
}

void AddNewestToExactNameTable() {
  if (SymbolCount == 0) return;
  Reserve(Used + 1);
  Insert(SymbolCount);
}

void ReleaseExactNameTable() {
  std::vector<Slot>().swap(Slots);
  Used = 0;
}
