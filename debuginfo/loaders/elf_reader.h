// The ELF reader: header, program headers, sections (download and the
// debug sections found by name), symbols and the initial PC.
#pragma once
#include "core/runtime/core_types.h"

struct ElfSectionSlot {
  u32 offset;
  u32 size;
};
// Sections found by the last ELF load.
extern ElfSectionSlot DebugInfoSection;   // ".debug", ".vdebug", ".debug_info"
extern ElfSectionSlot LineSection;        // ".line", ".vline", ".debug_line"
extern ElfSectionSlot DebugAbbrevSection;
extern ElfSectionSlot DebugLocSection;
extern ElfSectionSlot DebugStrSection;    // ".debug_str" (DW_FORM_strp names)
extern ElfSectionSlot DebugRangesSection; // ".debug_ranges"
extern ElfSectionSlot DebugSrcinfoSection;
extern ElfSectionSlot DebugSfnamesSection;
extern ElfSectionSlot ElfSymbolSection;   // the symbol table
extern ElfSectionSlot StrtabSection;
extern ElfSectionSlot VdbstrtabSection;
extern u32 ElfSymbolCount;
// Bit 0 ".debug_line", bit 1 ".debug_info"/".debug_abbrev"/".debug_loc".
extern u16 DwarfSectionFlags;
extern u32 FirstTextAddress;
// A failure of the line programs (2) that cost only source lines: the
// load reports it and goes on.
extern i16 ElfDebugError;
// The section (or segment, named "") that target memory refused, with its
// load address and size: the load result is LoadTargetRefused.
extern char ElfRefusedSection[64];
extern u32 ElfRefusedAddress;
extern u32 ElfRefusedSize;
// Writes size bytes of the program file at offset to target memory at
// address, in pieces of pieceSize bytes (at most 2048) through the contents
// handle: 0, LoadBadFormat when the bytes are not all in the file or a read
// comes short, LoadTargetRefused (name and address kept above) when target
// memory refuses a piece.
int WriteLoaderBytesToTarget(u32 offset, u32 size, u32 address, const char* name, u32 pieceSize);

struct ElfSegmentEntry {
  u32 runAddress;
  u32 loadAddress;
  u32 size;
};
constexpr u32 ElfSegmentLimit = 64;
extern ElfSegmentEntry ElfSegmentTable[ElfSegmentLimit];
extern u16 ElfSegmentCount;

// Flags: bit 0 with symbols, bit 15 the handles are already open.
int LoadElfFile(const char* path, int flags);
int ReadElfHeader();
int WriteElfSegments();
void BuildElfSegmentTable();
int ReadElfSections(int download);
int ReadElfSymbols();
// Whether the program's symbol table has a symbol of the function's name
// (as C names it, or with the compiler's '_' before it) at address 0, where
// the linker leaves the debug information of the functions it dropped;
// true for a program without a symbol table (nothing tells them apart).
bool ElfSymbolNamedAtZero(const char* name);
u32 RunToLoadAddress(u32 address);
