// The program loader's front half: the load commands' body, the load
// driver and its state.
#pragma once
#include "core/runtime/core_types.h"

// Load results of the readers: reported as message result + 42.
enum LoadResultCode : int {
  LoadOk = 0,
  LoadCannotOpen = -7,
  LoadBadFormat = 2,
  LoadStoreFull = 3,
};

// 0 L, 1 LP (program only), 4 LS (symbols only), 8 LA (added symbols).
extern u8 LoadFlags;
enum LoadFlagBits : u8 { LoadProgramOnly = 1, LoadSymbolsOnly = 4, LoadAddSymbols = 8 };
extern u32 LoadResult;          // 1 after a failed, reported load
extern u32 LoadCommandActive;   // 1 while a typed load runs
extern i16 HasSourceModules;
constexpr u32 ProgramFileDirectorySize = 260;
extern char ProgramFileDirectory[ProgramFileDirectorySize];

// The load flags of the current command word's last letter: "A" 8, "P" 1,
// "S" 4, else 0.
u8 LoadSuffixFlags();
// The L commands' body (and the synchronous load service) at ParsePointer.
void LoadCommandCore();
// Resets the store, runs the reader, finishes the load.
void LoadProgram(const char* path, int mode);
// The COFF reader's entry: COFF files (not read yet) and, by hand-over, ELF.
int LoadCoffFile(const char* path, int flags);
