// Following aliases and sizing types.
#pragma once
#include "debuginfo/types/basic_types.h"

// How deep type records may nest (aliases, arrays of arrays, pointers to
// pointers) before a walk gives up with ErrorWord 1.
constexpr int TypeNestingLimit = 64;

// Follows alias records to the first id that is not an alias; basic ids are
// returned unchanged, 0xFFFFFFFF gives 0. An alias cycle sets ErrorWord 1
// and gives 0.
TypeId ResolveType(TypeId id);
// Size in bytes; 0 for no type, functions, bit-field types and ids without
// a record; 0 while ErrorWord is set. An unknown tag is message 114.
u32 TypeSize(TypeId id);
