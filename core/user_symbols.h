// Debugger symbols that the user defines with "." name "=" value (or an
// assignment that names no register). The debug-information store keeps
// them; user_symbols_stub.cpp holds a small table until the store exists.
#pragma once
#include "core/core_types.h"

// 0 defined; 1 the area is full.
int DefineUserSymbol(const char* name, u32 value);
// 0 deleted; 1 not defined.
int DeleteUserSymbol(const char* name);
// Looks up the length bytes at name; true with the value when defined.
bool FindUserSymbol(const char* name, u32 length, u32* value);
void ClearUserSymbols();
