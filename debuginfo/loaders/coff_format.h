// The COFF object as the reader sees it: field offsets, the symbol table
// held in memory with its bounds, and the line-number blocks.
#pragma once
#include <vector>

#include "core/runtime/core_types.h"
#include "debuginfo/loaders/little_endian.h"

constexpr u32 CoffFileHeaderSize = 20;
constexpr u32 CoffSectionHeaderSize = 40;
constexpr u32 CoffSymbolSize = 18;
constexpr u32 CoffLineEntrySize = 6;
// A symbol and its auxiliary entries fit the reader's window of 40.
constexpr u32 CoffAuxLimit = 39;
constexpr u32 CoffLineBlockLimit = 128;

// Storage classes the reader acts on.
enum CoffStorageClass : u8 {
  CoffAuto = 1, CoffExternal = 2, CoffStatic = 3, CoffRegister = 4, CoffMemberOfStruct = 8,
  CoffArgument = 9, CoffStructTag = 10, CoffMemberOfUnion = 11, CoffUnionTag = 12, CoffTypedef = 13,
  CoffEnumTag = 15, CoffMemberOfEnum = 16, CoffRegisterParameter = 17, CoffField = 18,
  CoffBlock = 100, CoffFunction = 101, CoffEndOfStruct = 102, CoffFile = 103,
};

struct CoffLineBlock {
  u32 start;  // file offsets of the block's entries
  u32 end;
};

// What one COFF load has read so far.
struct CoffLoadState {
  u16 sectionCount;
  u32 symbolTableOffset;
  u32 symbolCount;
  u16 optionalHeaderSize;
  u32 stringTableOffset;
  std::vector<u8> symbols;  // the whole symbol table
  CoffLineBlock lineBlocks[CoffLineBlockLimit];
  u32 lineBlockCount;
};
extern CoffLoadState CoffLoad;

// One entry of the symbol table by index; its auxiliary entries follow it
// (the walk has checked that they lie inside the table).
struct CoffSymbol {
  const u8* bytes;
  u32 index;
  u32 value() const { return Le32(bytes + 8); }
  i16 section() const { return static_cast<i16>(Le16(bytes + 12)); }
  u16 type() const { return Le16(bytes + 14); }
  u8 storageClass() const { return bytes[16]; }
  u8 auxCount() const { return bytes[17]; }
  // The first auxiliary entry, null when it has none.
  const u8* aux() const { return auxCount() ? bytes + CoffSymbolSize : nullptr; }
};
inline CoffSymbol CoffSymbolAt(u32 index) { return {CoffLoad.symbols.data() + index * CoffSymbolSize, index}; }
