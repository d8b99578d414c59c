// The loaders' table of global symbol names: open addressing over 1-based
// insertion indexes, one per distinct name (its first symbol).
#include "debuginfo/loaders/exact_name_table.h"

#include <cstddef>
#include <vector>

#include "debuginfo/store/global_symbols.h"

namespace {
std::vector<u32> Slots;  // 0 empty; sized a power of two, at most half full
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
u32& SlotFor(const char* name) {
  const u32 mask = static_cast<u32>(Slots.size()) - 1;
  for (u32 i = NameHash(name) & mask;; i = (i + 1) & mask) {
    u32& slot = Slots[i];
    if (slot == 0 || SameName(SymbolName(SymbolAt(slot - 1)), name)) return slot;
  }
}

void Insert(u32 index) {
  u32& slot = SlotFor(SymbolName(SymbolAt(index - 1)));
  if (slot != 0) return;  // an earlier symbol has the name
  slot = index;
  ++Used;
}

void Grow(u32 symbols) {
  std::size_t size = 64;
  while (size < 2 * static_cast<std::size_t>(symbols)) size *= 2;
  if (size <= Slots.size()) return;
  std::vector<u32> old(size, 0);
  old.swap(Slots);
  Used = 0;
  for (u32 index : old)
    if (index != 0) Insert(index);
}
}  // namespace

void BuildExactNameTable() {
  std::vector<u32>().swap(Slots);
  Used = 0;
  Grow(SymbolCount);
  for (u32 index = 1; index <= SymbolCount; ++index) Insert(index);
}

u32 SymbolWithExactName(const char* name) {
  if (Slots.empty() || name[0] == 0) return 0;
  return SlotFor(name);
}

void AddNewestToExactNameTable() {
  if (SymbolCount == 0) return;
  Grow(Used + 1);
  Insert(SymbolCount);
}

void ReleaseExactNameTable() {
  std::vector<u32>().swap(Slots);
  Used = 0;
}
