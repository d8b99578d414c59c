// The listings of variables: each enclosing scope's locals, the file's
// statics and the globals, on the console (with paging), as Local-window
// lines, or as a caller's arguments in the back trace.
#include "core/watch/variable_listing.h"
#include "core/stack/frame_line.h"

#include <cstring>

#include "core/console/console_output.h"
#include "core/console/paged_newline.h"
#include "core/runtime/startup_options.h"
#include "core/target/memory_map.h"
#include "core/target/register_file.h"
#include "debuginfo/values/piece_value.h"
#include "debuginfo/store/global_symbols.h"
#include "debuginfo/store/local_search_seams.h"
#include "debuginfo/store/scope_records.h"
#include "debuginfo/store/string_pool.h"
#include "debuginfo/types/type_name.h"
#include "debuginfo/types/type_size.h"
#include "debuginfo/values/value_access.h"
#include "debuginfo/values/value_print.h"
#include "core/watch/local_window_lines.h"
#include "core/watch/name_pattern.h"
#include "core/watch/output_capture.h"

namespace {
constexpr u32 kNameSize = 256;

bool IsVariableKind(i16 kind) { return kind >= ScopeStatic && kind <= ScopePieces; }

// The scope record as a located value.
ValueRecord ValueOfRecord(const ScopeRecord& r) {
  ValueRecord v{};
  v.kind = static_cast<u16>(r.kind);
  v.location = r.location;
  v.type = r.type;
  v.auxiliary = r.size;
  v.baseRegister = r.baseRegister;
  if (r.kind == ScopeConstant) {
    v.kind = KindValue | LocNone;  // only its value: read-only
    v.value = r.location;
  }
  if (r.kind == ScopePieces && !ReadPiecedValue(r, &v)) v.kind = LocNone;
  if (r.kind == ScopeStatic && ObjectKind == 3 && r.baseRegister != 0) v.location += ReadFrameRegister(r.baseRegister);
  return v;
}

// The value takes the place where the call left its argument (a function
// whose frame is not built yet).
struct ArgumentPlacement {
  ArgumentPlaces places;
  void Place(ValueRecord* v, const ScopeRecord& r, u32 size) {
    const u32 location = NextArgumentPlace(&places, size);
    if (location == kNoArgumentPlace) return;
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
  }
};

int Combine(int result, int line) { return line == 2 ? 2 : result; }

// A parameter that a location list places, listed on its function's first
// instruction: its record in the block of the list's entry that starts
// there, and its place among the function's own records.
struct ListedParameter {
  u32 position;
  ScopeRecord record;
};
constexpr u32 kMaxListedParameters = 16;

// The function's own parameters whose location lists have an entry from its
// first instruction, in the order it declares them: the blocks of its code
// follow its own in the chain, each list entry's block with the variable
// behind it. Those of a block or an inlined body inside it are not its own.
u32 ListEntryParameters(const ScopeRecord* block, u32 scopeIndex, ListedParameter* out) {
  u32 count = 0;
  u32 entry = 0, low = 0, high = 0;
  if (!AddressRangeBounds(block->location, block->size, &entry, &low, &high)) return 0;
  for (u32 j = block->link; j >= scopeIndex && j + 1 < ScopeCount && count < kMaxListedParameters;) {
    const ScopeRecord b = *ScopeAt(j);
    // A block or inlined body in pieces inside the function is passed.
    const bool inPieces = b.kind == ScopeBlock && b.location == 0xFFFFFFFFu;
    if (b.kind != ScopeBlock || (!inPieces && (b.location < low || b.location >= high))) break;
    const ScopeRecord r = *ScopeAt(j + 1);
    if (b.location == entry && b.size != 0 && IsVariableKind(r.kind)) {
      char name[kNameSize];
      NameText(r.name, name, sizeof name);
      const u32 position = UnplacedNamePosition(name, low, high);
      if (position != 0xFFFFFFFFu) out[count++] = ListedParameter{position, r};
    }
    if (b.link <= j) break;
    j = b.link;
  }
  return count;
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
    AddLocalWindowLine(value, name);
    return 0;
  }
  int match = 2;
  if (pattern && *pattern) {
    match = MatchNamePattern(pattern, name);
    if (match == 0) return 0;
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
  const bool atFirstInstruction = (FrameFlags & 1) != 0;
  const ScopeRecord* block = ScopeAt(scopeIndex - 1);
  u32 end = atFirstInstruction ? scopeIndex + FrameSize : (block->link > scopeIndex ? block->link : ScopeCount);
  if (end > ScopeCount) end = ScopeCount;
  const bool argumentMode = atFirstInstruction && ParametersAwaitPrologue(scopeIndex, end);
  ArgumentPlacement arguments;
  arguments.places.stack = FrameBase;
  // At the first instruction the parameters that location lists place come
  // in where the function declares them.
  ListedParameter listed[kMaxListedParameters];
  const u32 listedCount = atFirstInstruction ? ListEntryParameters(block, scopeIndex, listed) : 0;
  u32 next = 0;
  int result = 0;
  int items = 0;
  u32 shown = 0;
  for (u32 i = scopeIndex;; ++i) {
    const bool direct = i < end && IsVariableKind(ScopeAt(i)->kind) && !(atFirstInstruction && shown >= FrameSize);
    while (next < listedCount && shown < FrameSize && (!direct || listed[next].position <= i)) {
      const ScopeRecord& r = listed[next++].record;
      ++shown;
      const u32 size = TypeSize(r.type);
      ValueRecord v = ValueOfRecord(r);
      ValueRecord passed = v;  // the list's own entry holds it; the call's place is skipped
      if (argumentMode) arguments.Place(&passed, r, size);
      if (size == 0) continue;
      char name[kNameSize];
      NameText(r.name, name, sizeof name);
      if (LocalsListingMode == 2 && items++ > 0) ConPutChar(',');
      const int line = PrintVariableLine(&v, pattern, name);
      if (line == 1) return 1;
      result = Combine(result, line);
    }
    if (!direct) break;
    const ScopeRecord r = *ScopeAt(i);
    ++shown;
    const u32 size = TypeSize(r.type);
    ValueRecord v = ValueOfRecord(r);
    if (argumentMode) arguments.Place(&v, r, size);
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

int ListScopeVariables(u32 address, const char* pattern) {
  const i16 savedFault = MemoryFault;
  const u32 start = UnwindToAddress(address);
  MemoryFault = savedFault;
  if (start == 0 || start > ScopeCount) return 0;
  FrameFlags &= 1;
  int result = 0;
  for (u32 block = start; block != 0; block = EnclosingScope(block)) {
    const int listed = ListBlockVariables(block, pattern);
    if (listed == 1) return 1;
    result = Combine(result, listed);
    // Only the innermost block holds the arguments where the call left them.
    FrameFlags &= ~1u;
  }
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
  int stopped = ListScopeVariables(scopeAddress, pattern) == 1;
  if (!stopped && *pattern && scopeAddress == ProgramCounter) {
    stopped = ListFileStatics(scopeAddress, pattern) == 1;
    if (!stopped) ListGlobalVariables(pattern);
  }
  const u32 lines = PagingLineCount > 0 ? static_cast<u32>(PagingLineCount - 1) : 0;
  PagingLineCount = 0;
  return lines;
}

namespace {
// A frame's line of the back trace lists its arguments through this.
[[maybe_unused]] const bool kFrameVariablesSet = (ListFrameVariables = ListBlockVariables, true);
}  // namespace
