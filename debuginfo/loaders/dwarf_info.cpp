// Walking ".debug_info": units, the entry tree and what each tag makes.
#include "debuginfo/loaders/debug_readers.h"

#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/runtime/startup_options.h"
#include "debuginfo/loaders/dwarf_abbrevs.h"
#include "debuginfo/loaders/dwarf_call_sites.h"
#include "debuginfo/loaders/dwarf_die.h"
#include "debuginfo/loaders/dwarf_expression.h"
#include "debuginfo/loaders/dwarf_info_section.h"
#include "debuginfo/loaders/dwarf_location.h"
#include "debuginfo/loaders/dwarf_parameters.h"
#include "debuginfo/loaders/dwarf_sections.h"
#include "debuginfo/loaders/dwarf_store_calls.h"
#include "debuginfo/loaders/dwarf_scopes.h"
#include "debuginfo/loaders/dwarf_type_records.h"
#include "debuginfo/loaders/dwarf_unread_unit.h"
#include "debuginfo/loaders/loader_files.h"
#include "debuginfo/loaders/loader_scopes.h"
#include "debuginfo/store/scope_records.h"
#include "debuginfo/store/type_table.h"

i16 DwarfError = 0;
u32 DwarfSkippedUnits = 0;
u32 DwarfSkippedLibraryUnits = 0;

namespace {
enum : u32 {
  TagArray = 0x01, TagClass = 0x02, TagEnumeration = 0x04, TagFormalParameter = 0x05, TagLexicalBlock = 0x0B,
  TagMember = 0x0D, TagPointer = 0x0F, TagReference = 0x10, TagCompileUnit = 0x11, TagStructure = 0x13,
  TagSubroutineType = 0x15, TagTypedef = 0x16, TagUnion = 0x17, TagUnspecifiedParameters = 0x18, TagInheritance = 0x1C,
  TagInlinedSubroutine = 0x1D, TagSubrange = 0x21, TagBaseType = 0x24, TagConst = 0x26, TagEnumerator = 0x28,
  TagSubprogram = 0x2E, TagVariable = 0x34, TagVolatile = 0x35, TagCallSite = 0x48, TagCallSiteParameter = 0x49,
  TagGnuCallSite = 0x4109, TagGnuCallSiteParameter = 0x410A,
};
constexpr u32 kEncodingFloat = 4;
constexpr u32 kEncodingSigned = 5;
constexpr u32 kEncodingSignedChar = 6;
// Every this many entries the load looks whether the user cancelled it.
constexpr u32 kEntriesBetweenPolls = 1024;

// The unit being read: where its entries lie, for the typed operations of
// its location expressions.
u32 CurrentUnitOffset = 0;
u32 CurrentUnitEnd = 0;

DwarfDie DefaultDie(u32 offset) {
  DwarfDie d{};
  d.offset = offset;
  d.lowPc = d.highPc = kDwarfAbsent;
  d.byteSize = d.upperBound = d.lowerBound = d.count = kDwarfAbsent;
  d.bitOffset = d.bitSize = d.encoding = kDwarfAbsent;
  d.typeRef = d.originRef = kDwarfAbsent;
  d.stmtList = kDwarfAbsent;
  d.ranges = kDwarfAbsent;
  return d;
}

// One open entry with children.
struct OpenEntry {
  u32 tag;
  u32 offset;
  bool skipping;        // a skipped subtree starts here
  u32 elementTypeRef;   // arrays
  u32 dimensions[kMaxArrayDimensions];
  u32 dimensionCount;
  u32 parameterCount;   // subprograms
  std::vector<u8> record;  // struct, union, class, enumeration, function
  u32 memberCount;
  bool openRecord;
  u32 low, high;  // functions, inlined bodies and blocks: their address range, else [0, 0)
  bool emptyRange;  // a range that holds no address (low_pc == high_pc)
  u32 ranges;     // or their ".debug_ranges" list, kDwarfAbsent none
  u32 block;      // their block record (1-based), 0 none
  u32 origin;     // their abstract origin, kDwarfAbsent none
  u32 inlineValue;  // DW_AT_inline + 1 of a function, 0 none
  std::vector<u32> referenced;  // the abstract entries their variables name
  // Functions: their formal parameters as read, and whether they take
  // further arguments (DW_TAG_unspecified_parameters).
  std::vector<DwarfParameterNote> parameters;
  bool variadic;
};

struct UnitWalk {
  u32 unitOffset;
  u32 unitEnd;
  std::vector<OpenEntry> stack;
  u32 skipDepth;  // 0 none, else the depth whose end ends the skip
};

// A DWARF 5 unit header behind its version: unit type (compile, type,
// partial, skeleton, split compile or split type unit) and address size.
// True when it is sound: the unit can be stepped over by its length.
bool SoundUnreadUnit(u16 version, DwarfCursor& c) {
  if (version != 5) return false;
  const u8 unitType = ReadDwarfU8(c);
  const u8 addressSize = ReadDwarfU8(c);
  return !c.bad && unitType >= 1 && unitType <= 6 && addressSize == 4;
}

void SetError(int e) {
  if (e > DwarfError) DwarfError = static_cast<i16>(e);
}

// A function, inlined body or lexical block: an entry that owns variables.
bool IsScopeTag(u32 tag) { return tag == TagSubprogram || tag == TagInlinedSubroutine || tag == TagLexicalBlock; }

// Ends the children of the innermost open entry.
int CloseEntry(UnitWalk& w) {
  OpenEntry& e = w.stack.back();
  int r = 0;
  if (w.skipDepth == w.stack.size()) w.skipDepth = 0;
  if (!e.skipping) {
    DwarfOpenRecord open{e.tag, e.offset, e.elementTypeRef, e.dimensions, e.dimensionCount, e.parameterCount,
                         &e.record, e.memberCount, e.openRecord};
    r = FinishDwarfEntry(open);
  }
  const u32 tag = e.tag;
  const bool skipped = e.skipping;
  const u32 block = e.block;
  if (r == 0 && !skipped && tag == TagSubprogram)
    NoteDwarfParameterList(DwarfParameterList{e.offset, e.block, e.origin, e.variadic, std::move(e.parameters)});
  if (r == 0 && !skipped && e.block != 0 && e.origin != kDwarfAbsent)
    NoteDwarfConcreteScope(e.block, e.origin, DwarfRange{e.low, e.high, e.ranges, e.block}, std::move(e.referenced));
  w.stack.pop_back();
  // The inlined body or block around it holds its code too.
  if (r == 0 && !skipped && block != 0 && !w.stack.empty()) {
    const OpenEntry& outer = w.stack.back();
    if ((outer.tag == TagInlinedSubroutine || outer.tag == TagLexicalBlock) && !outer.skipping && outer.block != 0)
      r = TakeInNestedCode(outer.block, block);
  }
  if (r == 0 && !skipped && IsScopeTag(tag))
    r = CloseDwarfScopeOwner(static_cast<u32>(w.stack.size()));
  return r;
}

bool HasCode(const OpenEntry& e) { return e.high > e.low || e.ranges != kDwarfAbsent; }

// A function, inlined body or block whose range is empty: it holds no
// address of its own, only the code nested in it (its block record takes
// that in), and its variables are its own, not those of the scope around it.
bool HasEmptyRange(const OpenEntry& e) { return e.emptyRange && e.block != 0; }

// The range of the innermost open function, inlined body or block that has
// one: the code over which its variables exist.
DwarfRange OwnerRange(const UnitWalk& w) {
  for (auto it = w.stack.rbegin(); it != w.stack.rend(); ++it)
    if (HasCode(*it) || HasEmptyRange(*it)) return DwarfRange{it->low, it->high, it->ranges, it->block};
  return DwarfRange{0, 0, kDwarfAbsent, 0};
}

// Inside the abstract entry of an inlined function (one without code of its
// own): the innermost function or block there, whose concrete copies name
// it as their origin; kDwarfAbsent elsewhere.
u32 AbstractOwner(const UnitWalk& w) {
  u32 innermost = kDwarfAbsent;
  for (auto it = w.stack.rbegin(); it != w.stack.rend(); ++it) {
    if (!IsScopeTag(it->tag)) continue;
    if (innermost == kDwarfAbsent) innermost = it->offset;
    if (it->tag == TagSubprogram) return !HasCode(*it) && it->inlineValue != 0 ? innermost : kDwarfAbsent;
  }
  return kDwarfAbsent;
}

// The block record of a function, inlined body or block with code, 0 for
// any other parent.
u32 ParentBlock(const OpenEntry* parent) {
  return parent != nullptr && IsScopeTag(parent->tag) && (HasCode(*parent) || HasEmptyRange(*parent)) ? parent->block
                                                                                                      : 0;
}

// A variable that names its abstract entry: the open concrete scopes with
// an origin take it as theirs.
void NoteReference(UnitWalk& w, u32 origin) {
  if (origin == kDwarfAbsent) return;
  for (OpenEntry& e : w.stack)
    if (e.origin != kDwarfAbsent) e.referenced.push_back(origin);
}

// A function's formal parameter (its variable added after the record
// before): its name, type and, when one place holds it, its record.
void NoteParameter(OpenEntry& function, const DwarfDie& die, u32 before) {
  const u32 type = DwarfVariableType(die);
  if (type == kDwarfAbsent || type == 0) return;
  const bool placed = ScopeCount == before + 1 && ScopeAt(before)->kind >= ScopeStatic &&
                      ScopeAt(before)->kind <= ScopeComputed;
  function.parameters.push_back(
      DwarfParameterNote{die.offset, die.originRef, DwarfEntryName(die), type, placed ? ScopeCount : 0});
}

// The entry's effect on the open parent and the store.
int ApplyEntry(UnitWalk& w, DwarfDie& die, bool* skipChildren) {
  OpenEntry* parent = w.stack.empty() ? nullptr : &w.stack.back();
  const u32 parentTag = parent ? parent->tag : 0;
  switch (die.tag) {
    case TagSubrange:
      if (parent && parentTag == TagArray) {
        if (parent->dimensionCount >= kMaxArrayDimensions) return 2;
        u32 dimension = 0;
        if (die.count != kDwarfAbsent) dimension = die.count;
        else if (die.upperBound != kDwarfAbsent) dimension = die.upperBound + 1 - (die.lowerBound != kDwarfAbsent ? die.lowerBound : 0);
        parent->dimensions[parent->dimensionCount++] = dimension;
      }
      return 0;
    case TagMember:
    case TagInheritance:
      if (parent && parent->openRecord) return AppendDwarfMember(die, parent->record, &parent->memberCount);
      return 0;
    case TagEnumerator:
      if (parent && parentTag == TagEnumeration && parent->openRecord)
        return AppendDwarfEnumerator(die, parent->record, &parent->memberCount);
      return 0;
    case TagFormalParameter: {
      if (parent && (parentTag == TagSubprogram || parentTag == TagInlinedSubroutine ||
                     parentTag == TagSubroutineType))
        ++parent->parameterCount;
      NoteReference(w, die.originRef);
      const u32 before = ScopeCount;
      const int r = AddDwarfVariable(die, w.stack.size(), OwnerRange(w), AbstractOwner(w), ParentBlock(parent));
      if (r == 0 && parent && parentTag == TagSubprogram) NoteParameter(*parent, die, before);
      return r;
    }
    case TagUnspecifiedParameters:
      if (parent && parentTag == TagSubprogram) parent->variadic = true;
      return 0;
    case TagVariable:
      NoteReference(w, die.originRef);
      return AddDwarfVariable(die, w.stack.size(), OwnerRange(w), AbstractOwner(w), ParentBlock(parent));
    case TagCompileUnit:
      return BeginDwarfUnitScopes(die);
    case TagSubprogram:
    case TagInlinedSubroutine: {
      int r = AddDwarfFunction(die, die.tag == TagInlinedSubroutine, skipChildren);
      if (r == 0 && !die.children && !*skipChildren) r = StoreDwarfSimpleType(die);
      return r;
    }
    case TagLexicalBlock:
      if (parent) return AddDwarfBlock(die);
      return 0;
    case TagCallSite:
    case TagGnuCallSite:
      return NoteDwarfCallSite(die);
    case TagCallSiteParameter:
    case TagGnuCallSiteParameter:
      if (parent && (parentTag == TagCallSite || parentTag == TagGnuCallSite)) return NoteDwarfCallSiteParameter(die);
      return 0;
    default:
      return StoreDwarfSimpleType(die);
  }
}

void OpenChildren(UnitWalk& w, const DwarfDie& die, bool skip, u32 block) {
  w.stack.emplace_back();
  OpenEntry& e = w.stack.back();
  e.tag = die.tag;
  e.offset = die.offset;
  e.skipping = skip;
  e.elementTypeRef = die.typeRef;
  e.dimensionCount = 0;
  e.parameterCount = 0;
  e.memberCount = 0;
  e.openRecord = false;
  e.low = e.high = 0;
  e.emptyRange = false;
  e.ranges = kDwarfAbsent;
  e.block = block;
  e.origin = kDwarfAbsent;
  e.inlineValue = 0;
  e.variadic = false;
  if (IsScopeTag(die.tag)) {
    e.origin = die.originRef;
    e.inlineValue = die.inlineValue;
    if (die.lowPc != kDwarfAbsent && die.highPc != kDwarfAbsent) {
      e.low = die.lowPc;
      e.high = die.highPcIsLength ? die.lowPc + die.highPc : die.highPc;
      e.emptyRange = e.high <= e.low;
      if (e.emptyRange) e.high = e.low;
    } else if (die.lowPc == kDwarfAbsent) {
      e.ranges = die.ranges;
    }
  }
  if (skip) return;
  e.openRecord = BeginDwarfRecord(die, e.record);
}

// Reads one unit's entries; 0, 2 or 3. An entry this reader cannot read
// (an unknown form or attribute, a refused location, a reference outside
// the unit) is a format error.
int ReadUnitEntries(UnitWalk& w, DwarfCursor& c) {
  for (u32 entries = 1; c.pos < w.unitEnd; ++entries) {
    if (entries % kEntriesBetweenPolls == 0 && LoaderPollCancelled()) return 2;
    const u32 offset = c.pos;
    const u32 code = ReadUleb128(c);
    if (c.bad) return 2;
    if (code == 0) {
      if (w.stack.empty()) continue;  // padding after the unit's entry
      const int r = CloseEntry(w);
      if (r) return r;
      continue;
    }
    const DwarfAbbrev* abbrev = FindDwarf2Abbrev(code);
    if (abbrev == nullptr) return 2;
    DwarfDie die = DefaultDie(offset);
    die.tag = abbrev->tag;
    die.children = abbrev->children;
    if (!ReadDieAttributes(c, *abbrev, w.unitOffset, &die)) return 2;
    const bool inSkip = w.skipDepth != 0;
    bool skipChildren = false;
    const u32 recordsBefore = ScopeCount;
    if (!inSkip) {
      const int r = ApplyEntry(w, die, &skipChildren);
      if (r != 0) return r;
    }
    // The block record a function, inlined body or block made: its last.
    const u32 block = IsScopeTag(die.tag) && ScopeCount > recordsBefore && ScopeAt(ScopeCount - 1)->kind == ScopeBlock
                          ? ScopeCount
                          : 0;
    // A function without children declares no parameters.
    if (!inSkip && !skipChildren && !die.children && die.tag == TagSubprogram)
      NoteDwarfParameterList(DwarfParameterList{die.offset, block, die.originRef, false, {}});
    if (die.tag == TagInlinedSubroutine) MarkDwarfInlinedBody(block, die.originRef);
    if (die.children) {
      if (w.stack.size() >= kMaxDieDepth) return 2;
      OpenChildren(w, die, inSkip || skipChildren, block);
      if (!inSkip && skipChildren) w.skipDepth = static_cast<u32>(w.stack.size());
    }
  }
  while (!w.stack.empty()) {  // a unit that ends with entries still open
    const int r = CloseEntry(w);
    if (r) return r;
  }
  return 0;
}
}  // namespace

bool Dwarf2BaseTypeWidth(u32 unitRelativeOffset, u8* width, u8* flags) {
  const std::vector<u8>& info = Dwarf2Sections.info;
  const u64 at = static_cast<u64>(CurrentUnitOffset) + unitRelativeOffset;
  if (at >= CurrentUnitEnd || CurrentUnitEnd > info.size()) return false;
  DwarfCursor c = MakeDwarfCursor(info.data(), CurrentUnitEnd, static_cast<u32>(at));
  const DwarfAbbrev* abbrev = FindDwarf2Abbrev(ReadUleb128(c));
  if (c.bad || abbrev == nullptr || abbrev->tag != TagBaseType) return false;
  DwarfDie die = DefaultDie(static_cast<u32>(at));
  die.tag = abbrev->tag;
  if (!ReadDieAttributes(c, *abbrev, CurrentUnitOffset, &die)) return false;
  const u32 size = die.byteSize;
  if (size != 1 && size != 2 && size != 4 && size != 8) return false;
  *width = static_cast<u8>(size);
  if (die.encoding == kEncodingFloat) {  // IEEE single or double
    *flags = kStepFloat;
    return size == 4 || size == 8;
  }
  *flags = die.encoding == kEncodingSigned || die.encoding == kEncodingSignedChar ? kStepSigned : 0;
  return true;
}

int ReadDwarf2Info() {
  DwarfError = 0;
  ResetDwarf2Sections();
  if (LoadDwarf2InfoSections() != 0) {
    ReleaseDwarf2InfoSections();
    return DwarfError = 2;
  }
  ReadDwarf2InfoSections();
  ReleaseDwarf2InfoSections();
  return DwarfError;
}

int ReadDwarf2InfoSections() {
  DwarfError = 0;
  TypeRecordStyle = 1;
  const std::vector<u8>& info = Dwarf2Sections.info;
  const std::vector<u8>& abbrevs = Dwarf2Sections.abbrev;
  if (info.empty()) return 0;
  const u32 size = static_cast<u32>(info.size());
  DwarfCursor c = MakeDwarfCursor(info.data(), size);
  ClearDwarfTypeMaps();
  ClearDwarf2FrameBases();
  BeginDwarfScopes();
  BeginDwarfCallSites();
  ClearDwarfParameterLists();
  UnitWalk w;
  while (DwarfBytesLeft(c) > 0) {
    const u32 unitOffset = c.pos;
    const u32 unitLength = ReadDwarfU32(c);
    if (c.bad || unitLength == 0 || unitLength > DwarfBytesLeft(c) || unitLength < 7) {
      SetError(2);
      break;
    }
    const u32 unitEnd = c.pos + unitLength;
    const u16 version = ReadDwarfU16(c);
    if (version > 4) {
      // A later version this reader does not read: stepped over when its
      // header is sound, the units around it are read as usual.
      if (!SoundUnreadUnit(version, c)) {
        SetError(2);
        break;
      }
      ++DwarfSkippedUnits;
      if (UnreadUnitIsLibrary(unitOffset + 6, unitEnd)) ++DwarfSkippedLibraryUnits;
      c.pos = unitEnd;
      continue;
    }
    const u32 abbrevOffset = ReadDwarfU32(c);
    const u8 addressSize = ReadDwarfU8(c);
    if (version < 2 || version > 4 || addressSize != 4) {
      SetError(2);  // a unit this reader cannot read
      break;
    }
    if (abbrevOffset >= abbrevs.size() ||
        IndexDwarf2Abbrevs(abbrevs.data(), static_cast<u32>(abbrevs.size()), abbrevOffset, ObjectKind != 1) != 0) {
      SetError(2);
      break;
    }
    BeginDwarfTypeUnit(unitOffset, unitEnd);
    CurrentUnitOffset = unitOffset;
    CurrentUnitEnd = unitEnd;
    w.unitOffset = unitOffset;
    w.unitEnd = unitEnd;
    w.stack.clear();
    w.skipDepth = 0;
    DwarfCursor u = MakeDwarfCursor(info.data(), unitEnd, c.pos);
    int r = ReadUnitEntries(w, u);
    const int end = EndDwarfUnitScopes();
    if (r == 0) r = end;
    const int parameters = EndDwarfUnitParameters();
    if (r == 0) r = parameters;
    if (r != 0) {
      SetError(r);
      break;
    }
    c.pos = unitEnd;
  }
  EndDwarfCallSites();
  EndDwarfScopes();
  ClearDwarfParameterLists();
  SortDwarf2FrameBases();
  ReleaseDwarf2Abbrevs();
  ClearDwarfTypeMaps();
  return DwarfError;
}
