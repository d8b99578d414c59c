// The COFF reader: the file header, the sections written to the target
// and their line-number blocks, the symbol table and the initial PC; ELF
// files are handed to the ELF reader.
#pragma once
#include "core/runtime/core_types.h"

// 0, or 2 when the header is short, f_nscns is 256 or more, f_opthdr is
// not between 28 and 4095, or the section headers run past the file.
int ReadCoffHeader();
// One section header (number n): its download and its line block; 0, 2
// when its data or its line numbers lie outside the file, 4 when target
// memory refuses its data.
int ReadCoffSection(u32 n);
