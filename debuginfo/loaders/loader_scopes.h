// What every debug reader shares to add scope records: one record, the end
// of a function's block chain, a unit's range and the compiler's names.
#pragma once
#include "core/runtime/core_types.h"

// A record with a name of its own, or none (null: functions and blocks);
// 0, or 3 when the store is full.
int AddLoaderScope(i16 kind, u32 location, u32 type, u32 size, const char* name, u32 baseRegister = 0);
// A record that takes the end of the open function's block chain: the
// chain's last block links to it and the chain is closed. 0 or 3.
int AddChainEndingScope(i16 kind, u32 location, u32 type, const char* name);
// A record at unit level after a function ends the function's block chain:
// a kind-255 copy of it goes first and takes the chain's end (nothing when
// no chain is open). 0 or 3.
int EndFunctionChain(u32 location, u32 type, const char* name);
// A unit's range takes in [low, low + size) of one of its functions, even
// one the linker placed outside the unit's own range: the first range sets
// it, one inside it adds nothing, others make it a range list. unitRecord
// is 1-based (0, or a size of 0, adds nothing). 0 or 3.
int MergeIntoUnit(u32 unitRecord, u32 low, u32 size);
// A block (1-based) takes in the code of a block nested in it (inner,
// 1-based), where its own range leaves that code out (strict DWARF 2 gives
// a block only its first stretch, and a body nested in it may lie
// elsewhere): a scope holds all the code of the scopes inside it. 0 or 3.
int TakeInNestedCode(u32 outer, u32 inner);
// A source name without the compiler's leading '_' (kept when the
// no-underscore option is set).
const char* StripLeadingUnderscore(const char* name);
