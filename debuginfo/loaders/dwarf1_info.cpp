// Walking ".debug" (DWARF 1): entries nested by their sibling offsets, and
// what each tag makes: scope records, symbol types, type records, lines.
#include <cstring>
#include <vector>

#include "core/runtime/startup_options.h"
#include "debuginfo/loaders/debug_readers.h"
#include "debuginfo/loaders/dwarf1_entry.h"
#include "debuginfo/loaders/dwarf1_lines.h"
#include "debuginfo/loaders/dwarf1_reader.h"
#include "debuginfo/loaders/dwarf1_type_entries.h"
#include "debuginfo/loaders/elf_reader.h"
#include "debuginfo/loaders/loader_scopes.h"
#include "debuginfo/loaders/loader_types.h"
#include "debuginfo/loaders/mapped_types.h"
#include "debuginfo/loaders/section_fetch.h"
#include "debuginfo/store/global_symbols.h"
#include "debuginfo/store/name_handle.h"
#include "debuginfo/store/scope_records.h"
#include "debuginfo/store/source_modules.h"
#include "debuginfo/store/type_table.h"

namespace {
enum : u16 {
  TagArray = 0x0001, TagClass = 0x0002, TagEnumeration = 0x0004, TagFormalParameter = 0x0005,
  TagGlobalSubroutine = 0x0006, TagGlobalVariable = 0x0007, TagLexicalBlock = 0x000B, TagLocalVariable = 0x000C,
  TagMember = 0x000D, TagCompileUnit = 0x0011, TagStructure = 0x0013, TagSubroutine = 0x0014,
  TagSubroutineType = 0x0015, TagTypedef = 0x0016, TagUnion = 0x0017, TagInheritance = 0x001C,
  TagInlinedSubroutine = 0x001D, TagPresetType = 0x4080,
};
constexpr u32 kMaxEntryLength = 0x10000;
constexpr u32 kMinEntryLength = 8;
constexpr u32 kNullEntryLength = 4;
constexpr u32 kMaxDepth = 256;
constexpr const char* kSpecialName = "%%S";

// An entry whose children are being read.
struct OpenEntry {
  u16 tag;
  u32 offset;
  u32 end;           // its sibling offset
  std::vector<u8> record;  // structure, enumeration or function type
  u32 memberCount;
  u32 parameterCount;
  bool definition;   // a structure, union or class being defined
  bool declaration;  // a subroutine without code: parameters describe its type
  bool function;     // a subroutine with code
};

struct Walk {
  const std::vector<u8>* data;
  std::vector<OpenEntry> open;
  u32 unitLow, unitHigh;
  u32 container;       // 1-based record of a container unit, 0 none
  u32 firstReaderId;   // preset ids lie below it
  bool functionSeen;
};

// For ObjectKind 4 the source-information sections, when both are there,
// give the lines in place of the ".line" blocks.
bool LinesFromSourceInfo() {
  return ObjectKind == 4 && DebugSrcinfoSection.size != 0 && DebugSfnamesSection.size != 0;
}

OpenEntry* Innermost(Walk& w) { return w.open.empty() ? nullptr : &w.open.back(); }

bool InsideDefinitionOrDeclaration(const Walk& w) {
  for (const OpenEntry& e : w.open)
    if (e.definition || e.declaration || e.tag == TagSubroutineType) return true;
  return false;
}

// The children of the innermost entry end.
int CloseEntry(Walk& w) {
  OpenEntry e = std::move(w.open.back());
  w.open.pop_back();
  if (e.tag == TagCompileUnit) return 0;
  if (e.definition) {
    if (e.memberCount == 0) return StoreMappedType(e.offset, {0x83, 0x86, 0, 0, 0});
    WriteRecordMemberCount(e.record, e.memberCount);
    return StoreMappedType(e.offset, e.record);
  }
  if (!e.record.empty() && e.record[0] == 0x75) {
    e.record[8] = static_cast<u8>(e.parameterCount > 255 ? 255 : e.parameterCount);
    return StoreMappedType(e.offset, e.record);
  }
  return 0;
}

int AddVariable(Walk& w, Dwarf1Entry& e, u32 depth) {
  OpenEntry* parent = Innermost(w);
  if (e.tag == TagFormalParameter && parent != nullptr && !parent->record.empty() && parent->record[0] == 0x75) {
    ++parent->parameterCount;
    // A parameter without a place arrives in r6 to r9.
    if (parent->function && e.emptyLocation && parent->parameterCount <= 4) {
      e.kind = 5;
      e.location = parent->parameterCount + 5;
    }
  }
  const char* name = e.name;
  if (name == nullptr) {
    if (!e.hasOrigin) return 0;
    name = kSpecialName;
  }
  name = StripLeadingUnderscore(name);
  const u32 type = e.type != 0 ? e.type : 0x82;
  if (e.tag == TagGlobalVariable) {
    if (parent != nullptr && parent->definition) return 0;  // static members are not kept
    SetSymbolType(type, e.kind == 3 ? e.location : 0xFFFFFFFFu, name);
    return 0;
  }
  if (parent != nullptr && parent->declaration) {
    const u32 handle = StoreName(name);
    if (handle == 0 && *name != 0) return 3;
    PutTypeOperand(parent->record, 0x83, type);
    PutTypeOperand(parent->record, 0xA0, handle);
    return 0;
  }
  if (InsideDefinitionOrDeclaration(w) || e.kind == 0) return 0;
  if (depth <= 1 && w.functionSeen && EndFunctionChain(e.location, type, name) != 0) return 3;
  return AddLoaderScope(e.kind, e.location, type, 0, name);
}

// Subroutines and subroutine types. *skip asks to pass over the children.
int AddSubroutine(Walk& w, Dwarf1Entry& e, bool* skip, OpenEntry* opened) {
  PutFunctionHead(opened->record, e.type != 0 ? e.type : 0x82, 0);
  const bool inDefinition = InsideDefinitionOrDeclaration(w);
  if (e.tag == TagSubroutineType || inDefinition) return 0;
  if (e.lowPc == kDwarf1Absent) {
    opened->declaration = true;
    return 0;
  }
  u32 high = e.highPc == kDwarf1Absent ? e.lowPc : e.highPc;
  if (ObjectKind == 4 && e.bodyEnd != kDwarf1Absent && e.bodyEnd > e.lowPc) {
    const u32 body = e.bodyEnd - e.lowPc, range = high - e.lowPc;
    if (e.bodyEnd > high || body > range || body * 16 < range * 10) high = e.bodyEnd;
  }
  if (w.unitHigh > w.unitLow && (e.lowPc < w.unitLow || e.lowPc >= w.unitHigh)) {
    *skip = true;
    return 0;
  }
  int error = 0;
  const u32 type = MappedTypeId(e.offset, &error);
  if (type == 0) return error;
  const char* name = StripLeadingUnderscore(e.name);
  if (e.tag == TagSubroutine && name != nullptr && *name != 0) {
    if (AddChainEndingScope(ScopeStatic, e.lowPc, type, name) != 0) return 3;
  }
  SetSymbolType(type, e.lowPc, name);
  if (AddLoaderScope(ScopeBlock, e.lowPc, type, high > e.lowPc ? high - e.lowPc : 0, nullptr) != 0) return 3;
  opened->function = true;
  w.functionSeen = true;
  WidenCodeRange(e.lowPc, high);
  return 0;
}

int AddCompileUnit(Walk& w, Dwarf1Entry& e, bool* skip) {
  const bool hasLow = e.lowPc != kDwarf1Absent;
  const u32 low = hasLow ? e.lowPc : 0;
  const u32 high = hasLow && e.highPc != kDwarf1Absent && e.highPc > low ? e.highPc : low;
  if (e.stmtList == kDwarf1Absent) {
    // Without lines a unit adds nothing, except that for "-XCW" one without
    // code at the outer level holds the units that follow.
    if (ObjectKind == 5 && !hasLow && w.open.empty()) {
      if (AddLoaderScope(ScopeUnit, 0, 0, 0, FileNamePart(e.name ? e.name : "")) != 0) return 3;
      w.container = ScopeCount;
      return 0;
    }
    *skip = true;
    return 0;
  }
  w.functionSeen = false;
  w.unitLow = low;
  w.unitHigh = high;
  const char* name = e.name ? e.name : "";
  if (w.container != 0) {
    if (MergeIntoUnit(w.container, low, high - low) != 0) return 3;
  } else if (AddLoaderScope(ScopeUnit, low, 0, high - low, FileNamePart(name)) != 0) {
    return 3;
  }
  if (hasLow) WidenCodeRange(low, high);
  if (LinesFromSourceInfo()) return 0;
  return ReadDwarf1Lines(e.stmtList, name);
}

// The entry's effect; *skip passes over its children.
int ApplyEntry(Walk& w, Dwarf1Entry& e, bool* skip, OpenEntry* opened) {
  OpenEntry* parent = Innermost(w);
  const u32 depth = static_cast<u32>(w.open.size());
  switch (e.tag) {
    case TagCompileUnit: return AddCompileUnit(w, e, skip);
    case TagStructure:
    case TagUnion:
    case TagClass:
      if (e.byteSize == kDwarf1Absent) return StoreMappedType(e.offset, {0x83, 0x86, 0, 0, 0});
      PutStructureHead(opened->record, e.tag == TagClass, e.byteSize, e.name);
      opened->definition = true;
      return 0;
    case TagMember:
    case TagInheritance:
      if (parent != nullptr && parent->definition) AppendDwarf1Member(e, parent->record, &parent->memberCount);
      return 0;
    case TagEnumeration: return StoreDwarf1Enumeration(e);
    case TagTypedef: {
      std::vector<u8> r;
      PutTypeOperand(r, 0x83, e.type != 0 ? e.type : 0x82);
      if (e.name != nullptr && e.name[0] != 0) PutRecordName(r, e.name);  // names a type without a tag
      return StoreMappedType(e.offset, r);
    }
    case TagArray: return 0;  // built by its subscript data
    case TagGlobalSubroutine:
    case TagSubroutine:
    case TagSubroutineType: return AddSubroutine(w, e, skip, opened);
    case TagFormalParameter:
    case TagGlobalVariable:
    case TagLocalVariable: return AddVariable(w, e, depth);
    case TagLexicalBlock:
    case TagInlinedSubroutine:
      if (depth > 1 && !InsideDefinitionOrDeclaration(w) && e.lowPc != kDwarf1Absent) {
        const u32 high = e.highPc != kDwarf1Absent && e.highPc > e.lowPc ? e.highPc : e.lowPc;
        return AddLoaderScope(ScopeBlock, e.lowPc, 0, high - e.lowPc, nullptr);
      }
      return 0;
    case TagPresetType: {
      if (!e.hasNameField || e.nameField >= w.firstReaderId) return 2;
      std::vector<u8> r;
      PutTypeOperand(r, 0x83, e.nameField);
      return StoreMappedType(e.offset, r);
    }
    default: return 0;
  }
}

Dwarf1Entry NewEntry(u32 offset, u32 length) {
  Dwarf1Entry e{};
  e.offset = offset;
  e.length = length;
  e.sibling = e.byteSize = e.bitOffset = e.bitSize = kDwarf1Absent;
  e.stmtList = e.lowPc = e.highPc = e.bodyEnd = kDwarf1Absent;
  return e;
}

int WalkEntries(Walk& w) {
  const std::vector<u8>& data = *w.data;
  const u32 size = static_cast<u32>(data.size());
  u32 pos = 0;
  while (pos < size) {
    if (size - pos < 4) return 2;  // a cut length
    while (!w.open.empty() && w.open.back().end <= pos)
      if (const int r = CloseEntry(w)) return r;
    DwarfCursor c = MakeDwarfCursor(data.data(), size, pos);
    const u32 length = ReadDwarfU32(c);
    if (length > kMaxEntryLength) break;
    if (length < kNullEntryLength || length > size - pos) return 2;
    if (length < kMinEntryLength) {  // a null entry
      pos += length;
      continue;
    }
    Dwarf1Entry e = NewEntry(pos, length);
    e.tag = ReadDwarfU16(c);
    if (w.open.empty() && e.tag != TagCompileUnit) break;
    if (const int r = ReadDwarf1Attributes(c, pos + length, &e)) return r;
    const u32 end = pos + length;
    // Children lie between the entry's end and its sibling, inside the
    // parent's.
    if (e.sibling != kDwarf1Absent) {
      if (e.sibling < end) return 2;
      if (!w.open.empty() && e.sibling > w.open.back().end) return 2;
    }
    // Without a sibling offset a unit reaches the section's end and any
    // other entry has no children.
    u32 siblingEnd = e.sibling != kDwarf1Absent ? e.sibling : e.tag == TagCompileUnit ? size : end;
    OpenEntry opened{};
    opened.tag = e.tag;
    opened.offset = pos;
    opened.end = siblingEnd;
    bool skip = false;
    if (const int r = ApplyEntry(w, e, &skip, &opened)) return r;
    if (skip) {
      pos = siblingEnd;
      continue;
    }
    if (siblingEnd > end) {
      if (w.open.size() >= kMaxDepth) return 2;
      w.open.push_back(std::move(opened));
    } else if (opened.definition || (!opened.record.empty() && opened.record[0] == 0x75)) {
      // An entry without children ends at once.
      w.open.push_back(std::move(opened));
      if (const int r = CloseEntry(w)) return r;
    }
    pos = end;
  }
  while (!w.open.empty())
    if (const int r = CloseEntry(w)) return r;
  return 0;
}
}  // namespace

int ReadDwarf1Info() {
  DwarfError = 0;
  if (DebugInfoSection.size == 0) return 0;
  // ".line" is read only when its blocks give the lines; it must lie inside
  // the file all the same.
  std::vector<u8> data;
  const bool lines = !LinesFromSourceInfo();
  if (!FetchLoaderSection(DebugInfoSection, data) ||
      (lines ? !FetchLoaderSection(LineSection, Dwarf1LineData) : !LoaderSectionInFile(LineSection))) {
    std::vector<u8>().swap(Dwarf1LineData);
    return DwarfError = 2;
  }
  const int r = ReadDwarf1Sections(data);
  std::vector<u8>().swap(Dwarf1LineData);
  return r;
}

int ReadDwarf1Sections(const std::vector<u8>& data) {
  DwarfError = 0;
  Dwarf1ProducerVersion = 0;
  OffsetMapDivisor = 10;
  int r = AllocOffsetTypeMap(static_cast<u32>(data.size() / 10));
  if (r == 0) {
    ResetDwarf1Lines();
    Walk w{};
    w.data = &data;
    w.firstReaderId = (TypeIdsUsed == 0 ? 32 : TypeIdsUsed) + FirstTableTypeId;
    r = WalkEntries(w);
    EndDwarf1LineModule();
  }
  ClearOffsetTypeMap();
  OffsetMapDivisor = 0;
  return DwarfError = static_cast<i16>(r);
}
