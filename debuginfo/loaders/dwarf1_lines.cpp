// ".line" blocks: a head {length, base address}, then 10-byte entries
// {line, position, address offset} up to a line of 0.
#include "debuginfo/loaders/dwarf1_lines.h"

#include "core/runtime/code_view_state.h"
#include "core/runtime/startup_options.h"
#include "debuginfo/loaders/dwarf_cursor.h"
#include "debuginfo/store/source_modules.h"

std::vector<u8> Dwarf1LineData;

namespace {
constexpr u32 kHeadSize = 8;
constexpr u32 kEntrySize = 10;
constexpr u32 kBatch = 409;
u32 LastBlockRead = 0xFFFFFFFFu;
bool ModuleOpen = false;
}  // namespace

void ResetDwarf1Lines() {
  LastBlockRead = 0xFFFFFFFFu;
  ModuleOpen = false;
}

int ReadDwarf1Lines(u32 offset, const char* file) {
  const u32 size = static_cast<u32>(Dwarf1LineData.size());
  DwarfCursor c = MakeDwarfCursor(Dwarf1LineData.data(), size, offset);
  const u32 length = ReadDwarfU32(c);
  const u32 base = ReadDwarfU32(c);
  if (c.bad || length < kHeadSize || length > size - offset) return 2;
  const u32 entries = (length - kHeadSize) / kEntrySize;
  if (file != nullptr) {
    if (ObjectKind == 5 && ModuleOpen) EndModule();
    if (BeginModule(file, nullptr) != 0) return 3;
    ModuleOpen = true;
  } else if (ObjectKind == 5 && (offset == LastBlockRead || base == 0)) {
    return 0;
  }
  LastBlockRead = offset;
  SourceStepMode = 2;
  for (u32 first = 0; first < entries; first += kBatch) {
    const u32 n = entries - first < kBatch ? entries - first : kBatch;
    for (u32 k = 0; k < n; ++k) {
      const u32 line = ReadDwarfU32(c) & 0xFFFF;
      ReadDwarfU16(c);  // the position in the line
      const u32 address = base + ReadDwarfU32(c);
      if (line != 0) {
        if (AddLine(line, address) != 0) return 3;
        continue;
      }
      // A line of 0 ends the block; a container's units go on when the
      // next entry's position says so.
      if (ObjectKind == 5 && first + k + 1 < entries) {
        DwarfCursor next = c;
        ReadDwarfU32(next);
        if (ReadDwarfU16(next) == 0xFFFF) continue;
      }
      if (ObjectKind != 5 && ModuleOpen) {
        EndModule();
        ModuleOpen = false;
      }
      return 0;
    }
  }
  if (ObjectKind != 5 && ModuleOpen) {
    EndModule();
    ModuleOpen = false;
  }
  return 0;
}

void EndDwarf1LineModule() {
  if (ModuleOpen) EndModule();
  ModuleOpen = false;
}
