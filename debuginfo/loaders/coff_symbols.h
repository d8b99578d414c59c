// The COFF symbol table walk: global symbols, files, functions, blocks and
// their variables as scope records, the type definitions and the lines.
#pragma once
#include "core/runtime/core_types.h"
#include "debuginfo/loaders/coff_format.h"

// The symbol's name into out (size bytes): the inline name or the string
// table's; a name that begins with '.' is empty; without keepUnderscore one
// leading '_' is dropped. False when a string-table name is out of range.
bool CoffSymbolName(const CoffSymbol& symbol, bool keepUnderscore, char* out, u32 size);
// Reads the symbol table into the store: 0, 2 bad format, 3 full.
int ReadCoffSymbols();
