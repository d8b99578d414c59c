// COFF type words to type ids: the base types, the tag types through the
// offset type map and the derived pointer, function and array levels.
#pragma once
#include "core/runtime/core_types.h"
#include "debuginfo/loaders/coff_format.h"

// The type id of a symbol's type word: 0, or 2 when the word or its tag
// index is out of range (more than four array levels, a tag index outside
// the symbol table), or 3 when the store is full.
int CoffTypeToId(u16 type, const CoffSymbol& symbol, u32* id);
// The size in bytes of the type word for that symbol.
u32 CoffTypeSize(u16 type, const CoffSymbol& symbol);
// The type id that a tag symbol's slot holds, a new one when it has none;
// 0 when the index lies outside the table, (u32)-1 when the store is full.
u32 CoffTagTypeId(u32 tagIndex);
// The type id of the base type alone (n_type & 0xF; a tag type is int).
u32 CoffBaseTypeId(u16 type);
// The derived level of bits 4 and 5: 0 none, 1 pointer, 2 function, 3 array.
inline u32 CoffOuterDerivation(u16 type) { return (type >> 4) & 3; }
