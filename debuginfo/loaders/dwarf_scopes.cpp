// Units, functions, blocks and variables of DWARF 2 into scope records.
#include "debuginfo/loaders/dwarf_scopes.h"

#include <algorithm>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/runtime/startup_options.h"
#include "debuginfo/loaders/dwarf_call_sites.h"
#include "debuginfo/loaders/dwarf_cursor.h"
#include "debuginfo/loaders/dwarf_expression.h"
#include "debuginfo/loaders/dwarf_location.h"
#include "debuginfo/loaders/dwarf_sections.h"
#include "debuginfo/loaders/dwarf_store_calls.h"
#include "debuginfo/loaders/dwarf_type_records.h"
#include "debuginfo/loaders/elf_reader.h"
#include "debuginfo/loaders/loader_files.h"
#include "debuginfo/loaders/loader_scopes.h"
#include "debuginfo/loaders/loader_types.h"
#include "debuginfo/store/global_symbols.h"
#include "debuginfo/store/name_handle.h"
#include "debuginfo/store/scope_records.h"
#include "debuginfo/store/unit_value_statics.h"

namespace {
constexpr const char* kSpecialName = "%%S";

u32 UnitRecord = 0;         // 1-based index of the current unit's record, 0 none
u32 UnitBase = 0;           // base address of the unit's location lists
bool FunctionSeen = false;  // a function came before, at unit level
u32 FunctionLow = 0;        // the range of the function being read
u32 FunctionHigh = 0;
u32 FunctionEntry = 0;      // its first instruction (its first piece's)
u32 UnitLow = 0;            // the unit's own range, [0, 0) when it has none
u32 UnitHigh = 0;
bool SplitUnit = false;     // a function of the unit lies outside its range
// Code the linker dropped (--gc-sections) keeps its debug information with
// its addresses at 0: a unit whose own range starts at 0 has that range
// only when code of it is kept at 0 (or it describes no function at all,
// as the assembler's unit of start-up code does); its line program's
// sequences that start at 0 are the dropped code's otherwise.
u32 UnitLineProgram = 0;    // the unit's ".debug_line" offset, kDwarfAbsent none
u32 UnitHighAtZero = 0;     // the end of the unit's own range that starts at 0, 0 none
bool UnitHasFunctions = false;
bool UnitKeepsCodeAtZero = false;
bool UnitDroppedCode = false;
// Names of entries that others refer to (declarations, abstract origins),
// kept in the order the entries are read. Their offsets grow with it, so a
// look-up is a binary search; should one ever come out of order, the list
// is sorted again (stably: of two names for one entry the later one counts).
struct EntryName {
  u32 offset;
  const char* name;
};
std::vector<EntryName> EntryNames;
bool EntryNamesInOrder = true;

void RememberEntryName(u32 offset, const char* name) {
  if (!EntryNames.empty() && offset < EntryNames.back().offset) EntryNamesInOrder = false;
  EntryNames.push_back({offset, name});
}

const EntryName* FindEntryName(u32 offset) {
  if (!EntryNamesInOrder) {
    std::stable_sort(EntryNames.begin(), EntryNames.end(),
                     [](const EntryName& a, const EntryName& b) { return a.offset < b.offset; });
    EntryNamesInOrder = true;
  }
  auto it = std::upper_bound(EntryNames.begin(), EntryNames.end(), offset,
                             [](u32 o, const EntryName& e) { return o < e.offset; });
  if (it == EntryNames.begin() || (it - 1)->offset != offset) return nullptr;
  return &*(it - 1);
}
// Declarations of external variables (an "extern" in a header): the
// definition that refers to one is a global, whatever unit reads it.
std::unordered_set<u32> ExternalEntries;

// A variable whose place a location list gives: its ranges become blocks
// of their own when its function or block ends.
struct ListVariable {
  u32 depth;
  const char* name;
  u32 type;
  u32 listOffset;
  u32 unitBase;
  DwarfRange owner;
  u32 functionEntry;  // the first instruction of the function that holds it
};
std::vector<ListVariable> ListVariables;

// A variable of an abstract entry (an inlined function's, or a block in
// it): its concrete copies take it when they do not name it themselves.
struct AbstractVariable {
  u32 owner;   // the abstract function's or block's entry
  u32 offset;  // its own entry
  const char* name;
  u32 type;
  bool isStatic;
  u32 address;  // a static's
};
std::vector<AbstractVariable> AbstractVariables;

// An inlined body's block (1-based) and its abstract origin, named at the
// unit's end.
struct InlinedBody {
  u32 block;
  u32 origin;
};
std::vector<InlinedBody> InlinedBodies;

// A function, inlined body or block that copies an abstract entry.
struct ConcreteScope {
  u32 block;
  u32 origin;
  DwarfRange code;
  std::vector<u32> referenced;
};
std::vector<ConcreteScope> ConcreteScopes;

u32 HighPc(const DwarfDie& die) {
  if (die.highPc == kDwarfAbsent) return die.lowPc;
  return die.highPcIsLength ? die.lowPc + die.highPc : die.highPc;
}

bool SymbolStandsAt(u32 address) {
  const u32 position = FindSymbolByAddress(address);
  return position != 0 && SymbolByAddressIndex(position - 1)->address == address;
}

// Entries of one ".debug_ranges" list taken (GCC writes a few dozen); a
// longer list is read that far, so that a damaged one costs no more.
constexpr u32 kRangeEntryLimit = 1024;

// Calls piece(low, high) for each stretch of code of a ".debug_ranges" list
// (entries relative to the unit's base address) until it returns nonzero;
// that value, or 0.
template <typename Piece>
int ForEachRange(u32 offset, Piece piece) {
  const std::vector<u8>& ranges = Dwarf2Sections.ranges;
  DwarfCursor c = MakeDwarfCursor(ranges.data(), static_cast<u32>(ranges.size()), offset);
  u32 base = UnitBase;
  for (u32 entries = 0; !c.bad && entries < kRangeEntryLimit; ++entries) {
    const u32 begin = ReadDwarfU32(c);
    const u32 end = ReadDwarfU32(c);
    if (c.bad || (begin == 0 && end == 0)) break;
    if (begin == 0xFFFFFFFFu) {
      base = end;
      continue;
    }
    if (end <= begin) continue;
    if (const int r = piece(base + begin, base + end)) return r;
  }
  return 0;
}

// Puts pieces of code in address order; overlapping pieces become one, so
// that their ends grow with their starts.
void SortAndJoinPieces(std::vector<std::pair<u32, u32>>& pieces) {
  std::sort(pieces.begin(), pieces.end());
  u32 kept = 0;
  for (const auto& p : pieces) {
    if (kept != 0 && p.first <= pieces[kept - 1].second) {
      if (p.second > pieces[kept - 1].second) pieces[kept - 1].second = p.second;
    } else {
      pieces[kept++] = p;
    }
  }
  pieces.resize(kept);
}

// The stretches of an owner's ".debug_ranges" list in address order, read
// once for all the entries of its variables' lists (the last owner's are
// kept: the variables of one owner come together).
struct OwnerPieces {
  u32 offset = kDwarfAbsent;
  u32 unitBase = 0;
  std::vector<std::pair<u32, u32>> pieces;
};
OwnerPieces LastOwnerPieces;

const std::vector<std::pair<u32, u32>>& PiecesOfOwner(u32 offset) {
  OwnerPieces& o = LastOwnerPieces;
  if (o.offset == offset && o.unitBase == UnitBase) return o.pieces;
  o.offset = offset;
  o.unitBase = UnitBase;
  o.pieces.clear();
  ForEachRange(offset, [&](u32 low, u32 high) {
    o.pieces.emplace_back(low, high);
    return 0;
  });
  SortAndJoinPieces(o.pieces);
  return o.pieces;
}

// The lowest and highest address of the code (its pieces' bounds); [0, 0)
// for a list that gives none.
void CodeSpan(const DwarfRange& code, u32* low, u32* high) {
  *low = code.low;
  *high = code.high;
  if (code.ranges == kDwarfAbsent) return;
  const std::vector<std::pair<u32, u32>>& pieces = PiecesOfOwner(code.ranges);
  *low = pieces.empty() ? 0 : pieces.front().first;
  *high = pieces.empty() ? 0 : pieces.back().second;
}

// An owner whose range is empty: it holds only the code nested in it.
bool EmptyRangeOwner(const DwarfRange& owner) {
  return owner.block != 0 && owner.ranges == kDwarfAbsent && owner.high == owner.low;
}

// The span over which an owner's names are in scope, for AddUnplacedName,
// which needs a span with code: its code's, or, for an owner with an empty
// range, one address at its start, though its block record (which takes in
// the code nested in it) alone decides where they are seen.
void ScopeSpan(const DwarfRange& owner, u32* low, u32* high) {
  CodeSpan(owner, low, high);
  if (*low >= *high && EmptyRangeOwner(owner)) *high = *low + 1;
}

// A block record for the code that a ".debug_ranges" list gives (an
// inlined body or a block in several pieces): 0, or 3 when the store is
// full. A list that gives no code makes no block.
int AddRangesBlock(u32 offset, u32 type, u32 callLine = 0) {
  u32 low = 0, size = 0;
  const int r = ForEachRange(offset, [&](u32 begin, u32 end) { return MergeAddressRange(&low, &size, begin, end); });
  if (r != 0) return 3;
  if (size == 0) return 0;
  return AddLoaderScope(ScopeBlock, low, type, size, nullptr, callLine);
}

// The variable's record at the place: 0, or 3 when the store is full.
int AddPlacedVariable(const char* name, u32 type, const DwarfLocation& l) {
  if (l.kind == DwarfLocationComputed || l.kind == DwarfLocationNoValue) {
    // No value (a handle of 0) where the expression is none this reader
    // evaluates, or gives none after all (a base type it cannot compute with).
    u32 handle = 0;
    const u8* expression = l.kind == DwarfLocationComputed ? l.expression : nullptr;
    if (!StoreDwarfExpression(expression, l.expressionLength, false, &handle)) return 3;
    return AddLoaderScope(ScopeComputed, handle, type, 0, name) != 0 ? 3 : 0;
  }
  if (l.kind != DwarfLocationPieces) return AddLoaderScope(l.kind, l.value, type, 0, name, l.baseRegister) != 0 ? 3 : 0;
  ScopePieceTable table{};
  table.count = l.pieceCount;
  for (u32 i = 0; i < l.pieceCount && i < kMaxScopePieces; ++i)
    table.pieces[i] = ScopePiece{l.pieces[i].kind, l.pieces[i].size, l.pieces[i].value, l.pieces[i].baseRegister};
  const u32 handle = StoreScopePieces(table);
  if (handle == 0) return 3;
  return AddLoaderScope(ScopePieces, handle, type, 0, name) != 0 ? 3 : 0;
}

// A place block for the code (location, size as a block record holds it)
// of the variable that the block owner (1-based, 0 unknown) declares.
int AddPlaceBlock(u32 location, u32 size, u32 owner) {
  if (AddLoaderScope(ScopeBlock, location, 0, size, nullptr) != 0) return 3;
  if (owner != 0) {
    ScopeRecord* r = ScopeAt(ScopeCount - 1);
    r->role = ScopeRolePlace;
    r->baseRegister = owner;
  }
  return 0;
}

// A block for [low, high) with the variable in it at the place.
int AddPlacedBlock(const char* name, u32 type, u32 low, u32 high, const DwarfLocation& l, u32 owner) {
  if (AddPlaceBlock(low, high - low, owner) != 0) return 3;
  return AddPlacedVariable(name, type, l);
}

// Calls add(low, high) for each part of [low, high) inside a piece of the
// owner (pieces in address order); its first nonzero result, or 0.
template <typename Add>
int ForEachOwnedPart(const std::vector<std::pair<u32, u32>>& pieces, u32 low, u32 high, Add add) {
  // The first piece that ends after low.
  auto it = std::lower_bound(pieces.begin(), pieces.end(), low,
                             [](const std::pair<u32, u32>& p, u32 a) { return p.second <= a; });
  for (; it != pieces.end() && it->first < high; ++it) {
    const u32 a = low > it->first ? low : it->first, b = high < it->second ? high : it->second;
    if (a < b)
      if (const int r = add(a, b)) return r;
  }
  return 0;
}

// Every this many list entries the load looks whether the user cancelled it.
constexpr u32 kEntriesBetweenPolls = 512;

// The code over which an owner's variables exist, in address order: its own
// range and what its block record took in of the bodies and blocks nested
// in it (strict DWARF 2 gives a block only its first stretch, while a body
// inlined in it lies elsewhere; an empty range gives none). Read once for
// the variables of one owner; empty for an owner without code.
struct OwnedCodeCache {
  bool valid = false;
  DwarfRange owner{};
  std::vector<std::pair<u32, u32>> pieces;
};
OwnedCodeCache LastOwnedCode;

const std::vector<std::pair<u32, u32>>& OwnedCode(const DwarfRange& owner) {
  OwnedCodeCache& c = LastOwnedCode;
  if (c.valid && c.owner.low == owner.low && c.owner.high == owner.high && c.owner.ranges == owner.ranges &&
      c.owner.block == owner.block)
    return c.pieces;
  c.valid = true;
  c.owner = owner;
  c.pieces.clear();
  if (owner.ranges != kDwarfAbsent) c.pieces = PiecesOfOwner(owner.ranges);
  else if (owner.high > owner.low) c.pieces.emplace_back(owner.low, owner.high);
  if (c.pieces.empty() && !EmptyRangeOwner(owner)) return c.pieces;  // no code: the list is taken as it stands
  if (owner.block != 0 && owner.block <= ScopeCount) {
    constexpr u32 kRecordPieces = 64;
    CodePiece taken[kRecordPieces];
    const ScopeRecord* r = ScopeAt(owner.block - 1);
    const u32 count = AddressRangePieces(r->location, r->size, taken, kRecordPieces);
    for (u32 i = 0; i < count; ++i)
      if (taken[i].low < taken[i].high) c.pieces.emplace_back(taken[i].low, taken[i].high);
  }
  SortAndJoinPieces(c.pieces);
  return c.pieces;
}

// Every entry of the variable's list: a block for its range, the variable
// in it with the place the entry gives. 0, 2 (an entry's expression runs
// past its end, or the load was cancelled) or 3.
int AddListRanges(const ListVariable& v) {
  const std::vector<u8>& loc = Dwarf2Sections.loc;
  DwarfCursor c = MakeDwarfCursor(loc.data(), static_cast<u32>(loc.size()), v.listOffset);
  u32 base = v.unitBase;
  const std::vector<std::pair<u32, u32>>& pieces = OwnedCode(v.owner);
  if (pieces.empty() && EmptyRangeOwner(v.owner)) return 0;  // no code, no place
  for (u32 entries = 1; !c.bad; ++entries) {
    if (entries % kEntriesBetweenPolls == 0 && LoaderPollCancelled()) return 2;
    const u32 begin = ReadDwarfU32(c);
    const u32 end = ReadDwarfU32(c);
    if (c.bad || (begin == 0 && end == 0)) break;
    if (begin == 0xFFFFFFFFu) {
      base = end;
      continue;
    }
    const u16 length = ReadDwarfU16(c);
    const u8* expression = TakeDwarfBytes(c, length);
    if (expression == nullptr) break;
    DwarfLocation l{};
    // GCC's entry-point record: an empty range at the function's first
    // instruction gives the place there alone, before the entries that
    // start there too (the value the call passed, as GDB reads it).
    const bool atEntry = end == begin && v.functionEntry != 0 && base + begin == v.functionEntry;
    if (end <= begin && !atEntry) continue;
    const int decoded = DecodeDwarf2Location(expression, length, &l);
    if (decoded == 2) return 2;
    if (decoded != 0) continue;  // no value over this entry's range
    // The list may go on past its owner's code (GCC's lists of an inlined
    // body's variables do): there the name belongs to the code around it.
    const u32 low = base + begin, high = atEntry ? low + 1 : base + end;
    int r = 0;
    if (!pieces.empty()) {
      r = ForEachOwnedPart(pieces, low, high,
                           [&](u32 a, u32 b) { return AddPlacedBlock(v.name, v.type, a, b, l, v.owner.block); });
    } else {
      r = AddPlacedBlock(v.name, v.type, low, high, l, v.owner.block);
    }
    if (r != 0) return r;
  }
  return 0;
}
// Declarations a load takes from abstract entries at most: a damaged file
// whose many copies each take many variables costs no more.
constexpr u32 kInheritedLimit = 1u << 18;
u32 InheritedCount = 0;

bool ByOwner(const AbstractVariable& a, const AbstractVariable& b) { return a.owner < b.owner; }

// An inlined body's block takes its function's name from the abstract
// entry (which may follow the body in the unit): 0, or 3 when the store is
// full.
int NameInlinedBody(const InlinedBody& body) {
  const char* name = DwarfNameAtOffset(body.origin);
  if (name == nullptr || *name == 0) return 0;
  const NameHandle handle = StoreName(name);
  if (handle == 0) return 3;
  ScopeAt(body.block - 1)->name = handle;
  return 0;
}

// The abstract entry's variables that the concrete scope does not name
// become its own: a static at its place over the scope's code, any other
// without a value. AbstractVariables is sorted by owner.
int InheritAbstractVariables(ConcreteScope& c) {
  u32 low = 0, high = 0;
  ScopeSpan(c.code, &low, &high);
  std::sort(c.referenced.begin(), c.referenced.end());
  AbstractVariable key{};
  key.owner = c.origin;
  const auto range = std::equal_range(AbstractVariables.begin(), AbstractVariables.end(), key, ByOwner);
  for (auto a = range.first; a != range.second && InheritedCount < kInheritedLimit; ++a) {
    if (a->name == nullptr || *a->name == 0) continue;
    if (std::binary_search(c.referenced.begin(), c.referenced.end(), a->offset)) continue;
    ++InheritedCount;
    if (AddUnplacedName(low, high, a->name, a->type, c.block) != 0) return 3;
    if (!a->isStatic) continue;
    const ScopeRecord code = *ScopeAt(c.block - 1);
    if (AddPlaceBlock(code.location, code.size, c.block) != 0) return 3;
    if (AddLoaderScope(ScopeStatic, a->address, a->type, 0, a->name) != 0) return 3;
  }
  return 0;
}


// The symbol of a function at its entry: 0, or 3 when the store is full.
int AddFunctionSymbol(const char* name, u32 entry, u32 type) {
  if (name == nullptr || *name == 0 || name == kSpecialName) return 0;
  if (ObjectKind == 1) return AddGlobalSymbol(name, entry, type) != 0 ? 3 : 0;
  SetSymbolTypeAt(type, entry, name);
  if (!SymbolStandsAt(entry) && AddChainEndingScope(ScopeStatic, entry, type, name) != 0) return 3;
  return 0;
}

// A function whose code a ".debug_ranges" list gives: its symbol at the
// first piece, one block for all the pieces, and the unit's and the
// program's code ranges widened by each. 0, or 3 when the store is full.
int AddFunctionInPieces(const DwarfDie& die, const char* name, u32 type, bool* skipChildren) {
  u32 low = 0, high = 0, entry = 0;
  CodeSpan(DwarfRange{0, 0, die.ranges, 0}, &low, &high);
  UnitHasFunctions = true;
  if (low >= high) {
    // All its pieces were dropped: nothing of it has a place.
    *skipChildren = die.children;
    UnitDroppedCode = true;
    return 0;
  }
  if (low == 0) UnitKeepsCodeAtZero = true;
  ForEachRange(die.ranges, [&](u32 a, u32) {
    entry = a;
    return 1;
  });
  NoteDwarfFunctionStart(die.offset, entry);
  if (die.originRef != kDwarfAbsent) NoteDwarfFunctionStart(die.originRef, entry);
  if (AddFunctionSymbol(name, entry, type) != 0) return 3;
  if (AddRangesBlock(die.ranges, type) != 0) return 3;
  const int r = ForEachRange(die.ranges, [&](u32 a, u32 b) {
    if (UnitHigh > UnitLow && (a < UnitLow || b > UnitHigh)) SplitUnit = true;
    if (MergeIntoUnit(UnitRecord, a, b - a) != 0) return 3;
    WidenCodeRange(a, b);
    AddDwarf2FrameBase(a, b, UnitBase, die.frameBase, SplitUnit);
    return 0;
  });
  if (r != 0) return r;
  FunctionSeen = true;
  FunctionLow = low;
  FunctionHigh = high;
  FunctionEntry = entry;
  return 0;
}
}  // namespace

const char* DwarfEntryName(const DwarfDie& die) {
  if (die.name != nullptr) return die.name;
  if (die.originRef != kDwarfAbsent) {
    if (const EntryName* entry = FindEntryName(die.originRef)) return entry->name;
    return kSpecialName;
  }
  return nullptr;
}

const char* DwarfNameAtOffset(u32 offset) {
  const EntryName* entry = FindEntryName(offset);
  return entry != nullptr && *entry->name != 0 ? entry->name : nullptr;
}

void BeginDwarfScopes() {
  UnitRecord = 0;
  InheritedCount = 0;
  EntryNames.clear();
  EntryNamesInOrder = true;
  ExternalEntries.clear();
  ListVariables.clear();
  LastOwnerPieces = OwnerPieces{};
  LastOwnedCode = OwnedCodeCache{};
  AbstractVariables.clear();
  ConcreteScopes.clear();
  InlinedBodies.clear();
}

void EndDwarfScopes() {
  std::vector<EntryName>().swap(EntryNames);
  std::unordered_set<u32>().swap(ExternalEntries);
  std::vector<ListVariable>().swap(ListVariables);
  LastOwnerPieces = OwnerPieces{};
  LastOwnedCode = OwnedCodeCache{};
  std::vector<AbstractVariable>().swap(AbstractVariables);
  std::vector<ConcreteScope>().swap(ConcreteScopes);
  std::vector<InlinedBody>().swap(InlinedBodies);
}

int BeginDwarfUnitScopes(const DwarfDie& die) {
  FunctionSeen = false;
  FunctionLow = FunctionHigh = FunctionEntry = 0;
  SplitUnit = false;
  ListVariables.clear();
  AbstractVariables.clear();
  ConcreteScopes.clear();
  InlinedBodies.clear();
  const bool hasLow = die.lowPc != kDwarfAbsent;
  const u32 low = hasLow ? die.lowPc : 0;
  const u32 high = hasLow ? HighPc(die) : 0;
  UnitBase = low;
  UnitLow = low;
  UnitHigh = high;
  UnitLineProgram = die.stmtList;
  UnitHasFunctions = UnitKeepsCodeAtZero = UnitDroppedCode = false;
  // A range from 0 waits for the unit's functions (ObjectKind 4 programs
  // keep theirs).
  UnitHighAtZero = hasLow && low == 0 && high > 0 && ObjectKind != 4 ? high : 0;
  if (die.stmtList != kDwarfAbsent) NoteDwarf2CompilationDirectory(die.stmtList, die.compDir);
  const u32 size = high > low && UnitHighAtZero == 0 ? high - low : 0;
  if (AddLoaderScope(ScopeUnit, low, 0, size, die.name ? die.name : "") != 0) return 3;
  UnitRecord = ScopeCount;
  if (hasLow && UnitHighAtZero == 0) WidenCodeRange(low, high);
  return 0;
}

int EndDwarfUnitScopes() {
  int r = CloseDwarfScopeOwner(0);
  if (UnitHighAtZero != 0) {
    if (UnitKeepsCodeAtZero || !UnitHasFunctions) {
      if (r == 0) r = MergeIntoUnit(UnitRecord, 0, UnitHighAtZero);
      WidenCodeRange(0, UnitHighAtZero);
    } else {
      UnitDroppedCode = true;
    }
  }
  if (UnitDroppedCode && !UnitKeepsCodeAtZero && UnitLineProgram != kDwarfAbsent)
    NoteDwarf2DroppedCodeAtZero(UnitLineProgram);
  std::stable_sort(AbstractVariables.begin(), AbstractVariables.end(), ByOwner);
  for (ConcreteScope& c : ConcreteScopes)
    if (r == 0) r = InheritAbstractVariables(c);
  for (const InlinedBody& body : InlinedBodies)
    if (r == 0) r = NameInlinedBody(body);
  InlinedBodies.clear();
  ConcreteScopes.clear();
  AbstractVariables.clear();
  UnitRecord = 0;
  FunctionSeen = false;
  return r;
}

int AddDwarfFunction(const DwarfDie& die, bool inlined, bool* skipChildren) {
  // GCC's names under "-XC" are the C names (the '_' the compiler puts
  // before them is in the ELF symbols only): a C name that begins with '_'
  // keeps it, a static function's as a global one's.
  const char* name = DwarfEntryName(die);
  if (ObjectKind != 1) name = StripLeadingUnderscore(name);
  // A declaration names the function other units define: by its symbol
  // where the two differ (GCC declares memcpy as "__builtin_memcpy").
  if (die.declaration && die.linkageName != nullptr && *die.linkageName != 0)
    RememberEntryName(die.offset, die.linkageName);
  else if (die.name != nullptr)
    RememberEntryName(die.offset, name);
  const u32 type = DwarfTypeIdAt(die.offset);
  if (type == 0) return 3;
  // An inlined body in several pieces: its variables live in them alone.
  if (inlined && die.lowPc == kDwarfAbsent && die.ranges != kDwarfAbsent)
    return AddRangesBlock(die.ranges, type, die.callLine);
  // A function in pieces (GCC's -freorder-blocks-and-partition puts its
  // cold code apart): it starts at its first piece, its block holds them
  // all.
  if (!inlined && die.lowPc == kDwarfAbsent && die.ranges != kDwarfAbsent)
    return AddFunctionInPieces(die, name, type, skipChildren);
  if (die.lowPc == kDwarfAbsent) return 0;
  const u32 low = die.lowPc;
  const u32 high = HighPc(die);
  if (!inlined) UnitHasFunctions = true;
  if (low == 0 && (ObjectKind == 4 || (!inlined && !ElfSymbolNamedAtZero(name)))) {
    // Code the linker dropped: its entry, its blocks and its variables'
    // places would all cover the program's first code.
    *skipChildren = die.children;
    UnitDroppedCode = true;
    return 0;
  }
  if (low == 0 && !inlined) UnitKeepsCodeAtZero = true;
  if (!inlined) {
    NoteDwarfFunctionStart(die.offset, low);
    if (die.originRef != kDwarfAbsent) NoteDwarfFunctionStart(die.originRef, low);
  }
  // An inlined body has the name of its origin; it makes no symbol.
  if (!inlined && AddFunctionSymbol(name, low, type) != 0) return 3;
  if (AddLoaderScope(ScopeBlock, low, type, high > low ? high - low : 0, nullptr, inlined ? die.callLine : 0) != 0)
    return 3;
  if (UnitHigh > UnitLow && (low < UnitLow || high > UnitHigh)) SplitUnit = true;
  if (!inlined) {
    FunctionSeen = true;
    FunctionLow = low;
    FunctionHigh = high;
    FunctionEntry = low;
  }
  // The unit's range takes in the function even where the linker placed
  // it outside the unit's own low_pc/high_pc (main in .text.startup).
  if (MergeIntoUnit(UnitRecord, low, high > low ? high - low : 0) != 0) return 3;
  WidenCodeRange(low, high);
  AddDwarf2FrameBase(low, high, UnitBase, die.frameBase, SplitUnit);
  return 0;
}

int AddDwarfBlock(const DwarfDie& die) {
  if (die.lowPc == kDwarfAbsent && die.ranges != kDwarfAbsent) return AddRangesBlock(die.ranges, 0);
  if (die.lowPc == kDwarfAbsent) return 0;
  const u32 high = HighPc(die);
  return AddLoaderScope(ScopeBlock, die.lowPc, 0, high > die.lowPc ? high - die.lowPc : 0, nullptr);
}

void MarkDwarfInlinedBody(u32 block, u32 origin) {
  if (block == 0 || block > ScopeCount) return;
  ScopeAt(block - 1)->role = ScopeRoleInlined;
  if (origin != kDwarfAbsent) InlinedBodies.push_back(InlinedBody{block, origin});
}

int CloseDwarfScopeOwner(u32 depth) {
  int r = 0;
  LastOwnedCode.valid = false;  // the owner's record has taken in its nested code since
  while (!ListVariables.empty() && ListVariables.back().depth > depth) {
    // Variables of the owner that ends (and of owners inside it, which
    // ended without any).
    std::vector<ListVariable> mine;
    while (!ListVariables.empty() && ListVariables.back().depth > depth) {
      mine.push_back(ListVariables.back());
      ListVariables.pop_back();
    }
    for (auto it = mine.rbegin(); it != mine.rend() && r == 0; ++it) r = AddListRanges(*it);
  }
  return r;
}

void NoteDwarfConcreteScope(u32 block, u32 origin, DwarfRange code, std::vector<u32> referenced) {
  ConcreteScopes.push_back(ConcreteScope{block, origin, code, std::move(referenced)});
}

u32 DwarfVariableType(const DwarfDie& die) {
  // The declaration's record carries the type of an entry that names one.
  if (die.originRef != kDwarfAbsent && die.typeRef == kDwarfAbsent) return DwarfTypeIdAt(die.originRef);
  if (die.typeRef == kDwarfAbsent) return kDwarfAbsent;
  return DwarfReferencedType(die.typeRef);
}

int AddDwarfVariable(const DwarfDie& die, u32 depth, DwarfRange owner, u32 abstractOwner, u32 parentBlock) {
  const char* name = DwarfEntryName(die);
  if (die.name != nullptr) RememberEntryName(die.offset, die.name);
  // An unnamed parameter (C2x) stays unnamed in the copies that name it as
  // their origin.
  if (die.name == nullptr && die.originRef == kDwarfAbsent) RememberEntryName(die.offset, "");
  if (die.external && die.declaration) ExternalEntries.insert(die.offset);
  const bool external =
      die.external || (die.originRef != kDwarfAbsent && ExternalEntries.count(die.originRef) != 0);
  const u32 type = DwarfVariableType(die);
  if (type == kDwarfAbsent) return 0;
  if (type == 0) return 3;
  const DwarfLocation& l = die.location;
  if (abstractOwner != kDwarfAbsent) {
    // A variable of an inlined function's abstract entry: its concrete
    // copies take it; a static has its place there alone.
    const bool isStatic = l.kind == DwarfLocationStatic && !die.locationUnusable && !external;
    AbstractVariables.push_back(AbstractVariable{abstractOwner, die.offset, name, type, isStatic, l.value});
    if (isStatic) return 0;
  }
  // A local the compiler replaced by its value (GCC -O2): the value is all
  // there is to show.
  if (l.kind == DwarfLocationNone && !die.locationUnusable && die.hasConst && depth > 1 && name != nullptr &&
      *name != 0 && name != kSpecialName) {
    u32 handle = 0;
    if (!StoreDwarfConstant(die.constBlock, static_cast<u64>(die.constValue), die.constBytes, &handle)) return 3;
    return AddLoaderScope(ScopeComputed, handle, type, 0, name) != 0 ? 3 : 0;
  }
  // A place this reader does not evaluate, or one computed from the
  // registers, at unit level has no record there (the unit's statics are
  // plain addresses).
  const bool computed = l.kind == DwarfLocationComputed || l.kind == DwarfLocationNoValue;
  if (l.kind == DwarfLocationNone || die.locationUnusable || (computed && depth <= 1)) {
    // A local without a place (the compiler dropped it) is in scope over
    // its block's code without a value.
    if (parentBlock != 0 && !die.declaration && name != nullptr && *name != 0) {
      u32 low = 0, high = 0;
      ScopeSpan(owner, &low, &high);
      if (AddUnplacedName(low, high, name, type, parentBlock) != 0) return 3;
    }
    // A file-scope variable GCC folded into its uses (its value kept) or
    // dropped: known by name, with that value or none.
    if (depth <= 1 && !die.declaration && name != nullptr && *name != 0 && name != kSpecialName) {
      const bool hasValue = l.kind == DwarfLocationNone && !die.locationUnusable && die.hasConst;
      u32 program = 0;
      if (hasValue && !StoreDwarfConstant(die.constBlock, static_cast<u64>(die.constValue), die.constBytes, &program))
        return 3;
      if (AddUnitValueStatic(name, type, program) != 0) return 3;
    }
    // A declaration (or a place this reader cannot use): its own record
    // carries the type and the name for the definitions that refer to it.
    std::vector<u8> r{0x83};
    for (int i = 0; i < 4; ++i) r.push_back(static_cast<u8>(type >> (8 * i)));
    if (name != nullptr && *name != 0) {
      const u32 handle = StoreName(name);
      if (handle == 0) return 3;
      r.push_back(0xA0);
      for (int i = 0; i < 4; ++i) r.push_back(static_cast<u8>(handle >> (8 * i)));
    }
    return StoreDwarfTypeRecord(die.offset, r.data(), static_cast<u32>(r.size()));
  }
  if (name == nullptr || *name == 0) return 0;
  if (ObjectKind == 1 && name[0] == '_' && name[1] == '_' && name[2] == 'T') return 0;
  if (l.kind == DwarfLocationStatic && external) {
    if (ObjectKind == 1) return AddGlobalSymbol(name, l.value, type) == 0 ? 0 : 3;
    SetSymbolTypeAt(type, l.value, name);
    return 0;
  }
  if (l.kind == DwarfLocationList) {
    const u32 base = depth > 1 ? Dwarf2ListBase(l.value, UnitBase, FunctionLow, FunctionHigh, SplitUnit) : UnitBase;
    ListVariables.push_back(ListVariable{depth, name, type, l.value, base, owner, depth > 1 ? FunctionEntry : 0});
    if (depth > 1) {
      // Over its owner's code the name is in scope even where the list
      // gives it no place.
      u32 low = 0, high = 0;
      ScopeSpan(owner, &low, &high);
      if (AddUnplacedName(low, high, name, type, owner.block) != 0) return 3;
    }
    return 0;
  }
  if (depth <= 1 && FunctionSeen && EndFunctionChain(l.value, type, name) != 0) return 3;
  return AddPlacedVariable(name, type, l);
}
