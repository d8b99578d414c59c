// Casts: reading the type between the parentheses and applying it; SIZEOF.
#include "core/runtime/parse.h"
#include "debuginfo/evaluator/expression_parser.h"
#include "debuginfo/types/cast_keywords.h"
#include "debuginfo/types/type_records.h"
#include "debuginfo/types/type_size.h"
#include "debuginfo/types/value_class.h"
#include "debuginfo/values/value_access.h"

namespace {
constexpr int MaxCastDimensions = 7;

const char* SkipBlanksAt(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

// A dimension number: decimal, or hex with "0x"; false without a digit.
bool ReadDimension(const char** cursor, u32* value) {
  const char* p = *cursor;
  int radix = 10;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    radix = 16;
    p += 2;
  }
  u32 v = 0;
  int digits = 0;
  for (;; ++p, ++digits) {
    u32 d = 0;
    if (*p >= '0' && *p <= '9') {
      d = static_cast<u32>(*p - '0');
    } else if (radix == 16 && ((*p | 0x20) >= 'a' && (*p | 0x20) <= 'f')) {
      d = static_cast<u32>((*p | 0x20) - 'a' + 10);
    } else {
      break;
    }
    v = v * static_cast<u32>(radix) + d;
  }
  if (digits == 0) return false;
  *cursor = p;
  *value = v;
  return true;
}

// An integer type a cast can name: char to unsigned long long, no pointer.
bool IsIntegerCastType(TypeId type) {
  return IsBasicType(type) && !(type & BasicPointerBits) && (type & 0x0F) <= NibbleULongLong;
}

// A value class that converts as an integer: an integer, bool, enumeration
// or pointer (not floating point, a structure or a function).
bool IsIntegerClass(i32 typeClass) {
  if (typeClass == ClassCodeEnum) return true;
  if (typeClass <= 0 || (typeClass & 0x80) == 0) return typeClass > 0 && (typeClass & BasicPointerBits) != 0;
  if (typeClass & BasicPointerBits) return false;  // a structure or an array
  const u32 nibble = static_cast<u32>(typeClass) & 0x0F;
  return nibble <= NibbleULongLong || nibble == NibbleBool;
}

// A located operand that C converts by its value instead of reading it
// afresh as the cast type: an integer, enumeration or pointer (or a bit
// field) cast to a wider integer type, which its location does not hold.
bool ConvertsByValue(ValueRecord* v, TypeId type) {
  const u8 location = LocationOf(*v);
  if (location == LocNone || location == LocNoValue || !IsIntegerCastType(type)) return false;
  ValueRecord probe = *v;
  if (!IsIntegerClass(ValueClassCode(&probe))) return false;
  if (v->auxiliary != 0) return true;
  const u32 size = TypeSize(v->type);
  return size != 0 && size < TypeSize(type);
}
}  // namespace

bool ParseTypeName(const char** cursor, TypeId* type, u16* kind) {
  const char* p = *cursor;
  CastBaseType base{};
  if (!ReadCastBaseType(&p, &base)) return false;
  TypeId t = base.type;
  u16 k = base.kind;
  bool pointer = false;
  p = SkipBlanksAt(p);
  while (*p == '*') {
    t = MakePointerType(t, QualPointer);
    if (t == 0) return false;
    k = KindAddress;
    pointer = true;
    p = SkipBlanksAt(p + 1);
  }
  u32 dimensions[MaxCastDimensions];
  int count = 0;
  while (*p == '[') {
    if (!pointer || count == MaxCastDimensions) return false;
    p = SkipBlanksAt(p + 1);
    u32 n = 0;
    if (*p == ']' && count == 0) {
      n = 0;
    } else if (!ReadDimension(&p, &n)) {
      return false;
    }
    p = SkipBlanksAt(p);
    if (*p != ']') return false;
    dimensions[count++] = n;
    p = SkipBlanksAt(p + 1);
  }
  for (int i = count - 1; i >= 0; --i) {
    const u32 total = dimensions[i] * TypeSize(t);
    if (total == 0) {
      t = MakePointerType(t, QualPointer);
      if (t == 0) return false;
      break;
    }
    t = MakeArrayType(t, (TypeRecordStyle & 1) ? dimensions[i] : total);
    if (t == 0) return false;
  }
  if (*p != ')') return false;
  *cursor = p + 1;
  *type = t;
  *kind = k;
  return true;
}

void ApplyCast(ValueRecord* v, TypeId type, u16 kind) {
  PlacelessArrayHasNoAddress(v);
  if (IsNoValue(*v)) {  // converted, it has no value either
    SetNoValue(v, type);
    if (ExpressionScopeRange.high == 0) NarrowScopeRange(0, 0xFFFFFFFFu);
    return;
  }
  // Between floating-point and integer types C converts the value (never
  // reading the variable's bytes as the other type).
  if (ConvertFloatingCast(v, type)) {
    if (ExpressionScopeRange.high == 0) NarrowScopeRange(0, 0xFFFFFFFFu);
    return;
  }
  if (ConvertsByValue(v, type)) {
    FetchValue(v);  // its own value in its own type, then no longer located
    if (ErrorWord) return;
    v->kind &= static_cast<u16>(~KindLocationMask);
    v->location = 0;
    v->baseRegister = 0;
  }
  const ValueRecord source = *v;
  v->kind &= KindLocationMask;
  if (LocationOf(*v) != LocNone) {
    ValueRecord probe = *v;
    const TypeId resolved = ResolveType(v->type);
    const i32 typeClass = ValueClassCode(&probe);
    TypeRecordView record{};
    const bool isArray = GetTypeRecord(resolved, &record) && record.data[0] == TagArray;
    if (IsBasicType(resolved) || resolved == 0 || typeClass == ClassCodeEnum || (typeClass >= 0 && !(typeClass & 0x80))) {
      v->type = type;
      v->auxiliary = 0;
      FetchValue(v);
    } else if (isArray) {
      u32 registerValue = 0;
      int isRegister = 0;
      v->value = ValueAddress(v, &registerValue, &isRegister);
    } else {
      SyntaxError();
      return;
    }
  } else if (!(kind & (KindValue | KindAddress))) {
    SyntaxError();
    return;
  }
  if (LocationOf(*v) == LocNone && (kind & KindValue)) ConvertInteger(source, type, v);
  v->type = type;
  v->auxiliary = 0;
  v->kind |= kind;
  if (ExpressionScopeRange.high == 0) NarrowScopeRange(0, 0xFFFFFFFFu);
}

void SizeofOperator(ValueRecord* v) {
  EvalCursor += 6;
  SkipEvalBlanks();
  u32 size = 0;
  TypeId type = 0;
  u16 kind = 0;
  const char* p = EvalCursor;
  if (*p == '(' && (++p, ParseTypeName(&p, &type, &kind))) {
    EvalCursor = p;
    size = TypeSize(type);
  } else {
    if (ErrorWord) return;
    // Only the operand's type counts: its value is not used (a read
    // outside the memory map or a division by 0 is no error) and nothing
    // it would write is written.
    const bool held = EvalWritesHeld, unused = EvalValueUnused;
    EvalWritesHeld = EvalValueUnused = true;
    ParsePlaceOperand(v, LevelUnary);
    EvalWritesHeld = held;
    EvalValueUnused = unused;
    if (ErrorWord) return;
    size = v->type == UntypedNumber ? 2 : TypeSize(v->type);
  }
  if (ErrorWord) return;
  SetConstant(v, size, UnsignedIntType);
}

void ValBracket(ValueRecord* v) {
  EvalCursor += 4;
  EvaluatorMode = ModeTyped;
  ParseExpressionLevel(v, LevelParen);
  EvaluatorMode = ModeCommand;
  if (ErrorWord) return;
  if (!LevelClosed || !HasValue(*v)) {
    SyntaxError();
    return;
  }
  ValueRecord probe = *v;
  const i32 typeClass = v->type == UntypedNumber ? 0 : ValueClassCode(&probe);
  const TypeId resolved = ResolveType(v->type);
  const bool floating = IsBasicType(resolved) && !(resolved & BasicPointerBits) &&
                        ((resolved & 0x0F) == NibbleFloat || (resolved & 0x0F) == NibbleDouble);
  if (floating || (typeClass >= 0 && (typeClass & 0x60) && typeClass != ClassCodeBitField)) {
    SyntaxError();
    return;
  }
  v->kind = KindValue;
  v->location = 0;
}
