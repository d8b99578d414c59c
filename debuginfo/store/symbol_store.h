// The global symbols of the debug-information store as the commands use
// them: add, delete, look up by name and by address.
#pragma once
#include "core/runtime/core_types.h"

// Adds a symbol and keeps the address order; 0, or 1 when the store is full.
int AddSymbolSorted(const char* name, u32 address, u32 aux);
// 0, or 1 when no symbol has exactly that name.
int DeleteSymbol(const char* name);
// 1 and the address when a symbol has exactly that name, else 0.
int LookupSymbolAddress(const char* name, u32* address);
// The nearest symbol at or below the address as "name" (distance 0) or
// "name+offset" (offset in upper-case hex, only when allowed); null when
// there is none. The text stays valid until the next call.
const char* AddressToSymbolText(u32 address, int allowOffset);
// Empties the store (a new program, a restart of the core).
void ResetDebugInfoStore();
