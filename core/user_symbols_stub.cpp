// A small fixed table of user symbols until the debug-information store
// keeps them with the program's symbols.
#include <cstring>

#include "core/user_symbols.h"

namespace {
constexpr u32 SymbolCount = 256;
constexpr u32 NameSize = 64;
// An empty name marks a free entry.
struct Symbol {
  char name[NameSize];
  u32 value;
};
Symbol Symbols[SymbolCount];

// The name need not end at length. The stored name must, so "ab" does not find "abc"; the limit of
// 63 bytes keeps that last test inside the array.
int Find(const char* name, u32 length) {
  if (length == 0 || length >= NameSize) return -1;
  for (u32 i = 0; i < SymbolCount; ++i)
    if (Symbols[i].name[0] && std::strncmp(Symbols[i].name, name, length) == 0 && !Symbols[i].name[length])
      return static_cast<int>(i);
  return -1;
}
}  // namespace

int DefineUserSymbol(const char* name, u32 value) {
  u32 length = static_cast<u32>(std::strlen(name));
  if (length == 0 || length >= NameSize) return 1;
  // A name already defined keeps its entry and gets the new value; otherwise the first free entry
  // is taken. A full table can still redefine its names.
  int i = Find(name, length);
  if (i < 0)
    for (u32 j = 0; j < SymbolCount && i < 0; ++j)
      if (!Symbols[j].name[0]) i = static_cast<int>(j);
  if (i < 0) return 1;
  std::memcpy(Symbols[i].name, name, length + 1);
  Symbols[i].value = value;
  return 0;
}

int DeleteUserSymbol(const char* name) {
  int i = Find(name, static_cast<u32>(std::strlen(name)));
  if (i < 0) return 1;
  // Clearing the first byte is enough to free the entry; the old value is no longer reachable.
  Symbols[i].name[0] = 0;
  return 0;
}

bool FindUserSymbol(const char* name, u32 length, u32* value) {
  int i = Find(name, length);
  if (i < 0) return false;
  *value = Symbols[i].value;
  return true;
}

void ClearUserSymbols() { std::memset(Symbols, 0, sizeof Symbols); }
