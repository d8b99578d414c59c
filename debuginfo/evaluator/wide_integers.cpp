// C's arithmetic on 8-byte integers (long long and unsigned long long): an
// operand of that type makes the usual arithmetic conversions take both
// operands to 64 bits; the result keeps its upper word beside the value.
#include "debuginfo/evaluator/expression_parser.h"
#include "debuginfo/types/type_size.h"

namespace {
// The base nibble of a plain 8-byte integer type, or -1.
int WideNibble(TypeId type) {
  if (type == UntypedNumber) return -1;
  const TypeId t = ResolveType(type);
  if (!IsBasicType(t) || (t & BasicPointerBits)) return -1;
  const int nibble = static_cast<int>(t & ~BasicTypeMark);
  return nibble == NibbleLongLong || nibble == NibbleULongLong ? nibble : -1;
}

// An operand as a 64-bit value: an 8-byte integer whole, a smaller one
// after C's promotions, extended as its promoted type says (an untyped
// number counts as int: "-1" is C's int -1; a literal above 0x7FFFFFFF in
// hexadecimal or octal already carries unsigned int).
u64 Widen(const ValueRecord& v) {
  if (WideNibble(v.type) >= 0) return static_cast<u64>(v.high) << 32 | v.value;
  u32 promoted = v.value;
  TypeId type = IntType;
  if (v.type == UntypedNumber) {
    type = IntType;
  } else if (!PromoteInteger(v.type, v.value, &promoted, &type)) {
    type = IntType;
  }
  const bool isUnsigned = (type & ~BasicTypeMark) == NibbleUInt;
  return isUnsigned ? promoted : static_cast<u64>(static_cast<int64_t>(static_cast<i32>(promoted)));
}

}  // namespace

bool IsWideInteger(TypeId type) { return WideNibble(type) >= 0; }
bool IsUnsignedWide(TypeId type) { return WideNibble(type) == NibbleULongLong; }

// Unsigned when either is unsigned long long.
TypeId CommonWideType(const ValueRecord& a, const ValueRecord& b) {
  return BasicTypeMark | (IsUnsignedWide(a.type) || IsUnsignedWide(b.type) ? NibbleULongLong : NibbleLongLong);
}

void ConvertInteger(const ValueRecord& source, TypeId type, ValueRecord* v) {
  // an address converts as the unsigned number it is
  const u64 wide = HasAddress(source) ? source.value : Widen(source);
  if (IsWideInteger(type)) {
    v->value = static_cast<u32>(wide);
    v->high = static_cast<u32>(wide >> 32);
  } else {
    v->value = NarrowToType(type, static_cast<u32>(wide));
    v->high = 0;
  }
}

void SetWideConstant(ValueRecord* v, u64 value, TypeId type) {
  SetConstant(v, static_cast<u32>(value), type);
  v->high = static_cast<u32>(value >> 32);
}

bool WideIsZero(const ValueRecord& v) { return v.value == 0 && (!IsWideInteger(v.type) || v.high == 0); }

bool CombineWide(ValueRecord* left, const ValueRecord& right, char op) {
  const bool leftWide = IsWideInteger(left->type);
  // A shift takes its left operand's type; other operators the common one.
  if (op == '<' || op == '>') {
    if (!leftWide) return false;
    const u32 count = right.value & 63;
    const u64 a = Widen(*left);
    const TypeId type = BasicTypeMark | static_cast<u32>(WideNibble(left->type));
    u64 result = a << count;
    if (op == '>') result = IsUnsignedWide(type) ? a >> count : static_cast<u64>(static_cast<int64_t>(a) >> count);
    SetWideConstant(left, result, type);
    return true;
  }
  if (!leftWide && !IsWideInteger(right.type)) return false;
  const TypeId type = CommonWideType(*left, right);
  const u64 a = Widen(*left), b = Widen(right);
  const bool isUnsigned = IsUnsignedWide(type);
  const int64_t sa = static_cast<int64_t>(a), sb = static_cast<int64_t>(b);
  u64 result = 0;
  switch (op) {
    case '*': result = a * b; break;
    case '/':  // a divisor of 0 leaves 0, as for the other integers
      if (b != 0) result = isUnsigned ? a / b : (sb == -1 ? 0 - a : static_cast<u64>(sa / sb));
      break;
    case '%':
      if (b != 0) result = isUnsigned ? a % b : (sb == -1 ? 0 : static_cast<u64>(sa % sb));
      break;
    case '&': result = a & b; break;
    case '^': result = a ^ b; break;
    case '|': result = a | b; break;
    case '+': result = a + b; break;
    case '-': result = a - b; break;
    default: return false;
  }
  SetWideConstant(left, result, type);
  return true;
}

bool CompareWide(const ValueRecord& left, const ValueRecord& right, char op, bool orEqual, u32* result) {
  if (!IsWideInteger(left.type) && !IsWideInteger(right.type)) return false;
  const u64 a = Widen(left), b = Widen(right);
  bool r = false;
  if (op == '=') {
    r = a == b;
  } else if (IsUnsignedWide(CommonWideType(left, right))) {
    r = op == '<' ? (orEqual ? a <= b : a < b) : (orEqual ? a >= b : a > b);
  } else {
    const int64_t sa = static_cast<int64_t>(a), sb = static_cast<int64_t>(b);
    r = op == '<' ? (orEqual ? sa <= sb : sa < sb) : (orEqual ? sa >= sb : sa > sb);
  }
  *result = r ? 1 : 0;
  return true;
}

bool NegateOrComplementWide(ValueRecord* v, char op) {
  if (!IsWideInteger(v->type)) return false;
  const u64 a = Widen(*v);
  SetWideConstant(v, op == '-' ? 0 - a : op == '~' ? ~a : a, BasicTypeMark | static_cast<u32>(WideNibble(v->type)));
  return true;
}

bool IsFloatingValue(const ValueRecord& v) {
  if (!HasValue(v) || v.type == UntypedNumber) return false;
  const TypeId t = ResolveType(v.type);
  if (!IsBasicType(t) || (t & BasicPointerBits)) return false;
  const u32 nibble = t & ~BasicTypeMark;
  return nibble == NibbleFloat || nibble == NibbleDouble;
}
