// Scope records in pages, the unit and block chains that the searches
// follow, address range lists and the local and static variable lookups.
#include "debuginfo/store/scope_records.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "core/target/memory_map.h"
#include "debuginfo/store/function_parameters.h"
#include "debuginfo/store/global_symbols.h"
#include "debuginfo/store/local_search_seams.h"
#include "debuginfo/store/page_memory.h"
#include "debuginfo/store/scope_levels.h"
#include "debuginfo/store/string_pool.h"
#include "debuginfo/store/type_table.h"

// Stores scope records (units, blocks and their variables) in pages and answers which scopes and
// variables belong to a code address. AddScopeRecord takes the records in order and links units to
// units and blocks to blocks; a block's variables follow it directly. FindInnermostScope walks
// those links forward and leaves its findings in globals, from which EnclosingScope steps outward.
// FindLocalByName searches the levels around an address and, at a function's first instruction,
// works out where the call left the parameters. ResetScopeRecords must run before the first record
// is added, since it creates the page directory.
u32 ScopeCount = 0;
u16 ScopePageCount = 0;
u32 LastUnitRecord = 0;
u32 LastBlockRecord = 0;
// The first block on the chain that held the address of the last block search, 1-based, 0 when
// none did. EnclosingScope starts from it and tests RememberedScopeAddress, so a new block search
// changes what EnclosingScope answers.
u16 FirstBlockFound = 0;
u32 RememberedScopeAddress = 0;
// Same form as a record's location and size: when the start is 0xFFFFFFFF, the size is the pool
// handle of a range list.
u32 LastScopeRangeStart = 0;
u32 LastScopeRangeSize = 0;
// Has meaning after a local search only while ParameterPlaced is true. It is then a register
// number, a stack address or one of the markers kSplitArgumentPlace and kUnknownArgumentPlace.
u32 ParameterLocation = 0;
bool ParameterPlaced = false;
u32 ParameterSplitRegister = 0;
u32 ParameterSplitStack = 0;
u32 CodeRangeBase = 0;
u32 CodeRangeSize = 0;
// While this is non-zero FindScopeContaining finds nothing, so the unit, block and static searches
// built on it come back empty.
i16 DebugInfoOverflow = 0;

namespace {
ScopeRecord** ScopePages = nullptr;
u32 ScopePagesAllocated = 0;

// A range list entry: a 12-byte reservation in the pool, which keeps no
// alignment (packed: every access is a byte-safe one).
struct [[gnu::packed]] RangeEntry {
  u32 start;
  // Exclusive: an entry from 0x8000 to 0x8020 holds 0x801F but not 0x8020.
  u32 end;
  // Pool handle of the next entry, 0 at the end of the list.
  u32 next;
};
// Bounds every walk of a range list (a damaged chain ends).
constexpr u32 kRangeWalkLimit = 1u << 20;

// Pool entries are not aligned: entries are copied in and out.
bool LoadRange(u32 handle, RangeEntry* e) {
  const u8* p = PoolPtr(handle);
  if (p == nullptr) return false;
  std::memcpy(e, p, sizeof *e);
  return true;
}
// The handle must come from NewRange or from a LoadRange that succeeded, because the pointer is
// used unchecked.
void StoreRange(u32 handle, const RangeEntry& e) { std::memcpy(PoolPtr(handle), &e, sizeof e); }

u32 NewRange(u32 start, u32 end) {
  const u32 handle = PoolAdd(sizeof(RangeEntry), nullptr);
  if (handle == 0) return 0;
  StoreRange(handle, {start, end, 0});
  return handle;
}

// Relies on the order of the kinds: those from ScopeStatic to ScopeComputed must stay contiguous
// and hold nothing but variables.
bool IsVariable(i16 kind) { return kind >= ScopeStatic && kind <= ScopeComputed; }

void RecordName(const ScopeRecord* r, char* buffer, u32 size) {
  NameText(r->name, buffer, size);
  ResolveSpecialName(buffer, size, r->type);
}

// The next record of a unit's function and block chain, 0 none.
u32 NextInChain(u32 index, const ScopeRecord* r) {
  // A link that does not lead forward counts as the end, so a walk over damaged records still
  // terminates.
  if (r->link == 0 || r->link <= index) return 0;
  return r->link;
}
}  // namespace

// Takes a 0-based index and checks no bounds, while most searches hand out 1-based numbers, hence
// the many "- 1" at the calls. A page is not moved when records are added, so a record's address
// holds until the reset.
ScopeRecord* ScopeAt(u32 index) { return &ScopePages[index / ScopesPerPage][index % ScopesPerPage]; }

namespace {
struct UnplacedName {
  NameHandle name;
  u32 type;
  u32 position;  // ScopeCount when it was declared
  u32 owner;     // the declaring block, 1-based
};
std::vector<UnplacedName> UnplacedNames;
// Sorted by owner (stably: each owner's names in the order declared) before
// the first search by owner after an addition.
bool UnplacedNamesByOwner = true;

void SortUnplacedNames() {
  if (UnplacedNamesByOwner) return;
  std::stable_sort(UnplacedNames.begin(), UnplacedNames.end(),
                   [](const UnplacedName& a, const UnplacedName& b) { return a.owner < b.owner; });
  UnplacedNamesByOwner = true;
}
}  // namespace

u32 UnplacedLocalType = 0;

int AddUnplacedName(u32 low, u32 high, const char* name, u32 type, u32 owner) {
  if (low >= high || name == nullptr || *name == 0) return 0;
  const NameHandle handle = StoreName(name);
  if (handle == 0) return 3;
  // Owners that arrive in ascending order keep the vector sorted without work. A smaller owner
  // than the last one clears the flag, and the next UnplacedNamesOf sorts.
  if (!UnplacedNames.empty() && owner < UnplacedNames.back().owner) UnplacedNamesByOwner = false;
  UnplacedNames.push_back(UnplacedName{handle, type, ScopeCount, owner});
  return 0;
}

// Returns the end of the owner's names and puts their start in *first; both are equal when it has
// none. The indexes are good until a name is added, since a later sort may move the entries.
u32 UnplacedNamesOf(u32 owner, u32* first) {
  SortUnplacedNames();
  const auto range = std::equal_range(UnplacedNames.begin(), UnplacedNames.end(), UnplacedName{0, 0, 0, owner},
                                      [](const UnplacedName& a, const UnplacedName& b) { return a.owner < b.owner; });
  *first = static_cast<u32>(range.first - UnplacedNames.begin());
  return static_cast<u32>(range.second - UnplacedNames.begin());
}

void UnplacedNameAt(u32 index, char* name, u32 size, u32* type, u32* position) {
  const UnplacedName& u = UnplacedNames[index];
  NameText(u.name, name, size);
  ResolveSpecialName(name, size, u.type);
  *type = u.type;
  *position = u.position;
}

namespace {
// KeepOwnCode's notes: each widened block's (1-based) own pieces.
std::unordered_map<u32, std::vector<CodePiece>> OwnCode;
}  // namespace

void KeepOwnCode(u32 block) {
  // A block already noted is left alone, so a second call after its range has grown cannot replace
  // the pieces taken first. The call therefore has to come before the block is widened.
  if (block == 0 || block > ScopeCount || OwnCode.count(block) != 0) return;
  constexpr u32 kPieces = 64;
  CodePiece pieces[kPieces];
  const ScopeRecord* r = ScopeAt(block - 1);
  const u32 count = AddressRangePieces(r->location, r->size, pieces, kPieces);
  OwnCode[block].assign(pieces, pieces + count);
}

bool OwnCodeHolds(u32 block, u32 address) {
  if (block == 0 || block > ScopeCount) return false;
  const auto it = OwnCode.find(block);
  // A block without a note was not widened, so its recorded range is its own code.
  if (it == OwnCode.end()) {
    const ScopeRecord* r = ScopeAt(block - 1);
    return InAddressRange(address, r->location, r->size) != 0;
  }
  for (const CodePiece& p : it->second)
    if (address >= p.low && address < p.high) return true;
  return false;
}

void ResetScopeRecords() {
  OwnCode.clear();
  std::vector<UnplacedName>().swap(UnplacedNames);
  UnplacedNamesByOwner = true;
  ScopeCount = 0;
  // The page directory is used again from its start: AddScopeRecord overwrites the old page
  // pointers as it asks for new pages. The directory itself is replaced only when the page limit
  // has changed.
  ScopePageCount = 0;
  LastUnitRecord = 0;
  LastBlockRecord = 0;
  FirstBlockFound = 0;
  if (ScopePagesAllocated != ScopePageLimit()) {
    delete[] ScopePages;
    ScopePagesAllocated = ScopePageLimit();
    ScopePages = new ScopeRecord*[ScopePagesAllocated]();
  }
}

// Returns 0 when the record is stored and 1 when the directory is absent or full or no page can be
// had; in those cases ScopeCount and the links stay as they were.
int AddScopeRecord(const ScopeRecord* record) {
  if (ScopePages == nullptr) return 1;
  if (ScopeCount / ScopesPerPage >= ScopePageCount) {
    if (ScopePageCount >= ScopePagesAllocated) return 1;
    u8* page = AllocPage();
    if (page == nullptr) return 1;
    ScopePages[ScopePageCount++] = reinterpret_cast<ScopeRecord*>(page);
  }
  const u32 index = ScopeCount++;
  *ScopeAt(index) = *record;
  if (record->kind == ScopeUnit) {
    // Unit links are 1-based, block links below are 0-based. With a unit at record 0, blocks at 1
    // and 3 and the next unit at 5, record 1 gets link 3 and record 0 gets link 6. Code that
    // follows links must keep the two apart.
    if (LastUnitRecord) ScopeAt(LastUnitRecord - 1)->link = index + 1;
    LastUnitRecord = index + 1;
    // Starts a new block chain for the new unit, so that following block links never leads into
    // another unit.
    LastBlockRecord = 0;
  } else if (record->kind == ScopeBlock) {
    if (LastBlockRecord) ScopeAt(LastBlockRecord - 1)->link = index;
    LastBlockRecord = index + 1;
  }
  return 0;
}

int AddScope(i16 kind, u32 type, u32 location, const char* name) {
  // A nameless variable is dropped and reported as success; 1 means that the name or the record
  // could not be stored.
  if (name == nullptr || name[0] == 0) return 0;
  ScopeRecord r{};
  r.kind = kind;
  r.type = type;
  r.location = location;
  r.name = StoreName(name);
  if (r.name == 0) return 1;
  return AddScopeRecord(&r);
}

// Start is a 0-based index and the result is 1-based. The walk goes on after a match and keeps the
// last one: an inner block comes later on the chain than the one around it, so the last match is
// the innermost and FirstBlockFound the outermost.
u32 FindScopeContaining(u32 start, i16 kind, u32 address) {
  if (kind == ScopeBlock) FirstBlockFound = 0;
  if (ScopeCount == 0 || DebugInfoOverflow) return 0;
  u32 result = 0;
  u32 i = start;
  while (i < ScopeCount) {
    const ScopeRecord* r = ScopeAt(i);
    if (r->kind == kind) {
      if (InAddressRange(address, r->location, r->size)) {
        LastScopeRangeStart = r->location;
        LastScopeRangeSize = r->size;
        result = i + 1;
        if (kind == ScopeBlock && FirstBlockFound == 0) {
          FirstBlockFound = static_cast<u16>(i + 1);
          RememberedScopeAddress = address;
        }
      }
      if (r->link == 0) break;
      const u32 next = kind == ScopeUnit ? r->link - 1 : r->link;
      if (next <= i) break;  // links only lead forward
      i = next;
      continue;
    }
    // Before the first match of the kind, a block search steps record by record over whatever
    // precedes the first block. It must not pass the next unit, and a unit search has to start on
    // a unit.
    if (kind == ScopeUnit || r->kind == ScopeUnit) break;
    ++i;
  }
  return result;
}

// Goes back along the chain from the given block: it finds the member that links to it and returns
// that member if it holds RememberedScopeAddress, otherwise repeats from there. With blocks 2, 4
// and 6 on the chain, where 4 is a closed sibling of 6, the call for 6 passes over 4 and returns
// 2. It needs the state of the block search that yielded the block.
u32 EnclosingScope(u32 block) {
  if (FirstBlockFound == 0 || block == FirstBlockFound) return 0;
  for (u32 guard = 0; guard < ScopeCount; ++guard) {
    // The chain member whose link names the block.
    u32 c = FirstBlockFound;
    while (c != 0 && c <= ScopeCount && ScopeAt(c - 1)->link != block - 1) {
      const u32 next = NextInChain(c - 1, ScopeAt(c - 1));
      c = next ? next + 1 : 0;
    }
    if (c == 0 || c > ScopeCount) return 0;
    const ScopeRecord* r = ScopeAt(c - 1);
    if (InAddressRange(RememberedScopeAddress, r->location, r->size)) {
      LastScopeRangeStart = r->location;
      LastScopeRangeSize = r->size;
      return c;
    }
    if (c == FirstBlockFound) return 0;
    block = c;
  }
  return 0;
}

u32 LastInnermostAddress = 0;

u32 FindInnermostScope(u32 address) {
  // Set before the tests, so it names the address asked for even when no scope holds it;
  // FindLocalByName collects its levels there.
  LastInnermostAddress = address;
  if (!InAddressRange(address, CodeRangeBase, CodeRangeSize)) return 0;
  const u32 unit = FindScopeContaining(0, ScopeUnit, address);
  if (unit == 0) return 0;
  // A 1-based unit number is also the 0-based index of the record after the unit; the same trick
  // starts the walks over a block's variables.
  u32 i = unit;
  while (i < ScopeCount && ScopeAt(i)->kind == ScopeStatic) ++i;
  return FindScopeContaining(i, ScopeBlock, address);
}

// Without bit 0x80, mode is a register number and the variable in that register is wanted. Mode
// 0x81 looks for a static at the address value, 0x80 for a frame variable at that offset. An exact
// match ends the search; otherwise the nearest one below wins, less than 0xFFFF away. For statics
// at 0x8000 and 0x800C, the value 0x8010 gives the second. On a tie the inner block keeps its
// claim.
u32 FindScopeSymbol(u32 address, u32 value, int mode) {
  u32 best = 0;
  u32 bestDistance = 0xFFFF;
  for (u32 block = FindInnermostScope(address); block != 0; block = EnclosingScope(block)) {
    for (u32 i = block; i < ScopeCount; ++i) {
      const ScopeRecord* r = ScopeAt(i);
      if (r->kind == ScopePieces || r->kind == ScopeComputed)
        continue;  // no one place of its own
      if (r->kind < ScopeStatic || r->kind > ScopeRegister) break;
      if (!(mode & 0x80)) {
        if (r->kind == ScopeRegister && r->location == static_cast<u32>(mode)) return i + 1;
        continue;
      }
      if (mode == 0x81 && r->kind == ScopeStatic) {
        if (r->location == value) return i + 1;
        if (value > r->location && value - r->location < bestDistance) {
          bestDistance = value - r->location;
          best = i + 1;
        }
      } else if (mode == 0x80 && r->kind == ScopeFrame) {
        const i32 offset = static_cast<i32>(r->location);
        const i32 wanted = static_cast<i32>(value);
        if (wanted == offset) return i + 1;
        if (wanted > offset && static_cast<u32>(wanted - offset) < bestDistance) {
          bestDistance = static_cast<u32>(wanted - offset);
          best = i + 1;
        }
      }
    }
  }
  return best;
}

const char* LocalSymbolText(u32 address, u32 value, int mode) {
  const u32 found = FindScopeSymbol(address, value, mode);
  if (found == 0) return nullptr;
  const ScopeRecord* r = ScopeAt(found - 1);
  char name[256];
  RecordName(r, name, sizeof name);
  // A register variable matches only as a whole, so there is no distance to show; for the others
  // it is how far the value lies past the variable's start.
  const u32 offset = r->kind == ScopeRegister ? 0 : value - r->location;
  return FormatSymbolName(name, offset, 0, address);
}

void ResolveSpecialName(char* name, u32 size, u32 type) {
  if (std::strcmp(name, "%%S") != 0) return;
  u8* prefix = TypeRecordPtr(type);
  if (prefix == nullptr) return;
  u32 length = 0;
  const u8* data = PoolEntry(prefix, &length);
  // Ten bytes are needed because the name handle fills bytes 6 to 9. It is copied out, as it is
  // not aligned there. When a test fails the name stays as it was.
  if (length < 10 || data[0] != 0x83 || data[5] != 0xA0) return;
  u32 handle;
  std::memcpy(&handle, data + 6, 4);
  NameText(handle, name, size);
}

namespace {
// The unit-level statics after the unit (1-based); visit returns true to
// end the walk. Returns the index it ended on, or 0.
template <class Visit>
u32 WalkStaticsOfUnit(u32 unit, Visit visit) {
  u32 i = unit;
  while (i < ScopeCount) {
    const ScopeRecord* r = ScopeAt(i);
    if (r->kind == ScopeChainEnd) {
      ++i;
    } else if (r->kind == ScopeBlock) {
      // The link jumps from block to block, which keeps the statics declared inside functions out
      // of the walk. A block without a forward link ends it.
      const u32 next = NextInChain(i, r);
      if (next == 0) return 0;
      i = next;
    } else if (r->kind == ScopeStatic) {
      if (visit(i, r)) return i;
      ++i;
    } else {
      return 0;
    }
  }
  return 0;
}

// The same after the unit that holds the address.
template <class Visit>
u32 WalkUnitStatics(u32 address, Visit visit) {
  const u32 unit = FindScopeContaining(0, ScopeUnit, address);
  return unit == 0 ? 0 : WalkStaticsOfUnit(unit, visit);
}

bool IsStaticNamed(const ScopeRecord* r, const char* name) {
  char text[256];
  RecordName(r, text, sizeof text);
  return std::strcmp(text, name) == 0;
}
}  // namespace

// Returns a 0-based record, unlike FindScopeSymbol. Zero can mean none because the walk starts
// behind a unit, so no static it visits is record 0.
u32 FindNearestStatic(u32 address, u32 value) {
  u32 best = 0, bestDistance = 0xFFFF;
  const u32 exact = WalkUnitStatics(address, [&](u32 i, const ScopeRecord* r) {
    if (r->location == value) return true;
    if (value > r->location && value - r->location < bestDistance) {
      bestDistance = value - r->location;
      best = i;
    }
    return false;
  });
  return exact ? exact : best;
}

u32 FindStaticByName(const char* name, u32 address) {
  return WalkUnitStatics(address, [&](u32, const ScopeRecord* r) { return IsStaticNamed(r, name); });
}

u32 FindStaticInAnyUnit(const char* name, u32 address) {
  // The address's own unit comes first, so its static wins over one of the same name elsewhere;
  // the loop below then leaves that unit out.
  if (const u32 own = FindStaticByName(name, address)) return own;
  if (DebugInfoOverflow) return 0;
  const u32 own = FindScopeContaining(0, ScopeUnit, address);
  // Units are chained by their records' links (1-based), from record 0 on.
  u32 unit = ScopeCount != 0 && ScopeAt(0)->kind == ScopeUnit ? 1 : 0;
  for (u32 guard = 0; unit != 0 && unit <= ScopeCount && guard < ScopeCount; ++guard) {
    if (unit != own) {
      const u32 found = WalkStaticsOfUnit(unit, [&](u32, const ScopeRecord* r) { return IsStaticNamed(r, name); });
      if (found) return found;
    }
    const u32 next = ScopeAt(unit - 1)->link;
    if (next <= unit) break;  // links only lead forward
    unit = next;
  }
  return 0;
}

namespace {
constexpr u32 kFirstArgumentRegister = 6;
constexpr u32 kArgumentRegisters = 4;

// GCC's place of an argument of the size: its words from the next one on.
u32 NextWordsPlace(ArgumentPlaces* places, u32 size) {
  // Sizes round up to words, and the registers are 6 to 9. An 8-byte argument with two registers
  // taken gets 8 and 9. With three taken it is split: register 9 has the first word and the stack
  // the second, so the stack moves on by 4. Next then passes 4, and later arguments go to the
  // stack.
  const u32 words = (size + 3) / 4;
  if (places->placed++ >= places->stackFrom && places->next < kArgumentRegisters) places->next = kArgumentRegisters;
  if (words == 0) {  // an empty argument ends the registers' use
    places->next = kArgumentRegisters;
    return places->stack;
  }
  u32 place;
  if (places->next >= kArgumentRegisters) {
    place = places->stack;
    places->stack += 4 * words;
  } else if (places->next + words <= kArgumentRegisters) {
    place = kFirstArgumentRegister + places->next;
  } else {
    place = kSplitArgumentPlace;
    places->splitRegister = kFirstArgumentRegister + places->next;
    places->splitStack = places->stack;
    places->stack += 4 * (places->next + words - kArgumentRegisters);
  }
  places->next += words;
  return place;
}
}  // namespace

void StartArgumentPlaces(ArgumentPlaces* places, u32 block, u32 declared) {
  *places = ArgumentPlaces{};
  places->stack = FrameBase;
  // With variable arguments the last declared one goes to the stack as well: for three declared,
  // stackFrom is 2, so the first two may still take registers.
  if (declared != 0 && FunctionTakesVariableArguments(block)) places->stackFrom = declared - 1;
  if ((TypeRecordStyle & 1) == 0 || block == 0 || block > ScopeCount) return;
  // A result returned in memory uses up the first argument register, so the first declared
  // argument starts at register 7.
  if (ScopeResultInMemory(ScopeAt(block - 1)->type)) places->next = 1;
  if (!FunctionParametersOf(block, &places->parameter, &places->parameterEnd))
    places->parameter = places->parameterEnd = 0;
}

// Call it once for each named parameter in order, wanted or not, because each call moves the
// register and stack positions on.
u32 NextArgumentPlace(ArgumentPlaces* places, u32 size) {
  if (TypeRecordStyle & 1) {
    // The unnamed parameters before it take their words first.
    for (; places->parameter < places->parameterEnd && FunctionParameterAt(places->parameter).name == 0;
         ++places->parameter)
      NextWordsPlace(places, ScopeTypeSize(FunctionParameterAt(places->parameter).type));
    if (places->parameter < places->parameterEnd) ++places->parameter;
    return NextWordsPlace(places, size);
  }
  u32 place;
  if (places->placed++ >= places->stackFrom) {
    place = places->stack;
    places->stack += size > 4 ? size : 4;
    places->next = kArgumentRegisters;
    return place;
  }
  // Here a large argument goes to the stack yet still uses up a register's turn. Sizes 4, 8 and 4
  // give register 6, the stack and register 8, where NextWordsPlace would give registers 6, 7 and
  // 9.
  if (size > 4) {
    place = places->stack;
    places->stack += size;
  } else if (places->next < kArgumentRegisters) {
    place = kFirstArgumentRegister + places->next;
  } else {
    place = places->stack;
    places->stack += 4;
  }
  ++places->next;
  return place;
}

bool IsArgumentRegister(u32 place) {
  return place >= kFirstArgumentRegister && place < kFirstArgumentRegister + kArgumentRegisters;
}

EntryPlace ParameterPlaceAtEntry(u32 block, const ScopeRecord* r, bool homesAwait) {
  if (homesAwait) return EntryPlaceCall;
  // Only a function's own block (it carries the function's type) holds its
  // parameters.
  if ((TypeRecordStyle & 1) == 0 || block == 0 || block > ScopeCount || ScopeAt(block - 1)->type == 0)
    return EntryPlaceOwn;
  // A place below the frame base, with no other base register, is a home that is not filled yet at
  // entry, so it goes on to the test below. Any other place of a record is taken as it stands. No
  // record at all also goes on.
  if (r != nullptr && (r->kind != ScopeFrame || r->baseRegister != 0 || static_cast<i32>(r->location) >= 0))
    return EntryPlaceOwn;
  return FunctionCopiesAbstractEntry(block) ? EntryPlaceNone : EntryPlaceCall;
}

// Returns the 0-based index just past the block's parameter records. Names without a place count
// too, though they have no record: for three parameters, one unnamed, and one such name declared
// before the first record, a single variable record completes the count and the result is block +
// 1.
u32 ParameterRecordsEnd(u32 block, u32 end, u32 parameters) {
  const u32 unnamed = UnnamedFunctionParameters(block);
  parameters = parameters > unnamed ? parameters - unnamed : 0;
  u32 first = 0;
  const u32 last = UnplacedNamesOf(block, &first);
  u32 declared = first, counted = 0;
  for (u32 i = block; i < end; ++i) {
    // the names of location lists declared before this record come first
    for (; declared < last && counted < parameters && UnplacedNames[declared].position <= i; ++declared) ++counted;
    if (counted >= parameters) return i;
    const ScopeRecord* r = ScopeAt(i);
    if (r->kind == ScopeUnit || r->kind == ScopeChainEnd) return i;
    if (IsVariable(r->kind)) ++counted;
  }
  return end;
}

bool ParametersAwaitPrologue(u32 block, u32 end) {
  if ((TypeRecordStyle & 1) == 0) return true;
  // Only a function's own block (it carries the function's type) holds its
  // parameters in order; a block of a location list's range holds one
  // variable at the place the list gives there.
  if (block == 0 || ScopeAt(block - 1)->type == 0) return false;
  if (end > ScopeCount) end = ScopeCount;
  // A home below the frame base is one the prologue fills (GCC -O0); an
  // offset at or above it is where the call left the argument.
  bool homes = false;
  for (u32 i = block; i < end; ++i) {
    const ScopeRecord* r = ScopeAt(i);
    if (r->kind == ScopeUnit || r->kind == ScopeChainEnd) break;
    // One variable outside the frame is enough to say no: the records then do not describe homes
    // that wait for the prologue.
    if (IsVariable(r->kind) && r->kind != ScopeFrame) return false;
    if (r->kind == ScopeFrame && static_cast<i32>(r->location) < 0) homes = true;
  }
  return homes;
}

bool LocalSearchInBody = false;
u32 LocalFoundOwner = 0;
u32 LookupLineAddress = 0;

namespace {
// At the first instruction, the function's (1-based block) declared
// parameter of the name, when it has a record of its own whose place does
// not hold the call's value yet: its record (0-based), placed where the
// call left it (ParameterPlaced); 0 for any other. One that no place holds
// there (a location list without an entry) but the call's is placed so
// too, *unplaced its type.
u32 PlaceListedParameter(const ScopeLevels& levels, u32 block, const char* wanted, bool homesAwait, u32* unplaced) {
  *unplaced = 0;
  u32 first = 0, end = 0;
  if (!FunctionParametersOf(block, &first, &end)) return 0;
  ArgumentPlaces places;
  StartArgumentPlaces(&places, block, end - first);
  for (u32 i = first; i < end; ++i) {
    const FunctionParameter& p = FunctionParameterAt(i);
    if (p.name == 0) continue;  // placed before the next named one
    // Must run before the name is compared, so that the parameters in front of the wanted one take
    // their registers and stack words.
    const u32 location = NextArgumentPlace(&places, ScopeTypeSize(p.type));
    char name[256];
    NameText(p.name, name, sizeof name);
    ResolveSpecialName(name, sizeof name, p.type);
    if (std::strcmp(name, wanted) != 0) continue;
    if (p.record > ScopeCount) return 0;
    if (p.record == 0) {
      // FindPlacedVariable writes its range to these globals. This is only a probe, and when it
      // finds a place the caller's own search reports it with the right range.
      const u32 keptStart = LastScopeRangeStart, keptSize = LastScopeRangeSize;
      const u32 placed = FindPlacedVariable(levels, block, wanted);
      LastScopeRangeStart = keptStart;
      LastScopeRangeSize = keptSize;
      if (placed != 0) return 0;
    }
    const EntryPlace use = ParameterPlaceAtEntry(block, p.record != 0 ? ScopeAt(p.record - 1) : nullptr, homesAwait);
    if (use == EntryPlaceOwn) return 0;
    ParameterPlaced = true;
    ParameterLocation = use == EntryPlaceNone ? kUnknownArgumentPlace : location;
    ParameterSplitRegister = places.splitRegister;
    ParameterSplitStack = places.splitStack;
    if (p.record == 0) {
      *unplaced = p.type;
      return 0;
    }
    return p.record - 1;
  }
  return 0;
}

// Whether the search takes the level's group.
bool SearchesGroup(const ScopeLevels& levels, u32 level, LocalScopeGroups groups, u32 ownerGroup) {
  const u32 group = levels.groups[level];
  switch (groups) {
    case LocalScopesOwn: return group == 0;
    case LocalScopesAround: return group != 0;
    // When no function of that name is around the address, ownerGroup equals the group count and
    // no level matches.
    case LocalScopesOwner: return group == ownerGroup;
    default: return true;
  }
}

// The groups inside the innermost one whose owner (inlined body, or the
// function) holds the line's code go; without one that holds it (the line
// is not this function's) all stay.
void KeepGroupsHoldingLine(ScopeLevels* levels, u32 line) {
  u32 first = levels->groupCount;
  for (u32 group = 0; group < levels->groupCount && first == levels->groupCount; ++group) {
    const u32 level = GroupOwnerLevel(*levels, group);
    if (level >= levels->count) continue;
    const ScopeRecord* r = ScopeAt(levels->blocks[level] - 1);
    if (InAddressRange(line, r->location, r->size)) first = group;
  }
  if (first == 0 || first == levels->groupCount) return;
  u32 kept = 0;
  for (u32 k = 0; k < levels->count; ++k) {
    if (levels->groups[k] < first) continue;
    levels->blocks[kept] = levels->blocks[k];
    // Renumbers what is left so that the line's own group becomes 0, which is what LocalScopesOwn
    // selects. If group 1 of three holds the line, group 0 is dropped and groups 1 and 2 become 0
    // and 1.
    levels->groups[kept] = static_cast<u8>(levels->groups[k] - first);
    ++kept;
  }
  levels->count = kept;
  levels->groupCount -= first;
}
}  // namespace

// Returns a 0-based record, 0 for none. A zero result has two meanings: with UnplacedLocalType
// set, the name is in scope but has no place here; without it, no searched scope declares the
// name. LocalFoundOwner then tells the two apart as well, since it is cleared only in the second
// case.
u32 FindLocalByName(const char* name, u32 address, LocalScopeGroups groups, const char* owner) {
  LocalSearchInBody = false;
  LocalFoundOwner = 0;
  char wanted[256];
  u32 n = 0;
  for (; name[n] && n + 1 < sizeof wanted; ++n) wanted[n] = name[n];
  wanted[n] = 0;
  UnplacedLocalType = 0;
  const i16 savedFault = MemoryFault;
  const u32 start = UnwindToAddress(address);
  // Unwinding may read target memory; restoring the flag keeps a fault met there from showing up
  // as the caller's.
  MemoryFault = savedFault;
  if (start == 0 || start > ScopeCount) return 0;
  ParameterPlaced = false;
  const bool atFirstInstruction = (FrameFlags & 1) != 0;
  FrameFlags &= 1;
  // Each scope from the innermost out: the first that declares the name
  // answers, also when it gives the name no place here.
  ScopeLevels levels;
  if (!CollectScopeLevels(LastInnermostAddress, &levels)) return 0;
  // A search by owner is exempt, since the groups dropped here could include the one it names.
  if (LookupLineAddress != 0 && groups != LocalScopesOwner) KeepGroupsHoldingLine(&levels, LookupLineAddress);
  LocalSearchInBody = levels.groupCount > 1;
  const u32 ownerGroup = groups == LocalScopesOwner && owner != nullptr ? FindGroupByOwner(levels, owner) : 0;
  for (u32 level = 0; level < levels.count; ++level) {
    if (!SearchesGroup(levels, level, groups, ownerGroup)) continue;
    const u32 block = levels.blocks[level];
    LocalFoundOwner = levels.blocks[GroupOwnerLevel(levels, levels.groups[level])];
    const ScopeRecord* blockRecord = ScopeAt(block - 1);
    // The block's own records run up to the next block of the chain (its
    // link, which may follow at once: then it has none).
    u32 end = blockRecord->link >= block ? blockRecord->link : ScopeCount;
    if (end > ScopeCount) end = ScopeCount;
    // At the first instruction the parameters (the function's first
    // records) are where the call left them; its other variables, static
    // ones among them, are found as anywhere in the function.
    const u32 parameterEnd = atFirstInstruction ? ParameterRecordsEnd(block, end, FrameSize) : block;
    const bool frameNotBuilt = atFirstInstruction && ParametersAwaitPrologue(block, parameterEnd);
    // A function with a list of its declared parameters places them by it.
    u32 listFirst = 0, listEnd = 0;
    const bool listed = atFirstInstruction && FunctionParametersOf(block, &listFirst, &listEnd);
    if (listed) {
      u32 unplaced = 0;
      const u32 parameter = PlaceListedParameter(levels, block, wanted, frameNotBuilt, &unplaced);
      if (parameter != 0 || unplaced != 0) {
        UnplacedLocalType = unplaced;
        SetLastScopeRange(block);
        return parameter;
      }
    }
    ArgumentPlaces places;
    StartArgumentPlaces(&places, block, FrameSize);
    u32 found = 0;
    for (u32 i = block; i < end; ++i) {
      const ScopeRecord* r = ScopeAt(i);
      if (r->kind == ScopeUnit || r->kind == ScopeChainEnd) break;
      if (!IsVariable(r->kind)) continue;
      char text[256];
      RecordName(r, text, sizeof text);
      if (frameNotBuilt && !listed && i < parameterEnd) {
        const u32 location = NextArgumentPlace(&places, ScopeTypeSize(r->type));
        if (std::strcmp(text, wanted) == 0) {
          ParameterLocation = location;
          ParameterPlaced = true;
          SetLastScopeRange(block);
          return i;
        }
      } else if (std::strcmp(text, wanted) == 0) {
        // The loop goes on after a match, so of two records with the same name in one block the
        // later one counts.
        found = i;
      }
    }
    if (found) {
      SetLastScopeRange(block);
      return found;
    }
    // Records of the block come before the variables placed for it by location lists, and names
    // without a place come last. Whichever answers, the search stops at this level, so an inner
    // name hides the outer ones.
    if (const u32 placed = FindPlacedVariable(levels, block, wanted)) return placed;
    u32 type = 0;
    if (DeclaresUnplacedName(block, wanted, &type)) {
      UnplacedLocalType = type;
      SetLastScopeRange(block);
      return 0;
    }
  }
  LocalFoundOwner = 0;
  return 0;
}

int LookupLocalValue(const char* name, u32* value, u32 address, LocalScopeGroups groups) {
  u32 index = FindLocalByName(name, address, groups);
  // Stops here so that a static of the same name does not answer for the local that hides it.
  if (index == 0 && UnplacedLocalType != 0) return 0;  // in scope, without a place here
  if (index == 0 && groups != LocalScopesAround) index = FindStaticByName(name, address);
  if (index == 0) return 0;
  const ScopeRecord* r = ScopeAt(index);
  switch (r->kind) {
    case ScopeRegister:
    case ScopePieces:  // a value without a place
    case ScopeComputed:
      return 0;
    // The offset is signed but kept as unsigned, so the sum wraps as intended: base 0x1000 with
    // location 0xFFFFFFF8 gives 0xFF8.
    case ScopeFrame:
      *value = FrameBase + r->location;
      return 1;
    case ScopeParameter:
      *value = ParameterLocation;
      return 1;
    default:
      *value = r->location;
      return 1;
  }
}

int InAddressRange(u32 address, u32 base, u32 size) {
  // Subtracting first avoids an overflow of base + size. For base 0xFFFFFF00 and size 0x100 the
  // sum would be 0, while address 0xFFFFFF80 still gives 0x80, which is below the size.
  if (base != 0xFFFFFFFFu) return address >= base && address - base < size;
  u32 handle = size;
  for (u32 guard = 0; handle != 0 && guard < kRangeWalkLimit; ++guard) {
    RangeEntry e;
    if (!LoadRange(handle, &e)) return 0;
    if (address >= e.start && address < e.end) return 1;
    handle = e.next;
  }
  return 0;
}

u32 AddressRangePieces(u32 base, u32 size, CodePiece* pieces, u32 capacity) {
  if (base != 0xFFFFFFFFu) {
    if (size == 0 || capacity == 0) return 0;
    pieces[0] = {base, base + size};
    return 1;
  }
  u32 count = 0;
  for (u32 handle = size, guard = 0; handle != 0 && count < capacity && guard < kRangeWalkLimit; ++guard) {
    RangeEntry e;
    if (!LoadRange(handle, &e)) break;
    if (e.end > e.start) pieces[count++] = {e.start, e.end};
    handle = e.next;
  }
  return count;
}

// *first is where the first non-empty piece of the list starts, not the lowest address. Pieces
// 0x9000 to 0x9010 and 0x8000 to 0x8020 give first 0x9000, low 0x8000 and high 0x9010. A list
// without a non-empty piece leaves the outputs unwritten.
bool AddressRangeBounds(u32 base, u32 size, u32* first, u32* low, u32* high) {
  if (base != 0xFFFFFFFFu) {
    *first = *low = base;
    *high = base + size;
    return size != 0;
  }
  bool any = false;
  for (u32 handle = size, guard = 0; handle != 0 && guard < kRangeWalkLimit; ++guard) {
    RangeEntry e;
    if (!LoadRange(handle, &e)) break;
    if (e.end > e.start) {
      if (!any) {
        *first = *low = e.start;
        *high = e.end;
      }
      if (e.start < *low) *low = e.start;
      if (e.end > *high) *high = e.end;
      any = true;
    }
    handle = e.next;
  }
  return any;
}

// The outermost block at the address, 1-based, 0 for none. It borrows FindInnermostScope and puts
// back the five globals that search changes, so it may be called in the middle of an
// EnclosingScope walk.
u32 FindFunctionBlock(u32 address) {
  const u16 first = FirstBlockFound;
  const u32 remembered = RememberedScopeAddress, start = LastScopeRangeStart, size = LastScopeRangeSize;
  const u32 innermost = LastInnermostAddress;
  const u32 found = FindInnermostScope(address) != 0 ? FirstBlockFound : 0;
  FirstBlockFound = first;
  RememberedScopeAddress = remembered;
  LastScopeRangeStart = start;
  LastScopeRangeSize = size;
  LastInnermostAddress = innermost;
  return found;
}

// Adds start to end (exclusive) to a range, returning 0, or 3 when the pool has no room. Starting
// from 0x8000 with size 0x20, adding 0x8020 to 0x8030 just makes the size 0x30. Adding 0x8100 to
// 0x8110 instead turns the range into a two-entry list, with base 0xFFFFFFFF and the first entry's
// handle as size.
int MergeAddressRange(u32* base, u32* size, u32 start, u32 end) {
  if (start >= end) return 0;
  if (*base != 0xFFFFFFFFu) {
    if (*size == 0) {
      *base = start;
      *size = end - start;
      return 0;
    }
    if (*base + *size == start) {
      *size = end - *base;
      return 0;
    }
    if (*base == end) {
      *size += end - start;
      *base = start;
      return 0;
    }
    // Base and size change only once both entries exist, so a failure here leaves the old range
    // whole. The first entry is written again because the second one's handle was not known
    // before.
    const u32 first = NewRange(*base, *base + *size);
    if (first == 0) return 3;
    const u32 second = NewRange(start, end);
    if (second == 0) return 3;
    StoreRange(first, {*base, *base + *size, second});
    *base = 0xFFFFFFFFu;
    *size = first;
    return 0;
  }
  u32 handle = *size;
  u32 last = 0;
  RangeEntry lastEntry{};
  for (u32 guard = 0; handle != 0 && guard < kRangeWalkLimit; ++guard) {
    RangeEntry e;
    if (!LoadRange(handle, &e)) break;
    // Growing an entry does not join it with another that it now touches; the two stay side by
    // side, which makes no difference to a search by address.
    if (e.end == start) {
      e.end = end;
      StoreRange(handle, e);
      return 0;
    }
    if (e.start == end) {
      e.start = start;
      StoreRange(handle, e);
      return 0;
    }
    last = handle;
    lastEntry = e;
    handle = e.next;
  }
  const u32 added = NewRange(start, end);
  if (added == 0) return 3;
  if (last) {
    lastEntry.next = added;
    StoreRange(last, lastEntry);
  } else {
    *size = added;
  }
  return 0;
}

void WidenCodeRange(u32 low, u32 high, CodeRangeRule rule) {
  const bool baseZero = rule == CodeRangeBaseZero;
  if (!baseZero && high <= low) return;
  if (CodeRangeBase == 0 && (baseZero || CodeRangeSize == 0)) {
    CodeRangeBase = low;
    CodeRangeSize = high;
    return;
  }
  if (low < CodeRangeBase) CodeRangeBase = low;
  if (high > CodeRangeSize) CodeRangeSize = high;
}

bool LoadScopePieces(const ScopeRecord& record, ScopePieceTable* table) {
  const u8* p = PoolPtr(record.location);
  if (p == nullptr) return false;
  std::memcpy(table, p, sizeof *table);
  // Callers can index the pieces by count once this is true. The table has been overwritten even
  // when it is false.
  return table->count >= 1 && table->count <= kMaxScopePieces;
}

// The handle belongs in the record's location, where LoadScopePieces looks for it; 0 means that
// the pool had no room.
u32 StoreScopePieces(const ScopePieceTable& table) {
  const u32 handle = PoolAdd(sizeof table, nullptr);  // a reservation, read back whole
  if (handle != 0) std::memcpy(PoolPtr(handle), &table, sizeof table);
  return handle;
}
