// Names: the typed lookup (locals, "this" members, statics, globals, the
// scopes around an inlined body, then again at the PC) and the command
// language's addresses.
#include <cstring>

#include "core/runtime/parse.h"
#include "core/runtime/startup_options.h"
#include "core/target/register_file.h"
#include "debuginfo/evaluator/expression_parser.h"
#include "debuginfo/store/global_symbols.h"
#include "debuginfo/store/local_search_seams.h"
#include "debuginfo/store/scope_records.h"
#include "debuginfo/store/type_table.h"
#include "debuginfo/store/unit_value_statics.h"
#include "debuginfo/types/type_size.h"
#include "debuginfo/values/computed_value.h"
#include "debuginfo/values/piece_value.h"
#include "debuginfo/values/split_argument.h"
#include "debuginfo/values/value_access.h"

namespace {
void NarrowByLastScope() {
  const u32 high = LastScopeRangeSize ? LastScopeRangeStart + LastScopeRangeSize - 1 : LastScopeRangeStart;
  NarrowScopeRange(LastScopeRangeStart, high);
}

// The scope record becomes the value (its precedence field is kept).
void CopyScopeRecord(ValueRecord* v, const ScopeRecord& r) {
  v->kind = static_cast<u16>(r.kind);
  v->location = r.location;
  v->type = r.type;
  v->auxiliary = r.size;
  v->value = 0;
  v->high = 0;
  v->baseRegister = r.baseRegister;
  if (r.kind == ScopePieces && !ReadPiecedValue(r, v)) v->kind = LocNone;
  if (r.kind == ScopeComputed) ReadComputedValue(r, v);
  DropUnknownRegisterPlace(v);
  if (LocationOf(*v) == LocNone) v->kind |= KindFixed;
}

bool FindLocal(ValueRecord* v, const char* name, u32 scope, LocalScopeGroups groups = LocalScopesAll,
               const char* owner = nullptr) {
  const u32 index = FindLocalByName(name, scope, groups, owner);
  if (index == 0) return false;
  const ScopeRecord* r = ScopeAt(index);
  if (r == nullptr) return false;
  CopyScopeRecord(v, *r);
  // A split argument's frame home holds only the register words the
  // function has stored there.
  SplitArgumentHome home{};
  if (!ParameterPlaced && FindSplitArgumentHome(LocalFoundOwner, index, &home)) KeepStoredHomeWords(v, home);
  const bool noPlace = ParameterPlaced && ParameterLocation == kNoArgumentPlace;
  if (ParameterPlaced && ParameterLocation == kUnknownArgumentPlace) {
    v->kind = LocNoValue;
  } else if (ParameterPlaced && ParameterLocation == kSplitArgumentPlace) {
    MakeSplitArgument(v, ParameterSplitRegister, ParameterSplitStack);
  } else if (!noPlace && (r->kind == ScopeParameter || ((FrameFlags & 1) && ParameterPlaced))) {
    // The frame is not built yet: the parameters are where the call left
    // them, the first four small ones in r6 to r9.
    const bool inRegister = IsArgumentRegister(ParameterLocation);
    if (r->kind == ScopeParameter) {
      v->kind = inRegister ? LocRegister : LocAbsolute;
      v->location = ParameterLocation;
    } else if (inRegister && (ObjectKind == 3 || (TypeRecordStyle & 1))) {
      // GCC's frame homes (DWARF) are filled by the prologue too: until
      // then the value is in its argument register.
      v->kind = LocRegister;
    } else if (TypeRecordStyle & 1) {
      // ... or in the caller's argument words (GCC copies a char or short
      // from there into a home of its own).
      v->kind = LocAbsolute;
      v->location = ParameterLocation;
    }
    if (v->kind == LocRegister) {
      v->location = ParameterLocation;
      v->baseRegister = 0;  // a value of several words goes on in the next registers
    }
  }
  NarrowByLastScope();
  return true;
}

bool FindThisMember(ValueRecord* v, const char* name, u32 scope) {
  const u32 index = FindLocalByName("this", scope);
  if (index == 0) return false;
  const ScopeRecord* r = ScopeAt(index);
  if (r == nullptr) return false;
  ValueRecord self{};
  CopyScopeRecord(&self, *r);
  self.precedence = v->precedence;
  FetchValue(&self);
  if (ErrorWord || !DereferenceValue(&self, 0)) return false;
  FetchValue(&self);
  if (ErrorWord || !SelectMember(&self, name, static_cast<u32>(std::strlen(name)))) return false;
  *v = self;
  NarrowByLastScope();
  return true;
}

// The file-scope static's record (0 none) becomes the value: its address,
// relative to its base register where the object format keeps it so.
bool CopyStatic(ValueRecord* v, u32 index) {
  if (index == 0) return false;
  const ScopeRecord& r = *ScopeAt(index);
  CopyScopeRecord(v, r);
  if (ObjectKind == 3 && r.baseRegister != 0) v->location += ReadFrameRegister(r.baseRegister);
  return true;
}

bool FindStatic(ValueRecord* v, const char* name, u32 scope) {
  if (!CopyStatic(v, FindStaticByName(name, scope))) return false;
  NarrowByLastScope();
  return true;
}

bool FindGlobal(ValueRecord* v, const char* name) {
  const u32 index = FindSymbol(name, 0);
  if (index == 0) return false;
  const GlobalSymbol* s = SymbolAt(index - 1);
  if (s == nullptr || s->address == 0xFFFFFFFFu) return false;
  v->kind = LocAbsolute;
  v->location = s->address;
  v->type = s->aux;
  v->auxiliary = 0;
  v->value = 0;
  v->high = 0;
  v->baseRegister = 0;
  NarrowScopeRange(0, 0xFFFFFFFFu);
  return true;
}

// A file-scope static of another unit (after the globals, as C's lookup
// would reach it): it is seen from everywhere.
bool FindOtherUnitStatic(ValueRecord* v, const char* name, u32 scope) {
  if (!CopyStatic(v, FindStaticInAnyUnit(name, scope))) return false;
  NarrowScopeRange(0, 0xFFFFFFFFu);
  return true;
}

// A local in scope at the address the local search looked at whose scope
// gives it no place there (a location list without an entry, or none at
// all): it has no value, and it hides an outer variable, a static or a
// global of its name.
bool FindUnplacedLocal(ValueRecord* v) {
  const u32 type = UnplacedLocalType;
  if (type == 0) return false;
  SetNoValue(v, type);
  // At the first instruction a parameter is where the call left it.
  if (ParameterPlaced && ParameterLocation == kSplitArgumentPlace) {
    MakeSplitArgument(v, ParameterSplitRegister, ParameterSplitStack);
  } else if (ParameterPlaced && ParameterLocation != kUnknownArgumentPlace && ParameterLocation != kNoArgumentPlace) {
    v->kind = IsArgumentRegister(ParameterLocation) ? LocRegister : LocAbsolute;
    v->location = ParameterLocation;
    v->baseRegister = 0;
  }
  NarrowByLastScope();
  return true;
}

// A file-scope static without a place (folded into its uses or dropped),
// of the unit at the scope address or of any unit: its value, or none;
// read-only either way.
bool FindValueStatic(ValueRecord* v, const char* name, u32 scope, bool anyUnit) {
  const UnitValueStatic* s = FindUnitValueStatic(name, scope, anyUnit);
  if (s == nullptr) return false;
  SetNoValue(v, s->type);
  ReadComputedProgram(s->program, v);
  if (LocationOf(*v) == LocNone) v->kind |= KindFixed;
  NarrowScopeRange(0, 0xFFFFFFFFu);
  return true;
}

// "owner::name": the local of that name among the scopes of the function
// or inlined function named owner around the address (the innermost group
// of that name), however the scopes inside it name theirs.
bool FindOwnedLocal(ValueRecord* v, const char* name, u32 scope) {
  const char* separator = std::strstr(name, "::");
  if (separator == nullptr || separator == name || separator[2] == 0) return false;
  char owner[256];
  const size_t length = static_cast<size_t>(separator - name);
  if (length >= sizeof owner) return false;
  std::memcpy(owner, name, length);
  owner[length] = 0;
  if (FindLocal(v, separator + 2, scope, LocalScopesOwner, owner)) return true;
  return ErrorWord == 0 && FindUnplacedLocal(v);
}

// C's lookup: inside an inlined body the scopes of its function's source
// (the body's own group) come first, then the statics and the globals;
// only a name that none of them has is taken from the scopes around the
// body, nearest first, and the expression notes whose variable it is.
bool FindInScope(ValueRecord* v, const char* name, u32 scope) {
  if (FindOwnedLocal(v, name, scope)) return true;
  if (ErrorWord != 0) return false;
  if (FindLocal(v, name, scope, LocalScopesOwn)) return true;
  if (ErrorWord == 0 && FindUnplacedLocal(v)) return true;
  const bool inBody = LocalSearchInBody;
  if (FindThisMember(v, name, scope) || FindStatic(v, name, scope) || FindValueStatic(v, name, scope, false) ||
      FindGlobal(v, name) || FindOtherUnitStatic(v, name, scope) || FindValueStatic(v, name, scope, true))
    return true;
  if (!inBody || ErrorWord != 0) return false;
  if (!FindLocal(v, name, scope, LocalScopesAround) && !(ErrorWord == 0 && FindUnplacedLocal(v))) return false;
  if (EvalEnclosingOwner == 0) EvalEnclosingOwner = LocalFoundOwner;
  return true;
}
}  // namespace

void NarrowScopeRange(u32 low, u32 high) {
  ScopeRange& r = ExpressionScopeRange;
  if (r.high == 0) {
    r.low = low;
    r.high = high;
    return;
  }
  if (low > r.low) r.low = low;
  if (high != 0 && high < r.high) r.high = high;
}

bool LookupTypedName(ValueRecord* v, const char* name) {
  const u32 saved = EvalScopeAddress;
  bool found = FindInScope(v, name, EvalScopeAddress);
  if (!found && !ErrorWord && EvalScopeAddress != ProgramCounter) {
    EvalScopeAddress = ProgramCounter;
    found = FindInScope(v, name, ProgramCounter);
  }
  EvalScopeAddress = saved;
  if (!found || ErrorWord) return found;
  if (TypeSize(v->type) == 0) {
    if (!ErrorWord) ErrorWord = EvalFunctionName;
    return true;
  }
  FetchValue(v);
  return true;
}

bool LookupCommandName(const char* name, u32* address) {
  // In the typed lookup's order: inside an inlined body the scopes around
  // it come last.
  if (LookupLocalValue(name, address, EvalScopeAddress, LocalScopesOwn)) return true;
  const bool inBody = LocalSearchInBody;
  if (LookupSymbolAddress(name, address)) return true;
  // A file-scope static of another unit, as the typed lookup finds it.
  ValueRecord v{};
  if (CopyStatic(&v, FindStaticInAnyUnit(name, EvalScopeAddress))) {
    *address = v.location;
    return true;
  }
  return inBody && LookupLocalValue(name, address, EvalScopeAddress, LocalScopesAround);
}
