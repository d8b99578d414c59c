// ".debug_srcinfo" with ".debug_sfnames" and the ".line" blocks they name:
// each unit's files become modules with the line entries of their part of
// the unit's block.
#include "debuginfo/loaders/source_info.h"

#include <cstring>
#include <vector>

#include "core/runtime/code_view_state.h"
#include "core/runtime/startup_options.h"
#include "debuginfo/loaders/debug_readers.h"
#include "debuginfo/loaders/dwarf_cursor.h"
#include "debuginfo/loaders/elf_reader.h"
#include "debuginfo/loaders/section_fetch.h"
#include "debuginfo/source/source_path.h"
#include "debuginfo/store/source_modules.h"

namespace {
constexpr u32 kHeaderSize = 20;
constexpr u32 kMarkOffset = 16;
constexpr u32 kBlockHeadSize = 8;
constexpr u32 kLineEntrySize = 10;
constexpr u32 kListEnd = 0xFFFFFFFFu;

struct FilePart {
  u32 offset;  // of the file's entries, from the block's first byte
  u32 name;    // of its name, from the unit's names
};

// A file name at the offset of ".debug_sfnames"; null when it is not a
// terminated string inside the section.
const char* NameAt(const u8* sfnames, u32 size, u32 offset) {
  if (offset >= size) return nullptr;
  const void* end = std::memchr(sfnames + offset, 0, size - offset);
  return end == nullptr ? nullptr : reinterpret_cast<const char*>(sfnames + offset);
}

// Opens the file's module; with directory names an absolute name keeps its
// directory apart from the file name.
int BeginNamedModule(const char* name) {
  if (!DirectoryNamesFlag) return BeginModule(name, nullptr);
  const char* file = PathFileName(name);
  const size_t n = static_cast<size_t>(file - name);
  char directory[512];
  if (n == 0 || n >= sizeof directory) return BeginModule(file, nullptr);
  std::memcpy(directory, name, n);
  directory[n] = 0;
  return BeginModule(file, directory);
}

// The entries of one file: [from, to) of the ".line" section.
int AddFileLines(const u8* line, u32 from, u32 to, u32 base) {
  for (u32 at = from; at + kLineEntrySize <= to; at += kLineEntrySize) {
    DwarfCursor c = MakeDwarfCursor(line, to, at);
    const u32 number = ReadDwarfU32(c) & 0xFFFF;
    ReadDwarfU16(c);  // the position in the line
    const u32 offset = ReadDwarfU32(c);
    if (number == 0) break;
    if (AddLine(number, base + offset) != 0) return 3;
  }
  return 0;
}

// One unit: its block of ".line" and its files. 0, 2 or 3.
int ReadUnit(DwarfCursor& c, const u8* sfnames, u32 sfnamesSize, const u8* line, u32 lineSize) {
  const u32 blockOffset = ReadDwarfU32(c);
  const u32 namesOffset = ReadDwarfU32(c);
  SkipDwarfBytes(c, kHeaderSize - 8);
  std::vector<FilePart> files;
  for (;;) {
    const u32 offset = ReadDwarfU32(c);
    if (c.bad) return 2;
    if (offset == kListEnd) break;
    const u32 name = ReadDwarfU32(c);
    if (c.bad) return 2;
    files.push_back(FilePart{offset, name});
  }
  if (blockOffset > lineSize || lineSize - blockOffset < kBlockHeadSize) return 2;
  DwarfCursor head = MakeDwarfCursor(line, lineSize, blockOffset);
  const u32 length = ReadDwarfU32(head);
  const u32 base = ReadDwarfU32(head);
  const u32 blockEnd = length > lineSize - blockOffset ? lineSize : blockOffset + length;
  for (size_t i = 0; i < files.size(); ++i) {
    const u32 name = namesOffset + files[i].name;
    const char* text = name < namesOffset ? nullptr : NameAt(sfnames, sfnamesSize, name);
    if (text == nullptr) return 2;
    const u32 from = files[i].offset > blockEnd - blockOffset ? blockEnd : blockOffset + files[i].offset;
    u32 to = blockEnd;
    if (i + 1 < files.size() && files[i + 1].offset <= blockEnd - blockOffset) to = blockOffset + files[i + 1].offset;
    if (to < from) to = from;
    if (BeginNamedModule(text) != 0) return 3;
    SourceStepMode = 2;
    const int r = AddFileLines(line, from, to, base);
    EndModule();
    if (r != 0) return r;
  }
  return 0;
}
}  // namespace

void ReadSourceInfoSections(const u8* srcinfo, u32 srcinfoSize, const u8* sfnames, u32 sfnamesSize, const u8* line,
                            u32 lineSize) {
  DwarfError = 0;
  DwarfCursor c = MakeDwarfCursor(srcinfo, srcinfoSize);
  // The first header's mark: 0xFFFFFFFF means every header carries it, and
  // the first one without it ends the records.
  DwarfCursor first = MakeDwarfCursor(srcinfo, srcinfoSize, kMarkOffset);
  const bool marked = ReadDwarfU32(first) == kListEnd && !first.bad;
  while (DwarfBytesLeft(c) >= kHeaderSize) {
    if (marked) {
      DwarfCursor mark = MakeDwarfCursor(srcinfo, srcinfoSize, c.pos + kMarkOffset);
      if (ReadDwarfU32(mark) != kListEnd) break;
    }
    const int r = ReadUnit(c, sfnames, sfnamesSize, line, lineSize);
    if (r != 0) {
      DwarfError = static_cast<i16>(r);
      return;
    }
  }
}

void ReadSourceInfo() {
  DwarfError = 0;
  std::vector<u8> srcinfo, sfnames, line;
  if (!FetchLoaderSection(DebugSrcinfoSection, srcinfo) || !FetchLoaderSection(DebugSfnamesSection, sfnames) ||
      !FetchLoaderSection(LineSection, line)) {
    DwarfError = 2;
    return;
  }
  ReadSourceInfoSections(srcinfo.data(), static_cast<u32>(srcinfo.size()), sfnames.data(),
                         static_cast<u32>(sfnames.size()), line.data(), static_cast<u32>(line.size()));
}
