// A table of the global symbols' names for a loader that looks up the name
// of every symbol it reads: the same answer as FindSymbol in its exact mode
// without walking a long hash chain per name.
#pragma once
#include "core/runtime/core_types.h"

// Takes in every global symbol now in the store.
void BuildExactNameTable();
// The 1-based insertion index of the first symbol whose name equals the
// name (compared as FindSymbol's exact mode compares); 0 when none, and
// for the empty name. With an address, also that symbol's address as it
// was when the table took the symbol in.
u32 SymbolWithExactName(const char* name, u32* address = nullptr);
// Takes in the symbol just added (the newest one) when a table is built.
void AddNewestToExactNameTable();
// Frees the table.
void ReleaseExactNameTable();
