// One debugging information entry as the DWARF 2 reader uses it: its
// attributes read into fixed fields, with the absent ones marked.
#pragma once
#include "core/runtime/core_types.h"
#include "debuginfo/loaders/dwarf_abbrevs.h"
#include "debuginfo/loaders/dwarf_cursor.h"

constexpr u32 kDwarfAbsent = 0xFFFFFFFF;

// Where a location expression or list put the entry.
enum DwarfLocationKind : i16 {
  DwarfLocationNone = 0,
  DwarfLocationStatic = 3,    // an address
  DwarfLocationFrame = 4,     // an offset from the frame base or a base register
  DwarfLocationRegister = 5,  // a register
  DwarfLocationList = 6,      // a ".debug_loc" list, chosen by the PC
  DwarfLocationPieces = 7,    // pieces in several places, memory among them
  DwarfLocationComputed = 8,  // an expression computed when the variable is read
  DwarfLocationNoValue = 9,   // an expression this reader does not evaluate: no value
};

// One piece of a value in pieces: a static, frame or register place.
struct DwarfPiece {
  i16 kind;
  u16 size;
  u32 value;
  u32 baseRegister;
};
constexpr u32 kMaxDwarfPieces = 4;

struct DwarfLocation {
  i16 kind;
  u32 value;         // address, offset, register or list offset
  u32 baseRegister;  // frame locations: base register + 1, 0 the frame base; register
                     // locations: the second word's register + 1, 0 the next one
  u32 pieceCount = 0;  // DwarfLocationPieces: the pieces, first bytes first
  DwarfPiece pieces[kMaxDwarfPieces] = {};
  const u8* expression = nullptr;  // DwarfLocationComputed: the expression (in its section)
  u32 expressionLength = 0;
};

struct DwarfDie {
  u32 offset;  // in ".debug_info"
  u32 tag;
  bool children;
  const char* name;
  const char* compDir;
  const char* linkageName;  // the symbol's name where it differs (GCC's builtins)
  u32 lowPc, highPc;  // kDwarfAbsent when not given
  bool highPcIsLength;
  u32 byteSize, upperBound, lowerBound, count;
  u32 bitOffset, bitSize, encoding;
  // DW_AT_const_value: a number (constValue, given in constBytes bytes; a
  // LEB128 number comes as 8, extended to 64 bits as its form says) or a
  // block of constBytes bytes (constBlock).
  bool hasConst;
  int64_t constValue;
  const u8* constBlock;
  u32 constBytes;
  u32 typeRef;    // ".debug_info" offset of the type entry, kDwarfAbsent none
  u32 originRef;  // abstract_origin or specification
  bool external, declaration;
  u32 inlineValue;  // DW_AT_inline + 1, 0 absent
  u32 stmtList;
  u32 ranges;  // DW_AT_ranges: offset in ".debug_ranges", kDwarfAbsent none
  u32 callLine;  // DW_AT_call_line of an inlined body, 0 none
  DwarfLocation location;     // DW_AT_location
  bool locationUnusable;      // a form this reader cannot use
  bool hasMemberLocation;
  u32 memberLocation;
  DwarfLocation frameBase;
  // Calls (GNU's call sites and their parameters): the value a parameter
  // had at the call, the called function's computed address, a tail call.
  const u8* callValue;
  u32 callValueLength;
  const u8* callTarget;
  u32 callTargetLength;
  bool tailCall;
};

// Reads the entry's attributes at the cursor as the abbreviation lists
// them. unitOffset is the unit's start (references are relative to it
// unless DW_FORM_ref_addr). false (a format error) on a form or attribute
// code this reader does not know, a read past the unit, a unit-relative
// reference outside the unit or a location operation it refuses.
bool ReadDieAttributes(DwarfCursor& c, const DwarfAbbrev& abbrev, u32 unitOffset, DwarfDie* die);
// The string of DW_FORM_strp: null when the offset lies outside
// ".debug_str" or the string is not terminated.
const char* Dwarf2StringAt(u32 offset);

// Nesting and dimension capacities of the reader; deeper input is a format
// error. A record stops taking members past kMaxRecordBytes.
constexpr u32 kMaxDieDepth = 128;
constexpr u32 kMaxArrayDimensions = 32;
constexpr u32 kMaxRecordBytes = 32640;
