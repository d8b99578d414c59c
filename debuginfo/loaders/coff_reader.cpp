// The COFF reader: the file header, the sections written to the target
// and their line-number blocks, the symbol table and the initial PC; ELF
// files are handed to the ELF reader.
#include "debuginfo/loaders/coff_reader.h"

#include <cstring>

#include "core/runtime/progress_state.h"
#include "core/target/memory_map.h"
#include "core/target/register_file.h"
#include "core/target/target_memory.h"
#include "debuginfo/loaders/coff_format.h"
#include "debuginfo/loaders/coff_symbols.h"
#include "debuginfo/loaders/elf_reader.h"
#include "debuginfo/loaders/load_state.h"
#include "debuginfo/loaders/loader_files.h"
#include "debuginfo/source/source_reader.h"
#include "debuginfo/store/global_symbols.h"
#include "debuginfo/store/scope_records.h"
#include "debuginfo/store/source_modules.h"
#include "debuginfo/store/type_table.h"

// Loads a COFF file in a fixed order: header, sections, symbols, then the PC. Each step returns 0
// or a load error, and the first error stops the later steps while the cleanup at the end still
// runs. CoffLoad carries the results between them: the header gives the section loop its count and
// offsets, and the sections leave the line blocks that line pointers are later looked up in.
CoffLoadState CoffLoad;

namespace {
constexpr u32 kWritePiece = 2048;
// Counts the sections written successfully, not the pieces of kWritePiece bytes; LoadCoffFile uses
// it to tell whether the file gave anything.
u32 PiecesWritten = 0;

int WriteSectionBytes(const char* name, u32 offset, u32 size, u32 address) {
  const int r = WriteLoaderBytesToTarget(offset, size, address, name, kWritePiece);
  if (r == 0) ++PiecesWritten;
  return r;
}
}  // namespace

int ReadCoffHeader() {
  u8 h[CoffFileHeaderSize];
  if (!LoaderReadAt(LoaderHeaders, 0, h, sizeof h)) return LoadBadFormat;
  CoffLoad.sectionCount = Le16(h + 2);
  CoffLoad.symbolTableOffset = Le32(h + 8);
  CoffLoad.symbolCount = Le32(h + 12);
  CoffLoad.optionalHeaderSize = Le16(h + 16);
  if (CoffLoad.sectionCount >= 256) return LoadBadFormat;
  if (CoffLoad.optionalHeaderSize < 28 || CoffLoad.optionalHeaderSize > 4095) return LoadBadFormat;
  // The sum is formed in 64 bits and saturates: offset 0xFFFFFFF0 with one symbol would wrap to 2
  // in 32 bits, but gives 0xFFFFFFFF here.
  const u64 strings = CoffLoad.symbolTableOffset + static_cast<u64>(CoffSymbolSize) * CoffLoad.symbolCount;
  CoffLoad.stringTableOffset = strings > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<u32>(strings);
  const u32 sections = CoffFileHeaderSize + CoffLoad.optionalHeaderSize;
  if (!InLoaderFile(sections, CoffLoad.sectionCount * CoffSectionHeaderSize)) return LoadBadFormat;
  return 0;
}

int ReadCoffSection(u32 n) {
  u8 h[CoffSectionHeaderSize];
  const u32 at = CoffFileHeaderSize + CoffLoad.optionalHeaderSize + n * CoffSectionHeaderSize;
  if (!LoaderReadAt(LoaderHeaders, at, h, sizeof h)) return LoadBadFormat;
  const u32 paddr = Le32(h + 8), vaddr = Le32(h + 12), size = Le32(h + 16), data = Le32(h + 20);
  const u32 lines = Le32(h + 28);
  const u16 lineCount = Le16(h + 34);
  // A section without file data is skipped whole, including its line numbers.
  if (data == 0 || size == 0) return 0;
  if (!InLoaderFile(data, size)) return LoadBadFormat;
  // A virtual address up to 0xFFFFF is used as it is; from 0x100000 on the physical address takes
  // its place.
  const u32 address = vaddr <= 0xFFFFF ? vaddr : paddr;
  if (!(LoadFlags & LoadSymbolsOnly)) {
    // The header's name may fill all 8 bytes without a terminator; the ninth byte stays 0 and ends
    // it.
    char name[9] = {};
    std::memcpy(name, h, 8);
    if (const int r = WriteSectionBytes(name, data, size, address)) return r;
  }
  if (lines != 0 && lineCount != 0 && CoffLoad.lineBlockCount < CoffLineBlockLimit) {
    const u32 bytes = lineCount * CoffLineEntrySize;
    if (!InLoaderFile(lines, bytes)) return LoadBadFormat;
    CoffLoad.lineBlocks[CoffLoad.lineBlockCount++] = {lines, lines + bytes};
  }
  return 0;
}

int LoadCoffFile(const char* path, int flags) {
  if (OpenLoaderFiles(path) != 0) return LoadCannotOpen;
  ProgressTotal = LoaderFileSize;
  ProgressDone = 0;
  u8 magic[4] = {};
  // The hand-over happens while the loader files are still open and before any COFF state is
  // reset.
  if (LoaderReadAt(LoaderFirstBytes, 0, magic, sizeof magic) && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F')
    return LoadElfFile(path, flags | 0x8000);
  TypeRecordStyle = 0;
  CloseSourceFiles();
  CoffLoad.lineBlockCount = 0;
  CoffLoad.symbols.clear();
  ElfRefusedSection[0] = 0;
  PiecesWritten = 0;
  // The store may already hold entries from before this load, so the test for an empty file
  // compares counts instead of looking for zero.
  const u32 symbolsBefore = SymbolCount, scopesBefore = ScopeCount, modulesBefore = ModuleCount;
  int result = ReadCoffHeader();
  for (u32 n = 0; result == 0 && n < CoffLoad.sectionCount; ++n) {
    result = ReadCoffSection(n);
    if (result == 0 && LoaderCancelled()) result = LoadBadFormat;
  }
  if (result == 0 && CoffLoad.lineBlockCount == 1) {
    // A single block reaches up to the symbol table.
    CoffLineBlock& b = CoffLoad.lineBlocks[0];
    // The end moves only when the symbol table starts at or after the block and within the file,
    // so the block can't turn negative or pass the file's end.
    if (CoffLoad.symbolTableOffset >= b.start && CoffLoad.symbolTableOffset <= LoaderFileSize)
      b.end = CoffLoad.symbolTableOffset;
  }
  if (result == 0 && (flags & 1)) {
    result = ReadCoffSymbols();
    // Sorting runs even when reading the symbols failed, and comes before the lookup of "__start".
    SortSymbols();
  }
  if (result == 0 && LoaderCancelled()) result = LoadBadFormat;
  // A file that gave nothing (no section written, no symbol, scope or
  // module) is no program of this target.
  if (result == 0 && PiecesWritten == 0 && SymbolCount == symbolsBefore && ScopeCount == scopesBefore &&
      ModuleCount == modulesBefore)
    result = LoadBadFormat;
  u32 start = 0;
  // The PC stays as it was when only symbols are loaded or "__start" is not found.
  if (result == 0 && !(LoadFlags & LoadSymbolsOnly) && LookupCSymbolAddress("__start", &start)) ProgramCounter = start;
  // Swapping with an empty vector releases the memory, which clear() need not do; pointers from
  // CoffSymbolAt end here.
  std::vector<u8>().swap(CoffLoad.symbols);
  CloseLoaderFiles();
  return result;
}
