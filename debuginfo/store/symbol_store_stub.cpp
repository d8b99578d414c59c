// A small stand-in for the debug-information store until its loaders and
// pages exist: a fixed table of global symbols, enough for the symbols the
// line assembler defines and the names the tests load. Names compare with
// letter case; the newest definition of a name wins.
#include <cstdio>
#include <cstring>

#include "debuginfo/store/symbol_store.h"

namespace {
constexpr u32 kSymbolCapacity = 4096;
constexpr u32 kNameSize = 64;

struct StubSymbol {
  char name[kNameSize];
  u32 address;
};
StubSymbol Symbols[kSymbolCapacity];
u32 SymbolTotal = 0;
char SymbolText[kNameSize + 16];

StubSymbol* FindByName(const char* name) {
  for (u32 i = SymbolTotal; i-- > 0;)
    if (std::strcmp(Symbols[i].name, name) == 0) return &Symbols[i];
  return nullptr;
}
}  // namespace

int AddSymbolSorted(const char* name, u32 address, u32) {
  if (name == nullptr || name[0] == '\0' || std::strlen(name) >= kNameSize) return 1;
  if (SymbolTotal == kSymbolCapacity) return 1;
  StubSymbol& s = Symbols[SymbolTotal++];
  std::memcpy(s.name, name, std::strlen(name) + 1);
  s.address = address;
  return 0;
}

int DeleteSymbol(const char* name) {
  int result = 1;
  while (StubSymbol* s = name ? FindByName(name) : nullptr) {
    const u32 index = static_cast<u32>(s - Symbols);
    std::memmove(&Symbols[index], &Symbols[index + 1], (SymbolTotal - index - 1) * sizeof(StubSymbol));
    --SymbolTotal;
    result = 0;
  }
  return result;
}

int LookupSymbolAddress(const char* name, u32* address) {
  const StubSymbol* s = name ? FindByName(name) : nullptr;
  if (s == nullptr) return 0;
  if (address) *address = s->address;
  return 1;
}

const char* AddressToSymbolText(u32 address, int allowOffset) {
  const StubSymbol* best = nullptr;
  for (u32 i = 0; i < SymbolTotal; ++i) {
    const StubSymbol& s = Symbols[i];
    if (s.address <= address && (best == nullptr || s.address > best->address)) best = &s;
  }
  if (best == nullptr) return nullptr;
  const u32 offset = address - best->address;
  if (offset == 0) {
    std::snprintf(SymbolText, sizeof SymbolText, "%s", best->name);
  } else {
    if (!allowOffset) return nullptr;
    std::snprintf(SymbolText, sizeof SymbolText, "%s+%X", best->name, static_cast<unsigned>(offset));
  }
  return SymbolText;
}

void ResetDebugInfoStore() { SymbolTotal = 0; }
