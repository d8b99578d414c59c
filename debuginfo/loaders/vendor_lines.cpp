// ".vline": 16-byte entries {line, function address, offset, -}; a line
// of 0 names the function the lines that follow belong to.
#include "core/runtime/code_view_state.h"
#include "debuginfo/loaders/debug_readers.h"
#include "debuginfo/loaders/dwarf_cursor.h"
#include "debuginfo/loaders/vendor_reader.h"
#include "debuginfo/loaders/vendor_record.h"
#include "debuginfo/store/name_handle.h"
#include "debuginfo/store/scope_records.h"
#include "debuginfo/store/source_modules.h"

namespace {
constexpr u32 kEntrySize = 16;
}  // namespace

int ReadVdebugLines() {
  const int r = ReadVdebugLineSection();
  // The sections are released on failure too, so a second call finds no lines.
  VdebugSections = {};
  return r;
}

int ReadVdebugLineSection() {
  DwarfError = 0;
  const std::vector<u8>& lines = VdebugSections.lines;
  DwarfCursor c = MakeDwarfCursor(lines.data(), static_cast<u32>(lines.size()));
  u32 low = 0, high = 0;  // the current function's range
  u32 blockStart = 0, function = 0, file = 0;
  bool firstLine = false, moduleOpen = false;
  int result = 0;
  while (DwarfBytesLeft(c) >= kEntrySize) {
    const u32 line = ReadDwarfU32(c);
    const u32 address = ReadDwarfU32(c);
    const u32 offset = ReadDwarfU32(c);
    ReadDwarfU32(c);
    if (line == 0) {
      const bool inside = address >= low && address < high;
      if (!inside) {
        if (address == 1) continue;
        file = FindScopeContaining(0, ScopeUnit, address);
        if (file == 0) {
          result = 2;
          break;
        }
        char name[256];
        NameText(ScopeAt(file - 1)->name, name, sizeof name);
        if (moduleOpen) EndModule();
        moduleOpen = false;
        if (BeginModule(name, nullptr) != 0) {
          result = 3;
          break;
        }
        moduleOpen = true;
        SourceStepMode = 2;
      }
      // The function's block gives its range and its first line's address.
      FindScopeContaining(file, ScopeBlock, address);
      low = blockStart = address;
      // Without a block the range is this one address, so a function entry anywhere else looks up
      // its unit again.
      high = address + 1;
      if (FirstBlockFound != 0) {
        const ScopeRecord* block = ScopeAt(FirstBlockFound - 1);
        low = blockStart = block->location;
        high = block->location + block->size;
      }
      function = address;
      firstLine = true;
      continue;
    }
    if (!moduleOpen) continue;
    // With a block at 0x1000 and a function address of 0x1004, the first line goes to 0x1000
    // whatever its offset; a later one with offset 8 goes to 0x100C.
    if (AddLine(line, firstLine ? blockStart : function + offset) != 0) {
      result = 3;
      break;
    }
    firstLine = false;
  }
  if (moduleOpen) EndModule();
  return DwarfError = static_cast<i16>(result);
}
