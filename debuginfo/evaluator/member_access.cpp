// Member access '.' and "->", indexing '[' and the dereference that '*',
// '[' and "->" share.
#include <cstring>

#include "core/runtime/parse.h"
#include "core/target/target_memory.h"
#include "debuginfo/evaluator/expression_parser.h"
#include "debuginfo/types/member_list.h"
#include "debuginfo/types/struct_tags.h"
#include "debuginfo/types/type_records.h"
#include "debuginfo/types/type_size.h"
#include "debuginfo/values/piece_value.h"
#include "debuginfo/values/value_access.h"

namespace {
// A member as the search found it, with its offset summed over the bases on the way to it, whereas
// the entry's own offset counts only from the record that declares it.
struct FoundMember {
  MemberEntry entry;
  u32 offset;  // from the start of the outermost record
};

// The member order: this record's data members first (those of its
// anonymous structures and unions in their place), then those of each base
// class in list order (a virtual base only at the outermost level).
bool FindMember(TypeId type, const char* name, u32 length, int depth, u32 baseOffset, FoundMember* found) {
  // Bases are searched recursively, so a type record that names itself as a base would never end
  // without this limit.
  if (depth > TypeNestingLimit) {
    SyntaxError();
    return false;
  }
  TypeRecordView record{};
  if (!GetTypeRecord(ResolveType(type), &record)) return false;
  FlatMemberWalk walk{};
  if (!BeginFlatMemberWalk(record, &walk)) return false;
  // Copied before the flat walk advances, so that the second pass can list the record's entries
  // again from the start.
  MemberWalk again = walk.levels[0].walk;
  MemberEntry entry{};
  bool hasBases = false;
  while (NextFlatMember(&walk, &entry)) {
    // Bases wait until all data members are compared, so a derived member hides a base member of
    // the same name.
    if (entry.code != OpType) {
      hasBases = true;
      continue;
    }
    if (entry.nameLength == length && std::memcmp(entry.name, name, length) == 0) {
      found->entry = entry;
      found->offset = baseOffset + entry.offset;
      return true;
    }
  }
  if (!hasBases) return false;
  for (u32 i = 0; i < again.count && NextMemberOf(&again, &entry); ++i) {
    if (entry.code == OpBaseClass || (entry.code == OpVirtualBase && depth == 0)) {
      // Offsets add up on the way down: a member at 4 in a base at 8 is found at 12.
      if (FindMember(entry.type, name, length, depth + 1, baseOffset + entry.offset, found)) return true;
      // A plain miss goes on to the next base, but an error ends the whole search.
      if (ErrorWord) return false;
    }
  }
  return false;
}

bool IsStructure(TypeId type) {
  TypeRecordView record{};
  return GetTypeRecord(ResolveType(type), &record) && (record.data[0] == TagStruct || record.data[0] == TagClass);
}

// The value of a pointer: its value field, its register or its word.
u32 PointerValue(const ValueRecord& v) {
  if (HasAddress(v)) return v.value;
  u32 registerValue = 0;
  int isRegister = 0;
  const u32 address = ValueAddress(&v, &registerValue, &isRegister);
  if (isRegister) return registerValue;
  return ReadTargetWord(address);
}

// Only the place and type change here; the value field keeps its old content until the caller
// fetches.
void PointTo(ValueRecord* v, u32 address, TypeId target) {
  v->kind = LocAbsolute;
  v->location = address;
  v->type = target;
  v->auxiliary = 0;
  v->baseRegister = 0;
}
}  // namespace

// Turns a pointer or array into the element at index, without fetching it. The index is scaled by
// the element size in wrapping 32-bit arithmetic, so with 4-byte elements 3 adds 12, and -1
// (0xFFFFFFFF) adds 0xFFFFFFFC, which steps back 4. On false the callers report the error.
bool DereferenceValue(ValueRecord* v, u32 index) {
  const TypeId t = ResolveType(v->type);
  if (ErrorWord) return false;
  // A pointer or array without a value points nowhere: what it would
  // point at has no value either. A pointer that could not be read is
  // followed nowhere.
  const bool noValue = IsNoValue(*v);
  if (RefuseReadFault(*v)) return false;
  if (IsBasicPointer(t)) {
    const TypeId target = t & BasicTargetMask;
    if (noValue) {
      SetNoValue(v, target);
      return true;
    }
    PointTo(v, PointerValue(*v) + index * TypeSize(target), target);
    return true;
  }
  TypeRecordView record{};
  if (!GetTypeRecord(t, &record)) return false;
  if (noValue && (record.data[0] == TagArray || IsPointerRecord(record))) {
    SetNoValue(v, RecordElementType(record));
    return true;
  }
  if (record.data[0] == TagArray) {
    const TypeId element = RecordElementType(record);
    const u32 step = index * TypeSize(element);
    if (IsPiecedAggregate(*v)) {  // an element of its bytes
      // PiecedMember reads the owner while it writes v, hence the copy; the precedence belongs to
      // the expression and is put back. Four 4-byte elements make 16 bytes, so index 3 (step 12)
      // passes and index 4 (step 16) is refused.
      const ValueRecord owner = *v;
      const u32 precedence = v->precedence;
      if (step >= TypeSize(owner.type) || !PiecedMember(owner, step, element, 0, v)) return false;
      v->precedence = precedence;
      return true;
    }
    // An array with no location can still hold its address in the value field, and the element is
    // counted from there.
    if (LocationOf(*v) == LocNone) {
      if (!HasAddress(*v)) return false;
      PointTo(v, v->value + step, element);
      return true;
    }
    // Moving only the location keeps the base register valid for an array addressed relative to
    // one.
    v->location += step;
    v->type = element;
    v->auxiliary = 0;
    v->kind &= KindLocationMask;
    return true;
  }
  if (IsPointerRecord(record)) {
    const TypeId target = RecordElementType(record);
    PointTo(v, PointerValue(*v) + index * TypeSize(target), target);
    return true;
  }
  return false;
}

bool SelectMember(ValueRecord* v, const char* name, u32 length) {
  const bool pieced = IsPiecedAggregate(*v);
  // An empty name, as in "a.+1", is refused here.
  if (length == 0 || (LocationOf(*v) == LocNone && !pieced) || !IsStructure(v->type)) return false;
  FoundMember found{};
  if (!FindMember(v->type, name, length, 0, 0, &found)) return false;
  const MemberEntry& m = found.entry;
  if (pieced && m.placement != PlaceStatic) {  // taken from the structure's bytes
    const ValueRecord owner = *v;
    const u32 precedence = v->precedence;
    if (!PiecedMember(owner, found.offset, m.type, m.placement == PlaceBitField ? m.bitField : 0, v)) return false;
    v->precedence = precedence;
    return true;
  }
  // A static member lies outside the object, so its address comes from its class and member names
  // and the offset found is ignored.
  if (m.placement == PlaceStatic) {
    const u32 address = LookupStaticMember(m.className, m.classNameLength, m.name, m.nameLength);
    if (address == 0) return false;
    v->kind = LocStatic;
    v->location = address;
    v->baseRegister = 0;
  } else if (LocationOf(*v) == LocRegister || (v->kind & KindSplitArgument)) {
    // Copied before the mask below clears KindSplitArgument, which PlaceRegisterMember may need to
    // see in the owner.
    const ValueRecord owner = *v;
    v->kind &= KindLocationMask;
    v->type = m.type;
    PlaceRegisterMember(owner, found.offset, TypeSize(m.type), m.placement == PlaceBitField ? m.bitField : 0, v);
    FetchValue(v);
    return true;
  } else {
    v->kind &= KindLocationMask;
    v->location += found.offset;
  }
  v->type = m.type;
  v->auxiliary = m.placement == PlaceBitField ? m.bitField : 0;
  FetchValue(v);
  return true;
}

// Expects EvalCursor past the operator. It returns true even on failure, so callers must look at
// ErrorWord.
bool MemberOperator(ValueRecord* v, bool throughPointer) {
  if (throughPointer) {
    if (!DereferenceValue(v, 0)) {
      SyntaxError();
      return true;
    }
    FetchValue(v);
    if (ErrorWord) return true;
  }
  SkipEvalBlanks();
  const char* name = EvalCursor;
  const char* end = TokenEnd(name);
  if (!SelectMember(v, name, static_cast<u32>(end - name))) {
    SyntaxError();
    return true;
  }
  // The cursor moves only after success and stops at the next operator: for "a.b+1" it is left on
  // '+'.
  EvalCursor = end;
  return true;
}

// Starts with EvalCursor on '['. Floating operands are refused on both sides, because the index is
// taken from the raw value word.
bool IndexOperator(ValueRecord* v) {
  if (RefuseFloatingOperand(*v)) return true;
  ++EvalCursor;
  ValueRecord index{};
  ParseExpressionLevel(&index, LevelBracket);
  if (ErrorWord || RefuseFloatingOperand(index)) return true;
  const bool noIndex = IsNoValue(index);
  // DereferenceValue is tested last, so v stays untouched when the bracket is not closed or the
  // index has no value field. An index of unknown value uses 0 just to obtain the element type.
  if (!LevelClosed || (!HasValue(index) && !noIndex) || !DereferenceValue(v, noIndex ? 0 : index.value)) {
    SyntaxError();
    return true;
  }
  if (noIndex) SetNoValue(v, v->type);  // an element, but which one is not known
  FetchValue(v);
  return true;
}
