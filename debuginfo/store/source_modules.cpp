// Source modules and their line tables: one module open for appending at a
// time, sorted by address at the end of a load, searched both ways.
#include "debuginfo/store/source_modules.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/console/text_screen.h"
#include "core/runtime/abort_with_error.h"
#include "core/runtime/message_numbers.h"
#include "core/runtime/startup_options.h"
#include "debuginfo/store/page_memory.h"

u16 ModuleCount = 0;
u16 ModulePageCount = 0;
u16 CurrentModule = 0;
u16 ModulesPending = 0;
char LineFileName[1024];
u32 NearestLowerLine = NoNearestLine;
u16 NearestFollowingModule = 0xFFFF;
u32 NearestFollowingEntry = 0;
u32 SameLineChainFirst = 0;
u32 SameLineChainNext = 0;
char CurrentSourceFile[CurrentSourceFileSize];
u8 DefaultDriveLetter = 0;

namespace {
// Page tables grow with the pages taken; the "Allocated" counts are the
// limits the "-B" budget gives (a table of the whole budget would cost
// 128 MB of zeroed pointers at every reset).
std::vector<SourceModule*> ModulePages;
u32 ModulePagesAllocated = 0;
std::vector<LineEntry*> LinePages;
u32 LinePagesAllocated = 0;
u32 LinePagesUsed = 0;

// How far behind its last entry a module's code may end.
constexpr u32 kModuleTailLimit = 0x1000;

// The open module's loading state. rowAddress is the address of the last
// row taken, whether it made an entry or joined one, and rowStatement
// whether a statement row of the module stands there.
struct OpenModuleState {
  u32 lastAddress, lastLine, highestLine, unsorted, lineCount, linePageCount, low, high;
  u32 rowAddress;
  bool rowStatement;
} Open;

// The entries the line sequence being read gave each module: the index of
// the module's first one (kNoSequenceEntry none), and the modules that
// have some.
constexpr u32 kNoSequenceEntry = 0xFFFFFFFFu;
std::vector<u32> SequenceFirstEntry;
std::vector<u32> SequenceModules;

// The statement rows that joined their line's entry at an address of
// their own (a loop line's condition behind its body): no entry answers
// for them, but a step by source line stops on arriving at one from
// another line, and a stop there shows its line. In load order until a
// lookup sorts them by address; those from JoinedFirstOfSequence on came
// from the line sequence being read.
struct JoinedRow {
  u32 address, module, line;
  bool superseded;
};
std::vector<JoinedRow> JoinedRows;
bool JoinedRowsSorted = true;
size_t JoinedFirstOfSequence = 0;

void NoteJoinedRow(u32 address, u32 line) {
  JoinedRows.push_back({address, CurrentModule, line, false});
  JoinedRowsSorted = false;
}

// The joined statement row that answers for the address (the last one
// there not superseded), null none.
const JoinedRow* JoinedRowAt(u32 address) {
  if (!JoinedRowsSorted) {
    std::stable_sort(JoinedRows.begin(), JoinedRows.end(),
                     [](const JoinedRow& a, const JoinedRow& b) { return a.address < b.address; });
    JoinedRowsSorted = true;
    JoinedFirstOfSequence = JoinedRows.size();
  }
  auto at = std::upper_bound(JoinedRows.begin(), JoinedRows.end(), address,
                             [](u32 a, const JoinedRow& r) { return a < r.address; });
  for (; at != JoinedRows.begin() && (at - 1)->address == address; --at)
    if (!(at - 1)->superseded) return &*(at - 1);
  return nullptr;
}

void NoteSequenceEntry(u32 module, u32 index) {
  if (SequenceFirstEntry.size() <= module) SequenceFirstEntry.resize(module + 1u, kNoSequenceEntry);
  if (SequenceFirstEntry[module] != kNoSequenceEntry) return;
  SequenceFirstEntry[module] = index;
  SequenceModules.push_back(module);
}

// The address ranges of the modules with lines, side by side, for the
// search of an address's line: a walk of the modules then reads a few bytes
// each instead of each module's record. Every change to a module's range or
// line count counts in ModuleChanges; the table is made again at the next
// search after one. The ranges are in module order, or, where no two of
// them share an address, by their low addresses: at most one module then
// holds an address, found by a binary search.
struct ModuleRange {
  u32 low, size, index;
};
std::vector<ModuleRange> ModuleRanges;
bool ModuleRangesApart = false;
u32 ModuleChanges = 1, ModuleRangesMade = 0;

void NoteModuleChange() { ++ModuleChanges; }

void MakeModuleRanges() {
  ModuleRanges.clear();
  for (u32 i = 0; i < ModuleCount; ++i) {
    const SourceModule* m = ModuleAt(i);
    if (m->lineCount != 0) ModuleRanges.push_back({m->lowAddress, m->size, i});
  }
  std::vector<ModuleRange> byLow = ModuleRanges;
  std::sort(byLow.begin(), byLow.end(), [](const ModuleRange& a, const ModuleRange& b) { return a.low < b.low; });
  ModuleRangesApart = true;
  for (size_t i = 1; i < byLow.size() && ModuleRangesApart; ++i)
    ModuleRangesApart = byLow[i].low - byLow[i - 1].low > byLow[i - 1].size;
  if (ModuleRangesApart) ModuleRanges = std::move(byLow);
  ModuleRangesMade = ModuleChanges;
}

// The ranges that may hold address, in module order: [*first, *last).
void ModuleRangesAt(u32 address, const ModuleRange** first, const ModuleRange** last) {
  if (ModuleRangesMade != ModuleChanges) MakeModuleRanges();
  const ModuleRange* begin = ModuleRanges.data();
  const ModuleRange* end = begin + ModuleRanges.size();
  if (ModuleRangesApart) {
    // the last range starting at or below the address
    const ModuleRange* above =
        std::upper_bound(begin, end, address, [](u32 a, const ModuleRange& r) { return a < r.low; });
    begin = above == begin ? above : above - 1;
    end = above;
  }
  *first = begin;
  *last = end;
}

static_assert(sizeof(SourceModule) * ModulesPerPage <= StorePageSize, "19 modules fill one page");
static_assert(sizeof(LineEntry) * LineEntriesPerPage <= StoreLinePageSize, "a line page holds 256 entries");

void UpperCaseName(char* text) {
  for (char* p = text; *p; ++p) {
    if (IsLeadByte(static_cast<u8>(*p)) && p[1]) {
      ++p;
      continue;
    }
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 32);
  }
}

// The module's name text (into buffer of size bytes).
void ModuleName(const SourceModule* m, char* buffer, u32 size) { NameText(m->name, buffer, size); }

void SaveOpenModule() {
  NoteModuleChange();
  SourceModule* m = ModuleAt(CurrentModule);
  m->lastAddress = Open.lastAddress;
  m->lastLine = Open.lastLine;
  m->highestLine = Open.highestLine;
  m->unsorted = static_cast<i16>(Open.unsorted);
  m->lineCount = Open.lineCount;
  m->linePageCount = static_cast<u16>(Open.linePageCount);
  m->lowAddress = Open.low;
  m->highAddress = Open.high;
}

LineEntry* OpenEntry(u32 index) {
  return &LinePageAt(ModuleAt(CurrentModule)->linePages[index / LineEntriesPerPage])[index % LineEntriesPerPage];
}

bool ExtensionMatches(const char* rest) {
  const char* ext = DefaultSourceExtension;
  for (; *rest || *ext; ++rest, ++ext) {
    char a = *rest, b = *ext;
    if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 32);
    if (a != b) return false;
  }
  return true;
}

bool ExtensionMatchOnly = false;

// Module numbers by name, so that finding a module does not compare every
// name: the whole stored name ('F'), its file-name part ('P'), and each
// prefix that a '.' follows, of either ('S', 'Q'), for a query that leaves
// out the extension. Numbers are in ascending order.
std::unordered_map<std::string, std::vector<u32>> ModuleNameIndex;

void IndexKey(char kind, const char* text, size_t length, u32 module) {
  std::string key(1, kind);
  key.append(text, length);
  ModuleNameIndex[key].push_back(module);
}

void IndexModuleName(const char* stored, u32 module) {
  const char* part = FileNamePart(stored);
  IndexKey('F', stored, std::strlen(stored), module);
  IndexKey('P', part, std::strlen(part), module);
  for (const char* p = stored; *p; ++p) {
    if (*p != '.') continue;
    IndexKey('S', stored, static_cast<size_t>(p - stored), module);
    if (p >= part) IndexKey('Q', part, static_cast<size_t>(p - part), module);
  }
}

const std::vector<u32>* IndexedModules(char kind, const char* upperName) {
  auto it = ModuleNameIndex.find(std::string(1, kind) + upperName);
  return it == ModuleNameIndex.end() ? nullptr : &it->second;
}
}  // namespace

LineEntry* LinePageAt(u32 number) { return number == 0 || number > LinePagesUsed ? nullptr : LinePages[number - 1]; }

SourceModule* ModuleAt(u32 index) {
  return &ModulePages[index / ModulesPerPage][index % ModulesPerPage];
}

LineEntry* LineEntryAt(u32 index) { return OpenEntry(index); }

namespace {
// The slots of a module's line-offset index: one per 20 lines, as many as
// one pool entry holds (lines beyond it have no slot).
u32 LineIndexSlots(const SourceModule* m) {
  constexpr u32 kMaxSlots = (PoolEntryMax - 2) / 4;
  const u32 count = m->lineIndexCount ? m->lineIndexCount : 1u;
  return count < kMaxSlots ? count : kMaxSlots;
}
}  // namespace

u32* LineIndexSlot(u32 n) {
  SourceModule* m = ModuleAt(CurrentModule);
  u8* base = PoolPtr(m->lineOffsetIndex);
  if (base == nullptr || n >= LineIndexSlots(m)) return nullptr;
  return reinterpret_cast<u32*>(base) + n;
}

void ResetSourceModules() {
  NoteModuleChange();
  ModuleCount = 0;
  ModulePageCount = 0;
  CurrentModule = 0;
  ModulesPending = 0;
  NearestFollowingModule = 0xFFFF;
  LinePagesUsed = 0;
  ModuleNameIndex.clear();
  ClearPcCallLine();
  SequenceFirstEntry.clear();
  SequenceModules.clear();
  JoinedRows.clear();
  JoinedRowsSorted = true;
  JoinedFirstOfSequence = 0;
  ModulePages.clear();
  ModulePagesAllocated = ModulePageLimit();
  // Every 4 KB page the blocks can give.
  LinePages.clear();
  LinePagesAllocated = (StoreBudget() + 1) * (StoreBlockSize / StoreLinePageSize);
}

int BeginModule(const char* fileName, const char* directory) {
  char name[CurrentSourceFileSize];
  u32 n = 0;
  if (DirectoryNamesFlag && directory && *directory) {
    if (directory[1] != ':' && DefaultDriveLetter) {
      name[n++] = static_cast<char>(DefaultDriveLetter);
      name[n++] = ':';
    }
    for (const char* p = directory; *p && n + 1 < sizeof name; ++p) name[n++] = *p == '/' ? '\\' : *p;
    if (n > 0 && name[n - 1] != '\\' && n + 1 < sizeof name) name[n++] = '\\';
    for (const char* p = fileName; *p && n + 1 < sizeof name; ++p) name[n++] = *p;
    name[n] = 0;
  } else {
    const char* part = FileNamePart(fileName);
    for (; part[n] && n + 1 < sizeof name; ++n) name[n] = part[n];
    name[n] = 0;
  }
  UpperCaseName(name);

  SourceModule* found = FindModuleByName(name, 0);
  if (found && !ExtensionMatchOnly) {
    Open = {found->lastAddress, found->lastLine, found->highestLine, static_cast<u32>(found->unsorted),
            found->lineCount, found->linePageCount, found->lowAddress, found->highAddress,
            found->lastAddress, false};
    if (Open.lineCount > 0) Open.rowStatement = (OpenEntry(Open.lineCount - 1)->flags & kLineStatement) != 0;
    ModulesPending = 1;
    return 0;
  }
  if (ModuleCount / ModulesPerPage >= ModulePageCount) {
    if (ModulePageCount >= ModulePagesAllocated || ModuleCount == 0xFFFF) return 1;
    u8* page = AllocZeroPage();
    if (page == nullptr) return 1;
    ModulePages.push_back(reinterpret_cast<SourceModule*>(page));
    ++ModulePageCount;
  }
  const NameHandle handle = StoreName(name);
  if (handle == 0) return 1;
  NoteModuleChange();
  CurrentModule = ModuleCount++;
  SourceModule* m = ModuleAt(CurrentModule);
  std::memset(m, 0, sizeof *m);
  m->name = handle;
  IndexModuleName(name, CurrentModule);
  m->viewFirstLine = 1;
  m->viewCursorColumn = 5;
  m->viewTextColumn = 5;
  if (CurrentSourceFile[0] == 0) std::memcpy(CurrentSourceFile, name, std::strlen(name) + 1);
  Open = {0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0, 0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, false};
  m->lastAddress = m->lastLine = 0xFFFFFFFFu;
  m->lowAddress = m->highAddress = 0xFFFFFFFFu;
  ModulesPending = 1;
  return 0;
}

namespace {
bool IsStatement(const LineEntry* e) { return (e->flags & kLineStatement) != 0; }

void SetEntryLine(LineEntry* e, u32 line, u32 flags) {
  e->line = line;
  e->flags = flags;
  Open.lastLine = line;
  if (line > Open.highestLine) Open.highestLine = line;
}
}  // namespace

int AddLine(u32 line, u32 address, u32 flags) {
  if (ModuleCount == 0) return 1;
  flags &= kLineStatement;
  const bool statement = flags != 0;
  LineEntry* last = Open.lineCount > 0 ? OpenEntry(Open.lineCount - 1) : nullptr;
  const bool sameAddress = address == Open.rowAddress;
  const bool statementThere = sameAddress && Open.rowStatement;
  // The rows at the address: whether a statement row stands there.
  auto noteRow = [&] {
    Open.rowAddress = address;
    Open.rowStatement = statementThere || statement;
  };
  if (last != nullptr && line == Open.lastLine) {
    // A further row of the line: the entry that holds the line's run
    // answers for it, unless it is no statement and this row is one.
    if (!statement || IsStatement(last) || address == last->address) {
      if (statement && address == last->address) last->flags |= kLineStatement;
      else if (statement && !statementThere) NoteJoinedRow(address, line);
      noteRow();
      return 0;
    }
  } else if (last != nullptr && sameAddress) {
    // Another line at the address of the rows before it: a statement row
    // keeps its own entry beside a statement row there, and takes the
    // place of a row that is none; a row that is none gives way to a
    // statement row (one that joined its line's entry below too).
    if (!statement && statementThere) return 0;
    if (!statementThere && last->address == address) {
      SetEntryLine(last, line, flags);
      noteRow();
      return 0;
    }
  }
  if (Open.lineCount / LineEntriesPerPage >= Open.linePageCount) {
    if (Open.linePageCount >= LinePagesPerModule || LinePagesUsed >= LinePagesAllocated) return 1;
    u8* page = AllocLinePage();
    if (page == nullptr) return 1;
    LinePages.push_back(reinterpret_cast<LineEntry*>(page));
    ++LinePagesUsed;
    ModuleAt(CurrentModule)->linePages[Open.linePageCount++] = LinePagesUsed;
  }
  if (Open.lastAddress == 0xFFFFFFFFu && Open.lineCount == 0) {
    Open.lastAddress = Open.low = Open.high = address;
    ModuleAt(CurrentModule)->lowAddress = address;
    NoteModuleChange();
  }
  NoteSequenceEntry(CurrentModule, Open.lineCount);
  LineEntry* e = OpenEntry(Open.lineCount);
  e->address = address;
  e->sameLineLink = 0;
  SetEntryLine(e, line, flags);
  noteRow();
  if (address < Open.lastAddress) Open.unsorted = 1;
  Open.lastAddress = address;
  if (address < Open.low) Open.low = address;
  if (address > Open.high) Open.high = address;
  ++Open.lineCount;
  return 0;
}

void SupersedeLinesAt(u32 module, u32 address) {
  if (module >= ModuleCount) return;
  const SourceModule* m = ModuleAt(module);
  for (u32 i = m->lineCount; i > 0; --i) {
    LineEntry* e = &LinePageAt(m->linePages[(i - 1) / LineEntriesPerPage])[(i - 1) % LineEntriesPerPage];
    if (e->address != address) break;
    e->flags |= kLineSuperseded;
  }
  for (size_t i = JoinedRows.size(); i > JoinedFirstOfSequence; --i) {
    JoinedRow& r = JoinedRows[i - 1];
    if (r.address != address) break;
    if (r.module == module) r.superseded = true;
  }
}

void BreakLineRun() { Open.lastLine = 0xFFFFFFFFu; }

namespace {
// Drops the module's entries from index `first` on that stand at the
// address at the end of its entries; the open module's state, or the
// module's saved one, follows.
void DropEntriesAt(u32 module, u32 first, u32 address) {
  const bool open = module == CurrentModule;
  SourceModule* m = ModuleAt(module);
  u32 count = open ? Open.lineCount : m->lineCount;
  auto entry = [m](u32 index) {
    return &LinePageAt(m->linePages[index / LineEntriesPerPage])[index % LineEntriesPerPage];
  };
  const u32 before = count;
  while (count > first && entry(count - 1)->address == address) --count;
  if (count == before) return;
  u32 low = 0xFFFFFFFFu, high = 0xFFFFFFFFu;
  for (u32 i = 0; i < count; ++i) {
    const u32 a = entry(i)->address;
    if (low == 0xFFFFFFFFu || a < low) low = a;
    if (high == 0xFFFFFFFFu || a > high) high = a;
  }
  const u32 lastAddress = count > 0 ? entry(count - 1)->address : 0xFFFFFFFFu;
  NoteModuleChange();
  if (open) {
    Open.lineCount = count;
    Open.lastAddress = lastAddress;
    Open.lastLine = count > 0 ? entry(count - 1)->line : 0xFFFFFFFFu;
    Open.low = low;
    Open.high = high;
    m->lowAddress = low;
  } else {
    m->lineCount = count;
    m->lastAddress = lastAddress;
    m->lastLine = count > 0 ? entry(count - 1)->line : 0xFFFFFFFFu;
    m->lowAddress = low;
    m->highAddress = high;
    m->size = high - low;
  }
}
}  // namespace

void EndLineSequence(u32 end) {
  for (const u32 module : SequenceModules) {
    const u32 first = SequenceFirstEntry[module];
    SequenceFirstEntry[module] = kNoSequenceEntry;
    if (module < ModuleCount) DropEntriesAt(module, first, end);
  }
  SequenceModules.clear();
  while (JoinedRows.size() > JoinedFirstOfSequence && JoinedRows.back().address == end) JoinedRows.pop_back();
  JoinedFirstOfSequence = JoinedRows.size();
  if (ModuleCount == 0) return;
  ExtendModuleEnd(end);
  Open.lastLine = 0xFFFFFFFFu;
  Open.rowAddress = 0xFFFFFFFFu;
  Open.rowStatement = false;
}

void ExtendClosedModule(u32 module, u32 end) {
  if (module >= ModuleCount || module == CurrentModule || end == 0) return;
  SourceModule* m = ModuleAt(module);
  if (m->lineCount == 0 || m->highAddress == 0xFFFFFFFFu) return;
  if (end - 1 <= m->highAddress || end - 1 - m->highAddress >= kModuleTailLimit) return;
  m->highAddress = end - 1;
  m->size = m->highAddress - m->lowAddress;
  NoteModuleChange();
}

void ExtendModuleEnd(u32 end) {
  if (ModuleCount == 0 || Open.lineCount == 0 || end == 0) return;
  if (end - 1 > Open.high && end - 1 - Open.high < kModuleTailLimit) Open.high = end - 1;
}

void EndModule() {
  if (ModuleCount == 0) return;
  SaveOpenModule();
  SourceModule* m = ModuleAt(CurrentModule);
  m->size = m->highAddress - m->lowAddress;
  NoteModuleChange();
  const u32 indexCount = m->highestLine / 20;
  m->lineIndexCount = static_cast<u16>(indexCount > 0xFFFF ? 0xFFFF : indexCount);
}

void SortLineEntries() {
  // By address; rows at one address keep the order the line program gave
  // them (the last statement row there answers for the address).
  const u32 count = Open.lineCount;
  std::vector<LineEntry> entries(count);
  for (u32 i = 0; i < count; ++i) entries[i] = *OpenEntry(i);
  std::stable_sort(entries.begin(), entries.end(),
                   [](const LineEntry& a, const LineEntry& b) { return a.address < b.address; });
  for (u32 i = 0; i < count; ++i) *OpenEntry(i) = entries[i];
}

int TryFinishModules() {
  for (u32 i = 0; i < ModuleCount; ++i) {
    CurrentModule = static_cast<u16>(i);
    SourceModule* m = ModuleAt(i);
    Open.unsorted = static_cast<u32>(m->unsorted);
    Open.lineCount = m->lineCount;
    m->unsorted = 0;
    if (m->lineOffsetIndex == 0) {
      const u32 bytes = 4u * LineIndexSlots(m);
      const PoolHandle handle = PoolAdd(bytes, nullptr);
      if (handle == 0) {
        ModulesPending = 0;
        return 1;
      }
      std::memset(PoolPtr(handle), 0, bytes);
      m->lineOffsetIndex = handle;
    }
    if (Open.unsorted) SortLineEntries();
  }
  ModulesPending = 0;
  return 0;
}

void FinishModules() {
  if (TryFinishModules() != 0) AbortWithError(kMsgStoreFull);
}

SourceModule* FindModuleByName(const char* name, u32 first) {
  ExtensionMatchOnly = false;
  if (ModuleCount == 0 || name == nullptr) return nullptr;
  const bool fileOnly = DirectoryNamesFlag && name[0] && name[1] != ':';
  // Stored names are upper case: the query is compared the same way.
  char query[CurrentSourceFileSize];
  if (std::strlen(name) >= sizeof query) return nullptr;
  std::memcpy(query, name, std::strlen(name) + 1);
  UpperCaseName(query);
  if (const std::vector<u32>* exact = IndexedModules(fileOnly ? 'P' : 'F', query)) {
    for (const u32 i : *exact) {
      if (i < first) continue;
      CurrentModule = static_cast<u16>(i);
      return ModuleAt(i);
    }
  }
  // A name without its extension: the module with the default extension,
  // else the first with any.
  const std::vector<u32>* stems = IndexedModules(fileOnly ? 'Q' : 'S', query);
  if (stems == nullptr) return nullptr;
  i32 extensionMatch = -1;
  const size_t length = std::strlen(query);
  for (const u32 i : *stems) {
    if (i < first) continue;
    char stored[CurrentSourceFileSize];
    ModuleName(ModuleAt(i), stored, sizeof stored);
    const char* text = fileOnly ? FileNamePart(stored) : stored;
    if (std::strlen(text) < length) continue;
    if (extensionMatch < 0) extensionMatch = static_cast<i32>(i);
    if (ExtensionMatches(text + length)) {
      extensionMatch = static_cast<i32>(i);
      break;
    }
  }
  if (extensionMatch < 0) return nullptr;
  CurrentModule = static_cast<u16>(extensionMatch);
  ExtensionMatchOnly = true;
  return ModuleAt(static_cast<u32>(extensionMatch));
}

SourceModule* FindModuleName(char* name, u32 size, u32 first) {
  SourceModule* m = FindModuleByName(name, first);
  if (m && size) ModuleName(m, name, size);
  return m;
}

namespace {
// The entry a line's address is taken from: not superseded, a statement
// row where `statements` asks for one.
bool TakesLineAddress(const LineEntry* e, bool statements) {
  return !statements || (e->flags & (kLineStatement | kLineSuperseded)) == kLineStatement;
}
}  // namespace

i32 LineToAddress(const char* file, u32 line, u32* address) {
  SameLineChainFirst = SameLineChainNext = 0;
  SourceModule* m = FindModuleByName(file, 0);
  if (m == nullptr) return -1;
  if (m->lineCount == 0) return 0xFFFF;
  Open.lineCount = m->lineCount;
  u32 best = 0xFFFFFFFFu, bestIndex = 0;
  // The line's statement rows (or the next line's), then rows of any kind.
  for (const bool statements : {true, false}) {
    for (u32 i = 0; i < m->lineCount; ++i) {
      const LineEntry* e = OpenEntry(i);
      if (e->line >= line && e->line < best && TakesLineAddress(e, statements)) {
        best = e->line;
        bestIndex = i;
        if (e->line == line) break;
      }
    }
    if (best != 0xFFFFFFFFu) break;
  }
  if (best == 0xFFFFFFFFu) return 0;
  if (address) *address = OpenEntry(bestIndex)->address;
  SameLineChainFirst = bestIndex + 1;
  LineEntry* found = OpenEntry(bestIndex);
  if (found->sameLineLink == 0) {
    LineEntry* previous = found;
    for (u32 i = bestIndex + 1; i < m->lineCount; ++i) {
      LineEntry* e = OpenEntry(i);
      if (e->line != best) continue;
      previous->sameLineLink = static_cast<i32>(i);
      if (SameLineChainNext == 0) SameLineChainNext = i;
      previous = e;
    }
    previous->sameLineLink = -1;
  }
  return static_cast<i32>(best);
}

namespace {
// The module that gave NearestLowerLine, 0xFFFF none.
u16 NearestLowerModule = 0xFFFF;

// How well a row answers for its address: one not superseded before one
// that is, a statement row before one that is none.
u32 RowRank(const LineEntry* e) {
  return ((e->flags & kLineSuperseded) ? 0u : 2u) + ((e->flags & kLineStatement) ? 1u : 0u);
}

// A module's row that answers for an address: the entries there end at
// index `last`; the best ranked, the later of two alike.
struct RowChoice {
  u32 module, index, line, rank;
  bool found;
};
template <typename EntryAt>
RowChoice ChooseRow(u32 module, u32 last, EntryAt entry) {
  const u32 address = entry(last)->address;
  RowChoice choice{module, last, entry(last)->line, RowRank(entry(last)), true};
  for (u32 i = last; i > 0 && entry(i - 1)->address == address; --i) {
    const u32 rank = RowRank(entry(i - 1));
    if (rank > choice.rank) choice = {module, i - 1, entry(i - 1)->line, rank, true};
  }
  return choice;
}

// AddressToLine over every module, or over the one module `only` alone;
// the answering row into *row when given.
const char* LookUpLine(u32 address, u32* line, u32 only, LineRow* row = nullptr) {
  NearestFollowingModule = 0xFFFF;
  NearestLowerModule = 0xFFFF;
  if (ModuleCount == 0) return nullptr;
  u32 bestDistance = 0xFFFFFFFFu;
  // Modules overlap where a unit's code holds lines of a header (inlined
  // functions): the nearest line below is the closest entry of any module;
  // where two modules have rows at one address, the better ranked row
  // answers (the first module's of two alike).
  u32 lowerDistance = 0xFFFFFFFFu;
  RowChoice exact{}, lower{};
  // One module alone where `only` names one, else those of the table that
  // may hold the address.
  ModuleRange alone{};
  const ModuleRange *first = &alone, *last = &alone;
  if (only < ModuleCount) {
    const SourceModule* m = ModuleAt(only);
    alone = {m->lowAddress, m->size, only};
    if (m->lineCount != 0) last = first + 1;
  } else {
    ModuleRangesAt(address, &first, &last);
  }
  for (const ModuleRange* at = first; at != last; ++at) {
    const ModuleRange& range = *at;
    if (address - range.low > range.size) continue;
    const u32 i = range.index;
    const SourceModule* m = ModuleAt(i);
    // OpenEntry with the module found once
    auto entry = [m](u32 index) {
      return &LinePageAt(m->linePages[index / LineEntriesPerPage])[index % LineEntriesPerPage];
    };
    u32 low = 0, high = m->lineCount, n = m->lineCount;
    while (n > 1) {
      const u32 h = n / 2;
      if (entry(low + h)->address > address)
        high -= h;
      else
        low += h;
      n = high - low;
    }
    const LineEntry* e = entry(low);
    if (e->address > address) {
      // Only the first entry can lie above: it is the nearest following.
      if (e->address - address < bestDistance) {
        bestDistance = e->address - address;
        NearestFollowingModule = static_cast<u16>(i);
        NearestFollowingEntry = low;
      }
      continue;
    }
    const RowChoice choice = ChooseRow(i, low, entry);
    if (e->address == address) {
      if (!exact.found || choice.rank > exact.rank) exact = choice;
      continue;
    }
    const u32 distance = address - e->address;
    if (distance < lowerDistance || (distance == lowerDistance && choice.rank > lower.rank)) {
      lowerDistance = distance;
      lower = choice;
    }
    if (low + 1 < m->lineCount) {
      const LineEntry* next = entry(low + 1);
      if (next->address - address < bestDistance) {
        bestDistance = next->address - address;
        NearestFollowingModule = static_cast<u16>(i);
        NearestFollowingEntry = low + 1;
      }
    }
  }
  const RowChoice& answer = exact.found ? exact : lower;
  if (answer.found) {
    NearestLowerLine = answer.line;
    NearestLowerModule = static_cast<u16>(answer.module);
    ModuleName(ModuleAt(answer.module), LineFileName, sizeof LineFileName);
  }
  if (exact.found) {
    CurrentModule = static_cast<u16>(exact.module);
    if (line) *line = exact.line;
    if (row) *row = LineRow{exact.line, exact.module, exact.rank == 3};
    return LineFileName;
  }
  // The walk leaves the last module it passed current where no line answers.
  CurrentModule = static_cast<u16>(only < ModuleCount ? only : ModuleCount - 1u);
  return nullptr;
}

}  // namespace

const char* AddressToLine(u32 address, u32* line) { return LookUpLine(address, line, 0xFFFFFFFFu); }

bool RowStartingAt(u32 address, LineRow* row) {
  const bool found = LookUpLine(address, nullptr, 0xFFFFFFFFu, row) != nullptr;
  if (found && row->statement) return true;
  const JoinedRow* joined = JoinedRowAt(address);
  if (joined == nullptr) return found;
  *row = LineRow{joined->line, joined->module, true};
  return true;
}

const char* AddressToLineOfFileAt(u32 address, u32 fileAddress, u32* line) {
  NearestLowerLine = NoNearestLine;
  LookUpLine(fileAddress, nullptr, 0xFFFFFFFFu);
  const u32 own = NearestLowerModule;
  NearestLowerLine = NoNearestLine;
  const char* file = LookUpLine(address, line, own == 0xFFFF ? 0xFFFFFFFFu : own);
  NearestFollowingModule = 0xFFFF;
  return file;
}

u32 NextLineAddressAbove(u32 address) {
  const u16 saved = CurrentModule;
  u32 next = 0xFFFFFFFFu;
  for (u32 i = 0; i < ModuleCount; ++i) {
    const SourceModule* m = ModuleAt(i);
    if (m->lineCount == 0) continue;
    CurrentModule = static_cast<u16>(i);
    if (m->lowAddress > address) {  // the whole module lies above
      if (m->lowAddress < next && OpenEntry(0)->address < next) next = OpenEntry(0)->address;
      continue;
    }
    if (address - m->lowAddress > m->size) continue;  // it ends below
    // the first entry above the address
    u32 low = 0, high = m->lineCount;
    while (low < high) {
      const u32 middle = low + (high - low) / 2;
      if (OpenEntry(middle)->address > address)
        high = middle;
      else
        low = middle + 1;
    }
    if (low < m->lineCount && OpenEntry(low)->address < next) next = OpenEntry(low)->address;
  }
  CurrentModule = saved;
  return next;
}

void CollectLineAddresses(u32 low, u32 high, std::vector<u32>* out) {
  out->clear();
  const u16 saved = CurrentModule;
  for (u32 i = 0; i < ModuleCount; ++i) {
    const SourceModule* m = ModuleAt(i);
    if (m->lineCount == 0) continue;
    CurrentModule = static_cast<u16>(i);
    // the first entry at or above low
    u32 first = 0, last = m->lineCount;
    while (first < last) {
      const u32 middle = first + (last - first) / 2;
      if (OpenEntry(middle)->address < low)
        first = middle + 1;
      else
        last = middle;
    }
    for (u32 n = first; n < m->lineCount && OpenEntry(n)->address <= high; ++n) out->push_back(OpenEntry(n)->address);
  }
  CurrentModule = saved;
  std::sort(out->begin(), out->end());
  out->erase(std::unique(out->begin(), out->end()), out->end());
}

namespace {
// SetPcCallLine's stop: the address, the file and the line (0 none).
u32 PcCallAddress = 0;
u32 PcCallLine = 0;
char PcCallFile[CurrentSourceFileSize];
}  // namespace

void SetPcCallLine(u32 address, const char* file, u32 line) {
  PcCallLine = 0;
  if (file == nullptr || std::strlen(file) >= sizeof PcCallFile) return;
  std::memcpy(PcCallFile, file, std::strlen(file) + 1);
  PcCallAddress = address;
  PcCallLine = line;
}

void ClearPcCallLine() { PcCallLine = 0; }

const char* AddressToRowLine(u32 address, u32* line) {
  if (const char* file = AddressToLine(address, line)) return file;
  const JoinedRow* joined = JoinedRowAt(address);
  if (joined == nullptr) return nullptr;
  ModuleName(ModuleAt(joined->module), LineFileName, sizeof LineFileName);
  NearestLowerLine = joined->line;
  if (line) *line = joined->line;
  return LineFileName;
}

const char* AddressToPcLine(u32 address, u32* line) {
  if (PcCallLine == 0 || address != PcCallAddress) return AddressToRowLine(address, line);
  // The answer as AddressToLine gives one: the file in LineFileName, the
  // line the nearest too.
  std::memcpy(LineFileName, PcCallFile, std::strlen(PcCallFile) + 1);
  NearestLowerLine = PcCallLine;
  if (line) *line = PcCallLine;
  return LineFileName;
}

const char* AddressToNearestLine(u32 address, u32* line) {
  NearestLowerLine = NoNearestLine;
  if (const char* file = AddressToLine(address, line)) return file;
  if (NearestLowerLine == NoNearestLine) return nullptr;
  if (line) *line = NearestLowerLine;
  return LineFileName;
}

const char* FileNamePart(const char* path) {
  const char* name = path;
  for (const char* p = path; *p; ++p) {
    if (IsLeadByte(static_cast<u8>(*p)) && p[1]) {
      ++p;
      continue;
    }
    if (*p == '/' || *p == '\\' || *p == ':') name = p + 1;
  }
  return name;
}
