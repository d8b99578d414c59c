// Scope records: compilation units, functions and blocks, and their
// static, frame, register and parameter variables, with the searches over
// them; address ranges and the program's code range.
#pragma once
#include "core/runtime/core_types.h"
#include "debuginfo/store/name_handle.h"

enum ScopeKind : i16 {
  ScopeUnit = 1,
  ScopeBlock = 2,
  ScopeStatic = 3,
  ScopeFrame = 4,
  ScopeRegister = 5,
  ScopeParameter = 6,
  ScopePieces = 8,    // a variable in pieces (location: the pool handle of its ScopePieceTable)
  ScopeComputed = 9,  // a place or value a program computes (location: its pool handle, 0 none: no value)
  ScopeChainEnd = 255,
};

struct ScopeRecord {
  i16 kind;
  i16 role;      // a block's role (ScopeRolePlace, ScopeRoleInlined), else 0
  u32 location;  // address; frame offset; register number
  u32 type;
  u32 size;      // code length (or range-list handle when location is ~0)
  u32 link;
  NameHandle name;  // an inlined body's: its function's; other blocks: 1 (none)
  // An inlined body's block: the line of its call, 0 none. A place block:
  // the 1-based record of the block that declares its variable.
  u32 baseRegister;
};
// A block that is no scope of its own: the code over which one entry of a
// location list gives the one variable behind it its place. The variable
// belongs to the function, inlined body or block in baseRegister.
constexpr i16 ScopeRolePlace = 1;
inline bool IsPlaceBlock(const ScopeRecord& r) { return r.kind == ScopeBlock && r.role == ScopeRolePlace; }
// An inlined body's block: its name is the inlined function's.
constexpr i16 ScopeRoleInlined = 2;
inline bool IsInlinedBody(const ScopeRecord& r) { return r.kind == ScopeBlock && r.role == ScopeRoleInlined; }
constexpr u32 ScopesPerPage = 0x8000 / sizeof(ScopeRecord);

// The places of a variable in pieces, first piece first (the lowest bytes
// of the value): each a register, a frame or base-register offset or an
// address, as the scope kinds 5, 4 and 3 give them.
struct ScopePiece {
  i16 kind;
  u16 size;  // bytes, 1 to 4
  u32 location;
  u32 baseRegister;
};
constexpr u32 kMaxScopePieces = 4;
struct ScopePieceTable {
  u32 count;
  ScopePiece pieces[kMaxScopePieces];
};
// The table of a ScopePieces record: false when its handle is bad.
bool LoadScopePieces(const ScopeRecord& record, ScopePieceTable* table);
// Stores a table: its pool handle, 0 when the pool is full.
u32 StoreScopePieces(const ScopePieceTable& table);

extern u32 ScopeCount;
extern u16 ScopePageCount;
extern u32 LastUnitRecord;   // 1-based
extern u32 LastBlockRecord;  // 1-based
extern u16 FirstBlockFound;
extern u32 RememberedScopeAddress;
extern u32 LastScopeRangeStart;
extern u32 LastScopeRangeSize;
extern u32 ParameterLocation;
// Set by FindLocalByName when it placed the variable where the call left it
// (ParameterLocation holds that place; kSplitArgumentPlace: its words from
// ParameterSplitRegister to r9, then from ParameterSplitStack on).
extern bool ParameterPlaced;
extern u32 ParameterSplitRegister;
extern u32 ParameterSplitStack;
extern u32 CodeRangeBase;
extern u32 CodeRangeSize;
// When the code range has none yet, and whether an empty range counts.
enum CodeRangeRule : u8 {
  // An empty range adds nothing; none until base and end are set.
  CodeRangeNonEmpty,
  // Every range counts, an empty one too (a function's first address
  // places the base); none while the base is 0 (COFF).
  CodeRangeBaseZero,
};
// Widens the code range to hold [low, high) by the rule.
void WidenCodeRange(u32 low, u32 high, CodeRangeRule rule = CodeRangeNonEmpty);
// 1 when the last load stopped with the store full.
extern i16 DebugInfoOverflow;

ScopeRecord* ScopeAt(u32 index);  // 0-based
int AddScopeRecord(const ScopeRecord* record);
int AddScope(i16 kind, u32 type, u32 location, const char* name);

u32 FindScopeContaining(u32 start, i16 kind, u32 address);
u32 EnclosingScope(u32 block);
u32 FindInnermostScope(u32 address);
u32 FindScopeSymbol(u32 address, u32 value, int mode);
const char* LocalSymbolText(u32 address, u32 value, int mode);
u32 FindNearestStatic(u32 address, u32 value);
u32 FindStaticByName(const char* name, u32 address);
// A file-scope static of that name in any unit, the one that holds the
// address first (0-based record, 0 none).
u32 FindStaticInAnyUnit(const char* name, u32 address);
// Which scopes around the address a local search takes (see ScopeLevels:
// each inlined body that holds the address closes a group of them).
enum LocalScopeGroups : u8 {
  LocalScopesAll,     // all, innermost first
  LocalScopesOwn,     // the innermost group: C's scope of the inlined
                      // function's source (all when no body holds the address)
  LocalScopesAround,  // the groups around the innermost body (none without one)
  LocalScopesOwner,   // the group of the function or inlined function named
};
// The local of that name in the innermost scope around the address that
// declares it (0-based record), among the groups asked for (owner names
// the function for LocalScopesOwner); 0 when none does, or when that scope
// gives it no place there (then UnplacedLocalType is its type).
u32 FindLocalByName(const char* name, u32 address, LocalScopeGroups groups = LocalScopesAll,
                    const char* owner = nullptr);
// Set by FindLocalByName: whether the levels at its address have groups
// around the innermost (an inlined body holds it), and the block (1-based)
// that closes the group of the local it found, 0 none.
extern bool LocalSearchInBody;
extern u32 LocalFoundOwner;
// The address of the code of the source line a name is read on (the code
// window's cursor line), 0 none. Where inlined bodies around the address
// searched do not hold that code, the line lies outside them (a caller's
// line that calls the body, a line before it): FindLocalByName then
// leaves their groups out, so that a name is the one the line names.
extern u32 LookupLineAddress;
// At a function's first instruction, whether the block's variables (records
// block to end) are parameters whose frame homes the prologue has yet to
// fill, so that they are read where the call left them (r6 to r9, then the
// stack). DWARF places parameters in registers or location lists exactly
// from the first instruction on; only a block of frame homes waits.
bool ParametersAwaitPrologue(u32 block, u32 end);
// Where the block's (1-based) parameters end among its own records (those
// before end): its first `parameters` variables in the order declared, the
// names that location lists place counted among them, so that a local never
// takes the place of a parameter declared with a location list
// (`parameters` counts the declaration's unnamed ones, which have none).
u32 ParameterRecordsEnd(u32 block, u32 end, u32 parameters);
// Where the call leaves the arguments of a function whose frame is not
// built yet. GCC's V850 calls (the RH850 ABI, its default) pass the
// arguments in words, in the order the function declares its parameters
// (unnamed ones too): the first four words in r6 to r9 (after the address
// of the caller's result when the function returns it through memory),
// the others on the stack from the frame base; an argument may start in the
// registers and go on on the stack. Other compilers' calls put the first
// four of at most 4 bytes in r6 to r9, the others on the stack. Each call of
// NextArgumentPlace gives the next named argument's place: a register
// number (IsArgumentRegister; an argument of several words goes on in the
// registers after it), a stack address, or kSplitArgumentPlace.
struct ArgumentPlaces {
  u32 next = 0;                       // argument words taken
  u32 stack = 0;                      // the next stack word's address
  u32 placed = 0;                     // arguments placed so far
  u32 stackFrom = 0xFFFFFFFFu;        // from this argument on every one is on the stack
  u32 parameter = 0, parameterEnd = 0;  // the declared parameters still to come
  // kSplitArgumentPlace: the argument's words from this register to r9,
  // the rest from this stack address on.
  u32 splitRegister = 0, splitStack = 0;
};
// No single place holds the argument (other compilers' 8-byte argument in
// r9 and the stack): the value stays at its own place.
constexpr u32 kNoArgumentPlace = 0xFFFFFFFFu;
constexpr u32 kSplitArgumentPlace = 0xFFFFFFFEu;
// The call's place is not known for sure, and the variable's own place
// does not hold it yet: no value.
constexpr u32 kUnknownArgumentPlace = 0xFFFFFFFDu;
// At a function's (1-based block) first instruction, where a parameter's
// value is read: its record's place, the call's place (where every
// parameter has a frame home the prologue has yet to fill, homesAwait; and
// in GCC's programs for a frame home below the frame base, which nothing
// has written yet, or for a parameter that no place holds there, r null),
// or nowhere (such a parameter of an out-of-line copy of an abstract
// entry, which GCC's clones make: its calls may pass fewer arguments than
// it declares).
enum EntryPlace : u8 { EntryPlaceOwn, EntryPlaceCall, EntryPlaceNone };
EntryPlace ParameterPlaceAtEntry(u32 block, const ScopeRecord* r, bool homesAwait);
// The places of the block's (1-based, a function's) arguments from the
// start, the stack's at the frame base. GCC's call of a function with a
// variable argument list leaves the last of its declared arguments on the
// stack with those after it; the ones before it go where they go in any
// call. declared: how many parameters the function declares.
void StartArgumentPlaces(ArgumentPlaces* places, u32 block, u32 declared);
u32 NextArgumentPlace(ArgumentPlaces* places, u32 size);
bool IsArgumentRegister(u32 place);
int LookupLocalValue(const char* name, u32* value, u32 address, LocalScopeGroups groups = LocalScopesAll);
// A "%%S" name takes the name its type record carries; name holds size
// bytes.
void ResolveSpecialName(char* name, u32 size, u32 type);

// base 0xFFFFFFFF: size is the handle of a range list.
int InAddressRange(u32 address, u32 base, u32 size);
// The pieces [low, high) of the code a range gives (base 0xFFFFFFFF: the
// range list's, in the list's order), at most capacity of them; their
// count.
struct CodePiece {
  u32 low, high;
};
u32 AddressRangePieces(u32 base, u32 size, CodePiece* pieces, u32 capacity);
// Where a range's code starts (its first piece: a function's entry) and the
// lowest and highest addresses of its pieces; false when it has none.
bool AddressRangeBounds(u32 base, u32 size, u32* first, u32* low, u32* high);
// The record (1-based) of the function's block that holds the address, 0
// none. The searches' remembered scope (FirstBlockFound and the rest) stays
// as it was.
u32 FindFunctionBlock(u32 address);
// 0, or 3 when the pool is full.
int MergeAddressRange(u32* base, u32* size, u32 start, u32 end);
// A block's own code, where its record also takes in the code of entries
// nested in it that lie outside it (strict DWARF 2 gives an inlined body
// its first piece alone): KeepOwnCode notes the record's code before it
// widens (once), OwnCodeHolds answers from what was noted, else from the
// record's range.
void KeepOwnCode(u32 block);
bool OwnCodeHolds(u32 block, u32 address);

void ResetScopeRecords();

// Variables whose place depends on the PC (a location list places them) or
// that have none (the compiler dropped them): over the code [low, high) of
// the function, inlined body or block that declares them (owner, its
// 1-based block record, 0 unknown) they are in scope, and where no place
// block of theirs holds the PC they have no value. A "%%S" name is resolved
// through its type when it is used. 0, or 3 when the pool is full.
int AddUnplacedName(u32 low, u32 high, const char* name, u32 type, u32 owner = 0);
// The names the block (1-based) declares so, in the order declared: their
// indexes run from *first to the result (exclusive).
u32 UnplacedNamesOf(u32 owner, u32* first);
// Name (resolved), type and place among the records (the record count when
// it was declared) of one of them.
void UnplacedNameAt(u32 index, char* name, u32 size, u32* type, u32* position);
// Set by FindLocalByName when the innermost scope that declares the name
// gives it no place at the address: its type (0 otherwise); that scope's
// range is in LastScopeRange.
extern u32 UnplacedLocalType;
// The address the last local search looked its scopes up at (a caller's
// return address - 1).
extern u32 LastInnermostAddress;
