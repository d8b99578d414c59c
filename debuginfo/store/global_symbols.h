// The global symbols of the debug-information store: records in pages, the
// name hash, the address-sorted index and the lookups by name and address.
#pragma once
#include "core/runtime/core_types.h"
#include "debuginfo/store/string_pool.h"

struct GlobalSymbol {
  u32 address;  // 0xFFFFFFFF once deleted
  u32 aux;      // type id, or what the adder passed
  u16 entryHalfword;
  u16 pad;          // a tag of the name that searches compare first
  PoolHandle name;  // pool entry of the name with its NUL
  u32 next;         // 1-based index of the next symbol in the hash chain
};
constexpr u32 SymbolsPerPage = 1365;
constexpr u32 SymbolIndexPerPage = 8192;
constexpr u32 SymbolHashBuckets = 8192;

extern u32 SymbolCount;  // deleted ones included
extern u16 SymbolPageCount;
extern u16 SymbolIndexPageCount;
extern u16 SymbolIndexState;  // bit 0 unsorted; 256 bounds only; 0 sorted
extern u32 LowestSymbolAddress;
extern u32 HighestSymbolAddress;
extern u16 FunctionEntryHalfword;
extern u32 LastSymbolTextAddress;
// 1: names compare with regard to case (OPTION ON).
extern u16 CaseSensitiveNames;
// Names of the program are stored without their leading '_'.
extern i16 NoUnderscoreFlag;

GlobalSymbol* SymbolAt(u32 index);            // 0-based insertion index
u32* SymbolIndexSlot(u32 position);           // address-index entry
GlobalSymbol* SymbolByAddressIndex(u32 position);
u32* SymbolHashBucket(u32 bucket);
// The name text of a symbol (behind its pool prefix); "" when none.
const char* SymbolName(const GlobalSymbol* symbol);

// 0, or 1 when the store is full.
int AddGlobalSymbol(const char* name, u32 address, u32 aux);
// Modes: 0 automatic, 1 the name with '_' before it, 2 exact. The 1-based
// insertion index, 0 when not found.
u32 FindSymbol(const char* name, int mode);
int LookupSymbolAddress(const char* name, u32* address);
int LookupCSymbolAddress(const char* name, u32* address);
// Finishes pending modules and sorts the address index.
void SortSymbols();
// 1-based index position of the last symbol at or below the address; 0.
u32 FindSymbolByAddress(u32 address);
// The lowest symbol address above the address; 0xFFFFFFFF when none lies
// above it.
u32 NextSymbolAddressAbove(u32 address);
// "name" or "name+offset"; null when none (or an offset not allowed). The
// text stays valid until the next call.
const char* AddressToSymbolText(u32 address, int allowOffset);
// The shared 1 KB symbol text: [0xFF] [file:line : address] name [0xFE]
// [+offset].
const char* FormatSymbolText(u32 nameHandle, u32 offset, int withLine, u32 address);
// The same for a name given as text.
const char* FormatSymbolName(const char* name, u32 offset, int withLine, u32 address);
// The same with the line of another address than the one shown: a caller's
// frame shows its return address beside the line of its call.
// A caller's line (lineAddress before address) is one of its own file, or
// callLine when not 0 (its call is made from a body inlined into it).
const char* FormatSymbolNameLineAt(const char* name, u32 offset, int withLine, u32 address, u32 lineAddress,
                                   u32 callLine = 0);
// 0, or 1 when full; keeps the index sorted.
int AddSymbolSorted(const char* name, u32 address, u32 aux);
// 0, or 1 when no symbol has exactly that name.
int DeleteSymbol(const char* name);
// Resets the symbol tables (part of ResetDebugInfoStore).
void ResetGlobalSymbols();
