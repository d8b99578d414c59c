// The listings of variables: each enclosing scope's locals, the file's
// statics and the globals, on the console (with paging), as Local-window
// lines, or as a caller's arguments in the back trace.
#include "core/watch/variable_listing.h"
#include "core/stack/frame_line.h"

#include <cstring>

#include "core/console/console_output.h"
#include "core/console/format_text.h"
#include "core/console/paged_newline.h"
#include "core/runtime/startup_options.h"
#include "core/runtime/string_helpers.h"
#include "core/target/memory_map.h"
#include "core/target/register_file.h"
#include "debuginfo/values/computed_value.h"
#include "debuginfo/values/piece_value.h"
#include "debuginfo/values/split_argument.h"
#include "debuginfo/store/function_parameters.h"
#include "debuginfo/store/global_symbols.h"
#include "debuginfo/store/local_search_seams.h"
#include "debuginfo/store/scope_levels.h"
#include "debuginfo/store/scope_records.h"
#include "debuginfo/store/string_pool.h"
#include "debuginfo/types/type_name.h"
#include "debuginfo/types/type_size.h"
#include "debuginfo/values/value_access.h"
#include "debuginfo/values/value_print.h"
#include "core/watch/frame_arguments.h"
#include "core/watch/local_window_lines.h"
#include "core/watch/name_pattern.h"
#include "core/watch/output_capture.h"
#include "core/watch/scope_group_caption.h"
#include "resources/string_table.h"

namespace {
constexpr u32 kNameSize = 256;

// Inside an inlined body the scopes are listed in groups, each under a
// caption naming the function or inlined function they belong to; the
// variables of the groups around the innermost one are named
// "owner::name", which finds them however the scopes inside name theirs.
struct ListingGroup {
  char caption[kNameSize + 32];
  bool captionPending;
  char qualifier[kNameSize + 2];  // "owner::" or ""
};
ListingGroup Group{};
// Whether the last ListScopeVariables listed its scopes in groups.
bool ListedInGroups = false;
constexpr int kFileScopeCaption = 2032;  // "<ｽﾀﾃｨｯｸ・ｸﾞﾛｰﾊﾞﾙ変数>"

void BeginListingGroup(const ScopeLevels& levels, u32 group) {
  const u32 ownerLevel = GroupOwnerLevel(levels, group);
  const u32 owner = ownerLevel < levels.count ? levels.blocks[ownerLevel] : 0;
  ScopeGroupCaption(owner, levels.address, Group.caption, sizeof Group.caption);
  Group.captionPending = true;
  Group.qualifier[0] = 0;
  char name[kNameSize];
  if (group != 0 && ScopeOwnerName(owner, name, sizeof name)) FormatText(Group.qualifier, sizeof Group.qualifier, "%s::", name);
}

// Ends the groups however the listing ends (an abort included).
struct ListingGroupsEnd {
  ~ListingGroupsEnd() { Group = ListingGroup{}; }
};

bool IsVariableKind(i16 kind) { return kind >= ScopeStatic && kind <= ScopeComputed; }
}  // namespace

ValueRecord ValueOfRecord(const ScopeRecord& r) {
  ValueRecord v{};
  v.kind = static_cast<u16>(r.kind);
  v.location = r.location;
  v.type = r.type;
  v.auxiliary = r.size;
  v.baseRegister = r.baseRegister;
  if (r.kind == ScopePieces && !ReadPiecedValue(r, &v)) v.kind = LocNone;
  if (r.kind == ScopeComputed) ReadComputedValue(r, &v);
  if (r.kind == ScopeStatic && ObjectKind == 3 && r.baseRegister != 0) v.location += ReadFrameRegister(r.baseRegister);
  DropUnknownRegisterPlace(&v);
  return v;
}

void PlaceCallArgument(ValueRecord* v, const ScopeRecord& r, u32 location, const ArgumentPlaces& places) {
  if (location == kNoArgumentPlace) return;
  if (location == kUnknownArgumentPlace) {
    v->kind = LocNoValue;
    return;
  }
  if (location == kSplitArgumentPlace) {
    MakeSplitArgument(v, places.splitRegister, places.splitStack);
    return;
  }
  const bool inRegister = IsArgumentRegister(location);
  if (r.kind == ScopeParameter) {
    v->kind = inRegister ? LocRegister : LocAbsolute;
    v->location = location;
  } else if (inRegister) {
    v->kind = LocRegister;
    v->location = location;
  } else if (TypeRecordStyle & 1) {
    // GCC's home of a char or short is a copy the prologue makes.
    v->kind = LocAbsolute;
    v->location = location;
  }
  if (LocationOf(*v) == LocRegister) v->baseRegister = 0;  // several words go on in the next registers
}

namespace {
int Combine(int result, int line) { return line == 2 ? 2 : result; }

// A variable whose place depends on the PC (a location list's) or that has
// none, declared by the scope being listed: where its scope declares it
// and, at the listing's address, its record (0: no place there).
struct DeclaredVariable {
  u32 position;
  u32 index;   // among the unplaced names
  u32 record;  // 0-based, 0 none
};

// The scope's (1-based block) declared variables in the order declared,
// each with its place at the levels' address; their count (at most max).
u32 DeclaredVariables(const ScopeLevels& levels, u32 block, DeclaredVariable* out, u32 max) {
  u32 first = 0, count = 0;
  const u32 end = UnplacedNamesOf(block, &first);
  for (u32 i = first; i < end && count < max; ++i) {
    char name[kNameSize];
    u32 type = 0, position = 0;
    UnplacedNameAt(i, name, sizeof name, &type, &position);
    const u32 keptStart = LastScopeRangeStart, keptSize = LastScopeRangeSize;
    out[count++] = DeclaredVariable{position, i, FindPlacedVariable(levels, block, name)};
    LastScopeRangeStart = keptStart;
    LastScopeRangeSize = keptSize;
  }
  return count;
}
constexpr u32 kMaxDeclaredVariables = 256;

// The scope's (1-based block) variables in the order declared: its own
// records and those of location lists, at the levels' address. The back
// trace's argument listing (locals-listing mode 2) shows, at a function's
// first instruction, its parameters (those of location lists with a place
// there), elsewhere its own records.
int ListLevelVariables(const ScopeLevels* levels, u32 scopeIndex, const char* pattern) {
  const bool atFirstInstruction = (FrameFlags & 1) != 0;
  const bool frameLine = LocalsListingMode == 2;
  const ScopeRecord* block = ScopeAt(scopeIndex - 1);
  u32 end = block->link > scopeIndex ? block->link : ScopeCount;
  if (end > ScopeCount) end = ScopeCount;
  const u32 parameterEnd = atFirstInstruction ? ParameterRecordsEnd(scopeIndex, end, FrameSize) : scopeIndex;
  const bool homesAwait = atFirstInstruction && ParametersAwaitPrologue(scopeIndex, parameterEnd);
  // The declared parameters that have a name (a variable of their own).
  const u32 unnamed = UnnamedFunctionParameters(scopeIndex);
  const u32 named = FrameSize > unnamed ? FrameSize - unnamed : 0;
  if (frameLine && atFirstInstruction) end = parameterEnd;
  const u32 limit = frameLine && atFirstInstruction ? named : 0xFFFFFFFFu;
  ArgumentPlaces places;
  StartArgumentPlaces(&places, scopeIndex, FrameSize);
  static DeclaredVariable declared[kMaxDeclaredVariables];  // the listing is never re-entered
  u32 declaredCount = 0;
  if (levels != nullptr)
    declaredCount = DeclaredVariables(*levels, scopeIndex, declared, kMaxDeclaredVariables);
  u32 next = 0;
  int result = 0;
  int items = 0;
  u32 shown = 0;
  for (u32 i = scopeIndex;; ++i) {
    const bool direct = i < end && IsVariableKind(ScopeAt(i)->kind) && shown < limit;
    while (next < declaredCount && shown < limit && (!direct || declared[next].position <= i)) {
      const DeclaredVariable& d = declared[next++];
      char name[kNameSize];
      u32 type = 0, position = 0;
      UnplacedNameAt(d.index, name, sizeof name, &type, &position);
      // A frame's line shows what has a value, and of the variables that
      // location lists place only the parameters.
      if (frameLine && (d.record == 0 || (!atFirstInstruction && shown >= named))) {
        ++shown;
        continue;
      }
      ValueRecord v{};
      v.kind = LocNoValue;
      v.type = type;
      if (d.record != 0) v = ValueOfRecord(*ScopeAt(d.record));
      // Its own place holds it, and the call's place is passed over; one
      // that no place holds here is where the call left it.
      if (atFirstInstruction && shown < named) {
        const u32 location = NextArgumentPlace(&places, TypeSize(v.type));
        if (d.record == 0 && ParameterPlaceAtEntry(scopeIndex, nullptr, homesAwait) == EntryPlaceCall) {
          ScopeRecord listed{};
          listed.kind = ScopeFrame;
          PlaceCallArgument(&v, listed, location, places);
        }
      }
      ++shown;
      if (TypeSize(v.type) == 0) continue;
      if (LocalsListingMode == 2 && items++ > 0) ConPutChar(',');
      const int line = PrintVariableLine(&v, pattern, name);
      if (line == 1) return 1;
      result = Combine(result, line);
    }
    if (!direct) break;
    const ScopeRecord r = *ScopeAt(i);
    const u32 size = TypeSize(r.type);
    ValueRecord v = ValueOfRecord(r);
    SplitArgumentHome home{};
    if (!atFirstInstruction && FindSplitArgumentHome(scopeIndex, i, &home)) KeepStoredHomeWords(&v, home);
    if (atFirstInstruction && shown < named) {
      const u32 location = NextArgumentPlace(&places, size);
      const EntryPlace use = ParameterPlaceAtEntry(scopeIndex, &r, homesAwait);
      if (use != EntryPlaceOwn) PlaceCallArgument(&v, r, use == EntryPlaceCall ? location : kUnknownArgumentPlace, places);
    }
    ++shown;
    if (size == 0) continue;
    char name[kNameSize];
    NameText(r.name, name, sizeof name);
    ResolveSpecialName(name, sizeof name, r.type);
    if (LocalsListingMode == 2 && items++ > 0) ConPutChar(',');
    const int line = PrintVariableLine(&v, pattern, name);
    if (line == 1) return 1;
    result = Combine(result, line);
  }
  return result;
}
}  // namespace

int PrintVariableLine(ValueRecord* value, const char* pattern, const char* name) {
  if (LocalsListingMode == 2) {
    ConPutString(name);
    ConPutChar('=');
    FormatValue(value, PrintCompact);
    return 0;
  }
  if (WindowLineOutput) {
    if (Group.captionPending) AddLocalWindowCaption(Group.caption);
    Group.captionPending = false;
    char expression[kNameSize + sizeof Group.qualifier];
    FormatText(expression, sizeof expression, "%s%s", Group.qualifier, name);
    AddLocalWindowLine(value, name, expression);
    return 0;
  }
  int match = 2;
  if (pattern && *pattern) {
    match = MatchNamePattern(pattern, name);
    if (match == 0) return 0;
  }
  if (Group.captionPending) {
    Group.captionPending = false;
    if (NewLinePaged()) return 1;
    ConPutString(Group.caption);
  }
  if (NewLinePaged()) return 1;
  PrintValueType(value);
  ConPutString(name);
  ConPutString(" = ");
  PrintValue(value);
  return match;
}

int ListBlockVariables(u32 scopeIndex, const char* pattern) {
  if (scopeIndex == 0 || scopeIndex > ScopeCount) return 0;
  // A frame's line: at its function's first instruction (the first piece
  // of a function in pieces) the places there; elsewhere those at the
  // frame's PC, a caller's at its call.
  const ScopeRecord* block = ScopeAt(scopeIndex - 1);
  u32 entry = 0, low = 0, high = 0;
  ScopeLevels levels;
  bool placed = false;
  if (FrameFlags & 1)
    placed = AddressRangeBounds(block->location, block->size, &entry, &low, &high) && CollectScopeLevels(entry, &levels);
  else if (LocalsListingMode == 2)
    placed = CollectScopeLevels(SelectedFrame.depth != 0 ? SelectedFrame.pc - 1 : SelectedFrame.pc, &levels);
  return ListLevelVariables(placed ? &levels : nullptr, scopeIndex, pattern);
}

int ListScopeVariables(u32 address, const char* pattern) {
  const i16 savedFault = MemoryFault;
  const u32 start = UnwindToAddress(address);
  MemoryFault = savedFault;
  if (start == 0 || start > ScopeCount) return 0;
  static ScopeLevels levels;  // the listing is never re-entered
  if (!CollectScopeLevels(LastInnermostAddress, &levels)) return 0;
  const u32 firstInstruction = FrameFlags & 1;
  int result = 0;
  ListingGroupsEnd groupsEnd;
  ListedInGroups = levels.groupCount > 1;
  for (u32 level = 0; level < levels.count; ++level) {
    // Inside an inlined body each group under its caption.
    if (levels.groupCount > 1 && (level == 0 || levels.groups[level] != levels.groups[level - 1]))
      BeginListingGroup(levels, levels.groups[level]);
    // Only the function's own block (the outermost) holds the arguments
    // where the call left them.
    FrameFlags = level + 1 == levels.count ? firstInstruction : 0;
    const int listed = ListLevelVariables(&levels, levels.blocks[level], pattern);
    if (listed == 1) {
      result = 1;
      break;
    }
    result = Combine(result, listed);
  }
  FrameFlags = firstInstruction;
  return result;
}

int ListFileStatics(u32 address, const char* pattern) {
  const u32 unit = FindScopeContaining(0, ScopeUnit, address);
  if (unit == 0) return 0;
  int result = 0;
  u32 i = unit;
  while (i < ScopeCount) {
    const ScopeRecord r = *ScopeAt(i);
    if (r.kind == ScopeChainEnd) {
      ++i;
      continue;
    }
    if (r.kind == ScopeBlock) {
      if (r.link <= i) break;
      i = r.link;
      continue;
    }
    if (r.kind != ScopeStatic) break;
    ++i;
    if (TypeSize(r.type) == 0) continue;
    char name[kNameSize];
    NameText(r.name, name, sizeof name);
    ResolveSpecialName(name, sizeof name, r.type);
    ValueRecord v = ValueOfRecord(r);
    const int line = PrintVariableLine(&v, pattern, name);
    if (line == 1) return 1;
    result = Combine(result, line);
  }
  return result;
}

int ListGlobalVariables(const char* pattern) {
  int result = 0;
  for (u32 i = 0; i < SymbolCount; ++i) {
    const GlobalSymbol* s = SymbolAt(i);
    if (s == nullptr || s->address == 0xFFFFFFFFu || s->aux == 0) continue;
    if (TypeSize(s->aux) == 0) continue;
    const char* name = SymbolName(s);
    if (!NoUnderscoreFlag && name[0] == '_') ++name;
    ValueRecord v{};
    v.kind = LocAbsolute;
    v.location = s->address;
    v.type = s->aux;
    const int line = PrintVariableLine(&v, pattern, name);
    if (line == 1) return 1;
    result = Combine(result, line);
  }
  return result;
}

u32 ListMatchingVariables(const char* pattern, u32 scopeAddress) {
  if (!pattern) pattern = "";
  PagingLineCount = 1;  // paging on, counting the lines
  PagingStopFlag = 0;
  ListedInGroups = false;
  int stopped = ListScopeVariables(scopeAddress, pattern) == 1;
  if (!stopped && *pattern && scopeAddress == ProgramCounter) {
    // below the groups of an inlined body, under a caption of their own
    ListingGroupsEnd groupsEnd;
    if (ListedInGroups) {
      StrCopyBounded(Group.caption, sizeof Group.caption, ResString(kFileScopeCaption));
      Group.captionPending = true;
    }
    stopped = ListFileStatics(scopeAddress, pattern) == 1;
    if (!stopped) ListGlobalVariables(pattern);
  }
  const u32 lines = PagingLineCount > 0 ? static_cast<u32>(PagingLineCount - 1) : 0;
  PagingLineCount = 0;
  return lines;
}

namespace {
// A frame's line of the back trace lists its arguments through this.
[[maybe_unused]] const bool kFrameVariablesSet = (ListFrameVariables = ListFunctionArguments, true);
}  // namespace
