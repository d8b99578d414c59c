// The DWARF 2 sections of the program being loaded, read whole: the
// readers look at them through bounded cursors.
#pragma once
#include <vector>

#include "core/runtime/core_types.h"

struct Dwarf2SectionData {
  std::vector<u8> info, abbrev, loc, str, line, ranges;
};
extern Dwarf2SectionData Dwarf2Sections;

// Drops every section (the end of a load).
void ResetDwarf2Sections();
// The compilation directory of the unit whose line program starts at the
// offset of ".debug_line", null when none was noted.
const char* Dwarf2CompilationDirectory(u32 lineOffset);
void NoteDwarf2CompilationDirectory(u32 lineOffset, const char* directory);
// Whether the unit whose line program starts at the offset had code the
// linker dropped and keeps none at address 0: its sequences that start at 0
// are the dropped code's.
bool Dwarf2DroppedCodeAtZero(u32 lineOffset);
void NoteDwarf2DroppedCodeAtZero(u32 lineOffset);
// Reads the sections the ELF reader found into memory: 0, or 2 when one
// lies outside the file. ".debug_loc" stays until the next load (frame
// bases are chosen by the PC); the others go when their reader is done.
int LoadDwarf2InfoSections();
void ReleaseDwarf2InfoSections();
int LoadDwarf2LineSection();
void ReleaseDwarf2LineSection();
