// The program loader's state that the readers share with the load driver:
// result codes, the load flags, the program's directory, the COFF entry.
#pragma once
#include "core/runtime/core_types.h"
#include "debuginfo/source/search_path.h"

// Load results of the readers: reported as message result + 42.
enum LoadResultCode : int {
  LoadOk = 0,
  LoadCannotOpen = -7,
  LoadBadFormat = 2,
  LoadStoreFull = 3,
  // Target memory refused a section (ElfRefusedSection): reported with the
  // section's name and address.
  LoadTargetRefused = 4,
};

// 0 L, 1 LP (program only), 4 LS (symbols only), 8 LA (added symbols).
extern u8 LoadFlags;
enum LoadFlagBits : u8 { LoadProgramOnly = 1, LoadSymbolsOnly = 4, LoadAddSymbols = 8 };
extern u32 LoadResult;          // 1 after a failed, reported load
extern u32 LoadCommandActive;   // 1 while a typed load runs
extern i16 HasSourceModules;

// The COFF reader's entry (coff_reader.cpp): COFF files and, by hand-over,
// ELF files.
int LoadCoffFile(const char* path, int flags);
