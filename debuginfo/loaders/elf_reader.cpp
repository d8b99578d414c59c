// The ELF reader: checks the header and every table it walks against the
// file, writes the program into target memory, finds the debug sections by
// name, turns the symbol table into global symbols and sets the PC.
#include "debuginfo/loaders/elf_reader.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/runtime/code_view_state.h"
#include "core/runtime/progress_state.h"
#include "core/runtime/startup_options.h"
#include "core/target/memory_map.h"
#include "core/target/register_file.h"
#include "core/target/target_memory.h"
#include "debuginfo/loaders/debug_readers.h"
#include "debuginfo/loaders/exact_name_table.h"
#include "debuginfo/loaders/little_endian.h"
#include "debuginfo/loaders/load_state.h"
#include "debuginfo/loaders/loader_files.h"
#include "debuginfo/loaders/preset_types.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/global_symbols.h"
#include "debuginfo/store/scope_records.h"
#include "debuginfo/store/source_modules.h"
#include "debuginfo/store/type_table.h"

ElfSectionSlot DebugInfoSection, LineSection, DebugAbbrevSection, DebugLocSection, DebugStrSection,
    DebugRangesSection, DebugSrcinfoSection, DebugSfnamesSection, ElfSymbolSection, StrtabSection, VdbstrtabSection;
u32 ElfSymbolCount = 0;
u16 DwarfSectionFlags = 0;
u32 FirstTextAddress = 0xFFFFFFFFu;
ElfSegmentEntry ElfSegmentTable[ElfSegmentLimit];
u16 ElfSegmentCount = 0;
i16 ElfDebugError = 0;
char ElfRefusedSection[64] = "";
u32 ElfRefusedAddress = 0;
u32 ElfRefusedSize = 0;

namespace {
constexpr u32 kHeaderSize = 52;
constexpr u32 kProgramHeaderSize = 32;
constexpr u32 kSectionHeaderSize = 40;
constexpr u32 kSymbolSize = 16;
constexpr u32 kWritePiece = 512;
constexpr u32 kSymbolBatch = 128;

struct ElfHeaderFields {
  u32 phoff, shoff;
  u16 phnum, shnum, shstrndx;
} Header;

// The PT_LOAD program headers: where sections' bytes are loaded.
struct LoadSegment {
  u32 type, offset, vaddr, paddr, filesz, memsz;
};
std::vector<LoadSegment> Segments;

// The relocation window of the GX kind.
u32 XferAddress = 0, ErdataAddress = 0, DataAddress = 0, EdataAddress = 0;
bool DebugSectionSeen = false;
// Symbols in the store before this load (an added load keeps them).
u32 SymbolsBeforeLoad = 0;
bool TextWritten = false;
// The names of the symbols at address 0, and whether the program has a
// symbol table to take them from.
std::vector<std::string> NamesAtZero;
bool SymbolTableRead = false;
// Sections and segments written by this load.
u32 PiecesWritten = 0;

bool NameIs(const char* name, const char* a, const char* b = nullptr) {
  return std::strcmp(name, a) == 0 || (b && std::strcmp(name, b) == 0);
}

int WriteFileBytes(u32 offset, u32 size, u32 address, const char* name) {
  const int r = WriteLoaderBytesToTarget(offset, size, address, name, kWritePiece);
  if (r == 0) ++PiecesWritten;
  return r;
}

// The load address of bytes that run at address: initialised data placed
// "> RAM AT> ROM" is written where the program's start-up copies it from.
u32 ProgramLoadAddress(u32 address) {
  for (const LoadSegment& s : Segments)
    if (s.type == 1 && s.vaddr != s.paddr && address >= s.vaddr && address - s.vaddr < s.filesz)
      return address - s.vaddr + s.paddr;
  return address;
}

int ReadProgramHeaders() {
  Segments.clear();
  if (Header.phoff == 0 || Header.phnum == 0) return 0;
  const u32 bytes = static_cast<u32>(Header.phnum) * kProgramHeaderSize;
  std::vector<u8> table(bytes);
  if (!LoaderReadAt(LoaderHeaders, Header.phoff, table.data(), bytes)) return LoadBadFormat;
  for (u32 i = 0; i < Header.phnum; ++i) {
    const u8* p = table.data() + i * kProgramHeaderSize;
    LoadSegment s{Le32(p), Le32(p + 4), Le32(p + 8), Le32(p + 12), Le32(p + 16), Le32(p + 20)};
    if (s.type == 1 && s.filesz != 0 && !InLoaderFile(s.offset, s.filesz)) return LoadBadFormat;
    Segments.push_back(s);
  }
  return 0;
}

void ClearSectionSlots() {
  DebugInfoSection.size = 0;
  DebugLocSection.size = 0;
  DebugSrcinfoSection.offset = 0;
  DebugSfnamesSection.offset = 0;
  ElfSymbolSection.offset = 0;
  StrtabSection.offset = 0;
  // Slots that the original kept from load to load are cleared too: a
  // program without such a section must not read the last program's.
  LineSection = {0, 0};
  DebugAbbrevSection = {0, 0};
  DebugStrSection = {0, 0};
  DebugRangesSection = {0, 0};
  DebugSrcinfoSection.size = 0;
  DebugSfnamesSection.size = 0;
  ElfSymbolSection.size = 0;
  StrtabSection.size = 0;
  VdbstrtabSection = {0, 0};
  ElfSymbolCount = 0;
  DwarfSectionFlags = 0;
  FirstTextAddress = 0xFFFFFFFFu;
  DebugSectionSeen = false;
  TextWritten = false;
  PiecesWritten = 0;
  ElfRefusedSection[0] = 0;
}

// The debug sections by name; true when the name is one of them.
bool TakeDebugSection(const char* name, u32 offset, u32 size) {
  struct Slot {
    const char* name;
    ElfSectionSlot* slot;
    u16 flag;
  };
  static const Slot kSlots[] = {
      {".line", &LineSection, 0},          {".vline", &LineSection, 0},
      {".debug", &DebugInfoSection, 0},    {".vdebug", &DebugInfoSection, 0},
      {".debug_srcinfo", &DebugSrcinfoSection, 0}, {".debug_sfnames", &DebugSfnamesSection, 0},
      {".debug_line", &LineSection, 1},    {".debug_info", &DebugInfoSection, 2},
      {".debug_abbrev", &DebugAbbrevSection, 2}, {".debug_loc", &DebugLocSection, 2},
      {".debug_str", &DebugStrSection, 0}, {".debug_ranges", &DebugRangesSection, 0},
  };
  for (const Slot& s : kSlots) {
    if (std::strcmp(name, s.name) != 0) continue;
    *s.slot = {offset, size};
    DwarfSectionFlags |= s.flag;
    if (NameIs(name, ".debug", ".vdebug")) DebugSectionSeen = true;
    return true;
  }
  return false;
}

bool EndsWith(const char* text, const char* tail) {
  const size_t a = std::strlen(text), b = std::strlen(tail);
  return a >= b && std::strcmp(text + a - b, tail) == 0;
}

int WriteSection(const char* name, u32 address, u32 offset, u32 size) {
  if (ObjectKind == 4) {
    if (EndsWith(name, "_ram") || DebugSectionSeen) return 0;
    if (ElfSegmentCount)
      address = RunToLoadAddress(address);
    else if (XferAddress && address >= DataAddress && address < EdataAddress)
      address += ErdataAddress - DataAddress;
  } else {
    address = ProgramLoadAddress(address);
  }
  if (std::strcmp(name, ".text") == 0 && !TextWritten) {
    TextWritten = true;
    FirstTextAddress = address;
    if (CodeRangeBase == 0) {
      CodeRangeBase = address;
      CodeRangeSize = address + size;
    }
  }
  return WriteFileBytes(offset, size, address, name);
}
}  // namespace

int ReadElfHeader() {
  u8 h[kHeaderSize];
  if (!LoaderReadAt(LoaderHeaders, 0, h, sizeof h)) return LoadBadFormat;
  if (h[1] != 'E' || h[2] != 'L' || h[3] != 'F') return LoadBadFormat;
  // Only a V850 program: 0x7F "ELF", 32-bit, little-endian, version 1, one
  // of the machine numbers the V850 tools write (NEC V800, V850, the older
  // GNU number).
  const u16 machine = Le16(h + 18);
  if (h[0] != 0x7F || h[4] != 1 || h[5] != 1 || h[6] != 1) return LoadBadFormat;
  if (machine != 36 && machine != 87 && machine != 0x9080) return LoadBadFormat;
  Header = {Le32(h + 28), Le32(h + 32), Le16(h + 44), Le16(h + 48), Le16(h + 50)};
  // Every table the reader walks lies inside the file.
  if (Header.phoff && !InLoaderFile(Header.phoff, static_cast<u32>(Header.phnum) * kProgramHeaderSize))
    return LoadBadFormat;
  if (Header.shoff) {
    if (!InLoaderFile(Header.shoff, static_cast<u32>(Header.shnum) * kSectionHeaderSize)) return LoadBadFormat;
    if (Header.shnum && Header.shstrndx >= Header.shnum) return LoadBadFormat;
  }
  return ReadProgramHeaders();
}

int WriteElfSegments() {
  if (LoadFlags & LoadSymbolsOnly) return 0;
  for (const LoadSegment& s : Segments) {
    // Only loadable segments, and only the bytes the file holds, at their
    // load address.
    if (s.type != 1 || s.filesz == 0) continue;
    if (const int r = WriteFileBytes(s.offset, s.filesz, s.paddr, "")) return r;
  }
  return 0;
}

void BuildElfSegmentTable() {
  ElfSegmentCount = 0;
  for (const LoadSegment& s : Segments) {
    if (ElfSegmentCount >= ElfSegmentLimit) break;
    if (s.vaddr != s.paddr) ElfSegmentTable[ElfSegmentCount++] = {s.vaddr, s.paddr, s.memsz};
  }
}

u32 RunToLoadAddress(u32 address) {
  for (u32 i = 0; i < ElfSegmentCount; ++i) {
    const ElfSegmentEntry& e = ElfSegmentTable[i];
    if (address >= e.runAddress && address - e.runAddress < e.size) return address - e.runAddress + e.loadAddress;
  }
  return address;
}

int ReadElfSections(int download) {
  if (Header.shoff == 0 || Header.shnum == 0) return 0;
  DebugSectionSeen = false;  // each walk writes up to the debug section
  const u32 bytes = static_cast<u32>(Header.shnum) * kSectionHeaderSize;
  std::vector<u8> table(bytes);
  if (!LoaderReadAt(LoaderHeaders, Header.shoff, table.data(), bytes)) return LoadBadFormat;
  const u8* names = table.data() + Header.shstrndx * kSectionHeaderSize;
  if (!InLoaderFile(Le32(names + 16), Le32(names + 20))) return LoadBadFormat;
  SetLoaderStringTable(Le32(names + 16), Le32(names + 20));
  for (u32 i = 0; i < Header.shnum; ++i) {
    if (LoaderCancelled()) return LoadBadFormat;
    const u8* p = table.data() + i * kSectionHeaderSize;
    const u32 type = Le32(p + 4), flags = Le32(p + 8), address = Le32(p + 12), offset = Le32(p + 16), size = Le32(p + 20);
    const bool program = type == 1 || type == 0x70000005;
    const bool vendorDebug = type == 0x7000001E;
    if (!(program || vendorDebug || type == 2 || type == 3)) continue;
    const char* found = ReadLoaderString(Le32(p));
    if (found == nullptr) return LoadBadFormat;
    char name[64];
    std::strncpy(name, found, sizeof name - 1);
    name[sizeof name - 1] = 0;
    if (!InLoaderFile(offset, size)) return LoadBadFormat;
    if (program || vendorDebug) {
      if (TakeDebugSection(name, offset, size) || vendorDebug) continue;
      if (download && (flags & 2) && !(LoadFlags & LoadSymbolsOnly)) {
        if (const int r = WriteSection(name, address, offset, size)) return r;
        if (LoaderCancelled()) return LoadBadFormat;
      }
    } else if (type == 2) {
      ElfSymbolSection = {offset, size};
      ElfSymbolCount = size / kSymbolSize;
    } else if (NameIs(name, ".strtab")) {
      StrtabSection = {offset, size};
    } else if (NameIs(name, ".vdbstrtab")) {
      VdbstrtabSection = {offset, size};
    }
  }
  return 0;
}

namespace {
// Calls take(entry) for each entry of the symbol table, read in batches,
// until one answers other than 0: that answer, LoadBadFormat when the
// table cannot be read, else 0.
template <typename Take>
int ForEachElfSymbol(Take take) {
  u8 batch[kSymbolBatch * kSymbolSize];
  for (u32 first = 0; first < ElfSymbolCount; first += kSymbolBatch) {
    const u32 n = ElfSymbolCount - first < kSymbolBatch ? ElfSymbolCount - first : kSymbolBatch;
    if (!LoaderReadAt(LoaderHeaders, ElfSymbolSection.offset + first * kSymbolSize, batch, n * kSymbolSize))
      return LoadBadFormat;
    for (u32 k = 0; k < n; ++k)
      if (const int r = take(batch + k * kSymbolSize); r != 0) return r;
  }
  return 0;
}

// The program's global and weak symbols with an address; with covered, not
// those the debug information of this load already gave.
int AddElfSymbols(bool covered) {
  return ForEachElfSymbol([covered](const u8* s) -> int {
    const u32 binding = s[12] >> 4;
    if (binding != 1 && binding != 2) return 0;
    if (Le16(s + 14) == 0) return 0;  // undefined: it has no address
    const char* name = ReadLoaderString(Le32(s));
    if (name == nullptr) return LoadBadFormat;
    const u32 value = Le32(s + 4);
    if (ObjectKind == 1) {
      if (name[0] == '.' && name[1] == '.') return 0;
      if (DwarfSectionFlags && name[0] == '_') ++name;
      // A symbol the debug information already gave (same name, same
      // address) is not added twice.
      if (covered) {
        u32 address = 0;
        const u32 known = SymbolWithExactName(name, &address);
        if (known > SymbolsBeforeLoad && address == value) return 0;
      }
    }
    if (name[0] == 0) return 0;
    if (AddGlobalSymbol(name, value, 0)) return LoadStoreFull;
    if (covered) AddNewestToExactNameTable();
    return 0;
  });
}

// The names of the symbols (of any binding) the program defines at address
// 0: 0, or LoadBadFormat.
int CollectNamesAtZero() {
  NamesAtZero.clear();
  SymbolTableRead = false;
  if (ElfSymbolSection.offset == 0 || StrtabSection.offset == 0) return 0;
  if (!InLoaderFile(ElfSymbolSection.offset, ElfSymbolCount * kSymbolSize)) return LoadBadFormat;
  SetLoaderStringTable(StrtabSection.offset, StrtabSection.size);
  const int r = ForEachElfSymbol([](const u8* s) -> int {
    const u32 type = s[12] & 0xF;
    constexpr u32 kSectionSymbol = 3, kFileSymbol = 4;
    if (Le32(s + 4) != 0 || Le16(s + 14) == 0 || type == kSectionSymbol || type == kFileSymbol) return 0;
    const char* name = ReadLoaderString(Le32(s));
    if (name == nullptr) return LoadBadFormat;
    NamesAtZero.emplace_back(name);
    return 0;
  });
  SymbolTableRead = r == 0;
  return r;
}
}  // namespace

bool ElfSymbolNamedAtZero(const char* name) {
  if (!SymbolTableRead) return true;
  if (name == nullptr) return false;
  for (const std::string& s : NamesAtZero)
    if (s == name || (s[0] == '_' && std::strcmp(s.c_str() + 1, name) == 0)) return true;
  return false;
}

int ReadElfSymbols() {
  if (ElfSymbolSection.offset == 0 || StrtabSection.offset == 0) return 0;
  if (!InLoaderFile(ElfSymbolSection.offset, ElfSymbolCount * kSymbolSize)) return LoadBadFormat;
  SetLoaderStringTable(StrtabSection.offset, StrtabSection.size);
  // After the debug information of a "-XC" program, symbols it gave in this
  // load are not added again.
  const bool covered = ObjectKind == 1 && (DwarfSectionFlags & 2) && SymbolCount > SymbolsBeforeLoad;
  if (covered) BuildExactNameTable();
  const int result = AddElfSymbols(covered);
  ReleaseExactNameTable();
  if (result) return result;
  SortSymbols();
  return 0;
}

namespace {
void SetEntryPc() {
  if (TextWritten) ProgramCounter = RunToLoadAddress(FirstTextAddress);
  for (const char* name : {"___start", "__start", "_start"}) {
    u32 address = 0;
    if (!LookupCSymbolAddress(name, &address)) continue;
    ProgramCounter = RunToLoadAddress(address);
    if ((LoadFlags & LoadProgramOnly) && ModuleCount) SourceStepMode = 2;
    break;
  }
}

void DefaultDriveFrom(const char* path) {
  DefaultDriveLetter = path[0] && path[1] == ':' ? static_cast<u8>(path[0]) : 0;
}

int ReadWithSymbols(const char* path) {
  const int preset = LoadPresetTypes(path);
  if (preset > 0) return preset;
  const bool dwarf2 = (DwarfSectionFlags & 2) != 0;
  int result = 0;
  if (!(ObjectKind == 1 && dwarf2)) result = ReadElfSymbols();
  if (result) return result;
  if (ObjectKind == 4) {
    u32 value = 0;
    XferAddress = LookupCSymbolAddress("__xfer", &value) ? value : 0;
    if (LookupCSymbolAddress("__erdata", &value)) ErdataAddress = value;
    if (LookupCSymbolAddress("__data", &value)) DataAddress = value;
    if (LookupCSymbolAddress("__edata", &value)) EdataAddress = value;
    if (const int r = ReadElfSections(1)) return r;
  }
  DwarfError = 0;
  int debug = 0;
  if (ObjectKind == 3) {
    TypeRecordStyle = 2;
    debug = ReadVdebugInfo();
  } else if (dwarf2) {
    if (const int r = CollectNamesAtZero()) return r;
    debug = ReadDwarf2Info();
  } else if (DebugInfoSection.offset) {
    debug = ReadDwarf1Info();
  }
  if (debug == 0 && ObjectKind == 3) debug = ReadVdebugLines();
  // Damaged debug information fails the load (the store is emptied);
  // information that does not fit the store too.
  if (debug != 0) return debug;
  if (ObjectKind == 1 && dwarf2) {
    if (const int r = ReadElfSymbols()) return r;
  }
  if (LineSection.offset && (DwarfSectionFlags & 1)) {
    ReadDwarf2Lines();
    if (ObjectKind == 1) NoUnderscoreFlag = 1;
    // Lines that do not fit fail the load; a damaged line program costs
    // only the lines from there on, which the user is told once.
    if (DwarfError == LoadStoreFull) return LoadStoreFull;
    if (DwarfError != 0) ElfDebugError = DwarfError;
  }
  if (ObjectKind == 4 && DebugSrcinfoSection.offset && DebugSfnamesSection.offset) {
    ReadSourceInfo();
    if (DwarfError == LoadStoreFull) return LoadStoreFull;
  }
  return TryFinishModules() != 0 ? LoadStoreFull : 0;
}
}  // namespace

int LoadElfFile(const char* path, int flags) {
  TypeRecordStyle = 1;
  ElfDebugError = 0;
  SymbolsBeforeLoad = SymbolCount;
  if (!(flags & 0x8000)) {
    if (OpenLoaderFiles(path) != 0) return LoadCannotOpen;
    ProgressTotal = LoaderFileSize;
    ProgressDone = 0;
  }
  AllocSymbolReadBuffer();
  ClearSectionSlots();
  const u32 modulesBefore = ModuleCount, scopesBefore = ScopeCount;
  int result = ReadElfHeader();
  if (result == 0 && ObjectKind == 5) result = WriteElfSegments();
  if (result == 0) {
    DefaultDriveFrom(path);
    if (ObjectKind == 4) BuildElfSegmentTable();
    result = ReadElfSections(!(ObjectKind == 4 && (flags & 1)));
  }
  if (result == 0 && (flags & 1)) result = ReadWithSymbols(path);
  if (result == 0 && LoaderCancelled()) result = LoadBadFormat;
  // A file that gave nothing (no section written, no symbol, no module or
  // scope) is no program of this target.
  if (result == 0 && PiecesWritten == 0 && SymbolCount == SymbolsBeforeLoad && ModuleCount == modulesBefore &&
      ScopeCount == scopesBefore)
    result = LoadBadFormat;
  if (result == 0 && !(LoadFlags & LoadSymbolsOnly)) SetEntryPc();
  CloseLoaderFiles();
  return result;
}

namespace {
// The bytes of the file on their way to the target.
u8 WriteBlock[32768];

// Names the section (and its address) that the target did not take.
int RefuseSection(const char* name, u32 address, u32 size) {
  std::strncpy(ElfRefusedSection, name, sizeof ElfRefusedSection - 1);
  ElfRefusedSection[sizeof ElfRefusedSection - 1] = 0;
  ElfRefusedAddress = address;
  ElfRefusedSize = size;
  return LoadTargetRefused;
}
}  // namespace

int WriteLoaderBytesToTarget(u32 offset, u32 size, u32 address, const char* name, u32 pieceSize) {
  if (!InLoaderFile(offset, size)) return LoadBadFormat;
  // Bytes that would run past the top of the address space are refused
  // whole, as the target refuses a section: they never wrap round to
  // address 0.
  if (size != 0 && address + (size - 1) < address) return RefuseSection(name, address, size);
  if (pieceSize == 0 || pieceSize > 2048) pieceSize = 2048;
  LoaderSeek(LoaderContents, offset, 0);
  MemoryFault = 0;
  // The file is read a block at a time; the target takes it piece by piece.
  for (u32 done = 0; done < size;) {
    const u32 blockSize = size - done < sizeof WriteBlock ? size - done : sizeof WriteBlock;
    if (LoaderRead(LoaderContents, WriteBlock, blockSize) != blockSize) return LoadBadFormat;
    for (u32 at = 0; at < blockSize;) {
      // A cancel stops the writes as a failed read of the next piece did.
      if (at != 0 && LoaderCancelled()) return LoadBadFormat;
      const u32 n = blockSize - at < pieceSize ? blockSize - at : pieceSize;
      WriteTargetBlock(WriteBlock + at, address + done + at, n);
      if (MemoryFault != 0 && !LoaderCancelled()) {
        MemoryFault = 0;
        return RefuseSection(name, address, size);
      }
      at += n;
    }
    done += blockSize;
  }
  return 0;
}
