// What a file named for a load is, from its headers and tables.
#include "debuginfo/loaders/program_file_kind.h"

#include <cstddef>
#include <vector>

#include "core/host/host_files.h"
#include "debuginfo/loaders/coff_format.h"
#include "debuginfo/loaders/little_endian.h"

namespace {
constexpr u32 kElfHeaderSize = 52;
constexpr u32 kElfProgramHeaderSize = 32;
constexpr u32 kElfSectionHeaderSize = 40;
constexpr u32 kSectionNull = 0, kSectionNoBits = 8;
constexpr u32 kSegmentLoad = 1;

// The open file and its size.
struct ExaminedFile {
  i32 handle;
  u32 size;
  // [offset, offset + count) lies in the file.
  bool Holds(u32 offset, u64 count) const { return offset <= size && count <= size - offset; }
  // count bytes at offset; false when they are not all in the file.
  bool Read(u32 offset, void* out, u32 count) const {
    return Holds(offset, count) && SeekFile(handle, static_cast<i32>(offset), SeekBegin) == static_cast<i32>(offset) &&
           ReadFileBytes(handle, out, count) == static_cast<i32>(count);
  }
  // A table of count entries of entrySize bytes at offset; empty when it
  // runs past the file's end.
  std::vector<u8> Table(u32 offset, u32 count, u32 entrySize) const {
    const u64 bytes = static_cast<u64>(count) * entrySize;
    std::vector<u8> table;
    if (!Holds(offset, bytes)) return table;
    table.resize(static_cast<size_t>(bytes));
    if (!Read(offset, table.data(), static_cast<u32>(bytes))) table.clear();
    return table;
  }
};

// A 32-bit little-endian ELF file: its program and section headers and the
// contents they place in the file all lie inside it. Files of another
// class or byte order are the reader's to judge.
ProgramFileKind ExamineElf(const ExaminedFile& file) {
  u8 h[kElfHeaderSize];
  if (!file.Read(0, h, sizeof h)) return ProgramFileCutShort;
  if (h[4] != 1 || h[5] != 1) return ProgramFileElf;
  const u32 phoff = Le32(h + 28), shoff = Le32(h + 32);
  const u16 phnum = Le16(h + 44), shnum = Le16(h + 48);
  if (phoff != 0 && phnum != 0) {
    const std::vector<u8> table = file.Table(phoff, phnum, kElfProgramHeaderSize);
    if (table.empty()) return ProgramFileCutShort;
    for (u32 i = 0; i < phnum; ++i) {
      const u8* p = table.data() + i * kElfProgramHeaderSize;
      const u32 filesz = Le32(p + 16);
      if (Le32(p) == kSegmentLoad && filesz != 0 && !file.Holds(Le32(p + 4), filesz)) return ProgramFileCutShort;
    }
  }
  if (shoff != 0 && shnum != 0) {
    const std::vector<u8> table = file.Table(shoff, shnum, kElfSectionHeaderSize);
    if (table.empty()) return ProgramFileCutShort;
    for (u32 i = 0; i < shnum; ++i) {
      const u8* p = table.data() + i * kElfSectionHeaderSize;
      const u32 type = Le32(p + 4), size = Le32(p + 20);
      if (type == kSectionNull || type == kSectionNoBits || size == 0) continue;
      if (!file.Holds(Le32(p + 16), size)) return ProgramFileCutShort;
    }
  }
  return ProgramFileElf;
}

// A file is taken for COFF when its header is one a COFF reader takes
// (fewer than 256 sections, an optional header of 28 to 4095 bytes); it is
// cut short when its section headers, the sections' contents and line
// numbers, its symbol table or its string table run past its end.
ProgramFileKind ExamineCoff(const ExaminedFile& file) {
  u8 h[CoffFileHeaderSize];
  if (!file.Read(0, h, sizeof h)) return ProgramFileForeign;
  const u16 sections = Le16(h + 2), optional = Le16(h + 16);
  const u32 symbols = Le32(h + 8), symbolCount = Le32(h + 12);
  if (sections >= 256 || optional < 28 || optional > 4095) return ProgramFileForeign;
  const std::vector<u8> table = file.Table(CoffFileHeaderSize + optional, sections, CoffSectionHeaderSize);
  if (sections != 0 && table.empty()) return ProgramFileCutShort;
  for (u32 i = 0; i < sections; ++i) {
    const u8* p = table.data() + i * CoffSectionHeaderSize;
    const u32 size = Le32(p + 16), data = Le32(p + 20), lines = Le32(p + 28);
    const u16 lineCount = Le16(p + 34);
    if (data != 0 && size != 0 && !file.Holds(data, size)) return ProgramFileCutShort;
    if (lines != 0 && lineCount != 0 && !file.Holds(lines, static_cast<u64>(lineCount) * CoffLineEntrySize))
      return ProgramFileCutShort;
  }
  if (symbolCount == 0) return ProgramFileCoff;
  const u64 strings = symbols + static_cast<u64>(symbolCount) * CoffSymbolSize;
  if (strings > file.size) return ProgramFileCutShort;
  // a string table whose size is there holds all its bytes
  u8 stringSize[4];
  if (file.Read(static_cast<u32>(strings), stringSize, sizeof stringSize) &&
      !file.Holds(static_cast<u32>(strings), Le32(stringSize)))
    return ProgramFileCutShort;
  return ProgramFileCoff;
}
}  // namespace

ProgramFileKind ExamineProgramFile(const char* path) {
  // Opening a FIFO would wait for a writer: only regular files are read.
  if (!path) return ProgramFileMissing;
  const i32 handle = OpenExistingFile(path, FileRead);
  if (handle < 0) {
    switch (LastFileOpenFailure) {
      case FileUnreadable: return ProgramFileUnreadable;
      case FileNotRegular: return IsFolder(path) ? ProgramFileFolder : ProgramFileNotPlain;
      default: return ProgramFileMissing;
    }
  }
  const i32 end = SeekFile(handle, 0, SeekEnd);
  const ExaminedFile file{handle, end > 0 ? static_cast<u32>(end) : 0};
  // the readers' own test: bytes 1 to 3 "ELF" hand the file to the ELF reader
  u8 magic[4] = {};
  ProgramFileKind kind;
  if (file.Read(0, magic, sizeof magic) && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F')
    kind = magic[0] == 0x7F ? ExamineElf(file) : ProgramFileForeign;
  else
    kind = ExamineCoff(file);
  CloseFile(handle);
  return kind;
}
