// The line numbers of one COFF function: its entries in the line-number
// block that holds its line pointer, added to its source module.
#include "debuginfo/loaders/coff_lines.h"

#include "core/runtime/code_view_state.h"
#include "debuginfo/loaders/coff_format.h"
#include "debuginfo/loaders/load_state.h"
#include "debuginfo/loaders/loader_files.h"
#include "debuginfo/store/source_modules.h"

namespace {
constexpr u32 kWindowEntries = 128;

// The entries from the line pointer to the end of its block, read through
// the contents handle a window at a time.
struct LineWindow {
  u8 bytes[kWindowEntries * CoffLineEntrySize];
  u32 next;  // file offset of the next entry
  u32 end;
  u32 first;  // file offset of the window's first entry
  u32 count;  // entries in the window
  bool Fill() {
    first = next;
    count = (end - next) / CoffLineEntrySize;
    if (count > kWindowEntries) count = kWindowEntries;
    return count == 0 || LoaderReadAt(LoaderContents, first, bytes, count * CoffLineEntrySize);
  }
  // The entry at a file offset; false past the block.
  bool At(u32 offset, u32* address, u16* line) {
    if (offset + CoffLineEntrySize > end) return false;
    if (offset < first || offset >= first + count * CoffLineEntrySize) {
      next = offset;
      if (!Fill() || count == 0) return false;
    }
    const u8* p = bytes + (offset - first);
    *address = Le32(p);
    *line = Le16(p + 4);
    return true;
  }
};
}  // namespace

int ReadCoffFunctionLines(const CoffFunctionLines& state) {
  if (state.linePointer == 0) return 0;
  const CoffLineBlock* block = nullptr;
  for (u32 i = 0; i < CoffLoad.lineBlockCount && block == nullptr; ++i) {
    const CoffLineBlock& b = CoffLoad.lineBlocks[i];
    if (state.linePointer >= b.start && state.linePointer < b.end) block = &b;
  }
  if (block == nullptr) return LoadBadFormat;
  if (!*state.moduleOpen) {
    if (BeginModule(state.fileName, nullptr) != 0) return LoadStoreFull;
    *state.moduleOpen = true;
  }
  SourceStepMode = 2;
  if (state.firstLine != 0 && AddLine(state.firstLine, state.address) != 0) return LoadStoreFull;
  LineWindow window{};
  window.end = block->end;
  window.next = window.first = state.linePointer;
  // The function's own entry (line 0) is stepped over.
  u32 at = state.linePointer + CoffLineEntrySize;
  u32 address = 0;
  u16 line = 0;
  bool have = window.At(at, &address, &line);
  if (!have && LoaderCancelled()) return LoadBadFormat;
  while (have && line != 0) {
    u32 nextAddress = 0;
    u16 nextLine = 0;
    const bool more = window.At(at + CoffLineEntrySize, &nextAddress, &nextLine);
    // Of entries at one address only the last counts.
    const bool shadowed = (more && nextLine != 0 && nextAddress == address) || address == state.address;
    if (!shadowed && AddLine(state.firstLine - 1 + line, address) != 0) return LoadStoreFull;
    at += CoffLineEntrySize;
    address = nextAddress;
    line = nextLine;
    have = more;
  }
  return 0;
}
