// The loaders' table of global symbol names: one entry per distinct name
// (its first symbol: insertion index, address and a copy of the name, kept
// together in the order they came) and an open-addressed table of entry
// numbers with the names' hashes.
#include "debuginfo/loaders/exact_name_table.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include "debuginfo/store/global_symbols.h"

namespace {
struct Entry {
  u32 index;    // 1-based insertion index of the symbol
  u32 address;  // its address when it was taken in
  u32 nameAt;   // offset of the name's copy in Names
};
// An entry number (1-based, 0: the slot is empty) and the hash of its name,
// compared before the name itself is.
struct Slot {
  u32 entry;
  u32 hash;
};
std::vector<Entry> Entries;
std::vector<char> Names;
std::vector<Slot> Slots;  // sized a power of two, at most three quarters full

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
    if (slot.entry == 0 || (slot.hash == hash && SameName(&Names[Entries[slot.entry - 1].nameAt], name)))
      return slot;
  }
}

// Room for the given number of names; the names already in the table move
// by their hashes (all different names: no comparison is needed).
void Reserve(u32 names) {
  std::size_t size = 64;
  while (size * 3 < 4 * static_cast<std::size_t>(names)) size *= 2;
  if (size <= Slots.size()) return;
  std::vector<Slot> old(size, Slot{0, 0});
  old.swap(Slots);
  const u32 mask = static_cast<u32>(size) - 1;
  for (const Slot& moved : old) {
    if (moved.entry == 0) continue;
    u32 i = moved.hash & mask;
    while (Slots[i].entry != 0) i = (i + 1) & mask;
    Slots[i] = moved;
  }
}

void Insert(u32 index) {
  Reserve(static_cast<u32>(Entries.size()) + 1);
  const GlobalSymbol* symbol = SymbolAt(index - 1);
  const char* name = SymbolName(symbol);
  const u32 hash = NameHash(name);
  Slot& slot = SlotFor(name, hash);
  if (slot.entry != 0) return;  // an earlier symbol has the name
  Entries.push_back({index, symbol->address, static_cast<u32>(Names.size())});
  Names.insert(Names.end(), name, name + std::strlen(name) + 1);
  slot = {static_cast<u32>(Entries.size()), hash};
}
}  // namespace

void BuildExactNameTable() {
  ReleaseExactNameTable();
  Reserve(SymbolCount);
  // Room enough not to move the entries and names while they are filled
  // (what is reserved and never filled costs no memory pages).
  Entries.reserve(SymbolCount + 1024);
  Names.reserve(static_cast<std::size_t>(SymbolCount) * 32 + 4096);
  for (u32 index = 1; index <= SymbolCount; ++index) Insert(index);
}

u32 SymbolWithExactName(const char* name, u32* address) {
  if (Slots.empty() || name[0] == 0) return 0;
  const Slot& slot = SlotFor(name, NameHash(name));
  if (slot.entry == 0) return 0;
  const Entry& entry = Entries[slot.entry - 1];
  if (address != nullptr) *address = entry.address;
  return entry.index;
}

void AddNewestToExactNameTable() {
  if (SymbolCount != 0 && !Slots.empty()) Insert(SymbolCount);
}

void ReleaseExactNameTable() {
  std::vector<Slot>().swap(Slots);
  std::vector<Entry>().swap(Entries);
  std::vector<char>().swap(Names);
}
