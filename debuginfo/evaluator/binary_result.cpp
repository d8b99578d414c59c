// The arithmetic of the binary operators, C's integer promotions and the
// rule that gives their result type.
#include "core/runtime/parse.h"
#include "debuginfo/evaluator/expression_parser.h"
#include "debuginfo/types/type_records.h"
#include "debuginfo/types/type_size.h"
#include "debuginfo/values/piece_value.h"

// Replaces the whole kind, so location and flags are gone, but leaves precedence as it was.
void SetConstant(ValueRecord* v, u32 value, TypeId type) {
  v->kind = KindValue;
  v->location = 0;
  v->auxiliary = 0;
  v->baseRegister = 0;
  v->value = value;
  v->type = type;
  v->high = 0;
}

namespace {
// The base nibble of a plain integer type of at most 32 bits (aliases
// followed, an enumeration counting as int), or -1.
int IntegerNibble(TypeId type) {
  if (type == UntypedNumber) return -1;
  const TypeId t = ResolveType(type);
  if (IsBasicType(t) && !(t & BasicPointerBits)) {
    const u32 nibble = t & ~BasicTypeMark;
    switch (nibble) {
      case NibbleChar:
      case NibbleShort:
      case NibbleInt:
      case NibbleUChar:
      case NibbleUShort:
      case NibbleUInt:
      case NibbleBool:
        return static_cast<int>(nibble);
      default:
        return -1;
    }
  }
  TypeRecordView record{};
  // Of the types in the type table only an enumeration counts as an integer; structures, arrays
  // and the rest give -1.
  if (IsTableType(t) && GetTypeRecord(t, &record) && record.data[0] == TagEnum) return NibbleInt;
  return -1;
}

// The result type of the legacy rule, kept for the operands that C's
// promotions do not cover (long long, floating point).
TypeId LegacyResultType(TypeId left, TypeId right) {
  // Compares the ids as plain numbers. With neither untyped, ids 3 and 2 give 2, because 2 > 3 -
  // 2, while 3 and 1 give 3.
  const TypeId hi = left > right ? left : right;
  const TypeId lo = left > right ? right : left;
  if (hi == UntypedNumber) return lo;
  if (hi <= 2 || lo > 2) return hi;
  return lo > hi - 2 ? lo : hi;
}
}  // namespace

// Extends the low bits of value to 32 as the type demands. On false neither output is written, so
// callers can fall back on their own values.
bool PromoteInteger(TypeId type, u32 value, u32* promoted, TypeId* promotedType) {
  const int nibble = IntegerNibble(type);
  if (nibble < 0) return false;
  switch (nibble) {
    // The cast to i8 drops the upper bits and brings in the sign: 0xFF becomes 0xFFFFFFFF here,
    // but stays 0xFF as an unsigned char.
    case NibbleChar: value = static_cast<u32>(static_cast<i32>(static_cast<i8>(value))); break;
    case NibbleShort: value = static_cast<u32>(static_cast<i32>(static_cast<i16>(value))); break;
    case NibbleUChar:
    case NibbleBool: value &= 0xFFu; break;
    case NibbleUShort: value &= 0xFFFFu; break;
    default: break;
  }
  *promoted = value;
  // int and unsigned int keep their own id (with or without the mark).
  if (nibble == NibbleInt || nibble == NibbleUInt) {
    const TypeId t = ResolveType(type);
    *promotedType = IsBasicType(t) ? t : IntType;
  } else {
    *promotedType = IntType;
  }
  return true;
}

namespace {
bool IsUnsignedInt(TypeId t) { return (t & ~BasicTypeMark) == NibbleUInt; }

// A bit field narrower than int promotes to int whatever its declared type.
bool NarrowBitField(const ValueRecord& v) {
  // Bits 8 to 15 of auxiliary hold the field width, 0 meaning no bit field: 0x0503 is a width of
  // 5.
  const u32 width = (v.auxiliary >> 8) & 0xFF;
  return width != 0 && width < 32;
}
}  // namespace

// Writes the promoted values back into both operands. The left one may already be changed when the
// right one fails, so callers pass copies.
bool PromoteOperands(ValueRecord* left, ValueRecord* right, TypeId* common) {
  const bool leftUntyped = left->type == UntypedNumber, rightUntyped = right->type == UntypedNumber;
  TypeId lt = IntType, rt = IntType;
  if (!leftUntyped && !PromoteInteger(left->type, left->value, &left->value, &lt)) return false;
  if (!rightUntyped && !PromoteInteger(right->type, right->value, &right->value, &rt)) return false;
  // Must follow the promotion, which knows only the declared type: a 5-bit unsigned int field
  // would otherwise make the result unsigned.
  if (NarrowBitField(*left)) lt = IntType;
  if (NarrowBitField(*right)) rt = IntType;
  // An untyped number gives way to the other operand's promoted type, so with an unsigned int the
  // result is unsigned and with a char it is int. Two untyped numbers stay untyped.
  if (leftUntyped && rightUntyped) *common = UntypedNumber;
  else if (IsUnsignedInt(lt)) *common = lt;
  else if (IsUnsignedInt(rt)) *common = rt;
  else *common = leftUntyped ? rt : lt;
  return true;
}

void PromoteUnary(ValueRecord* v) {
  if (v->type == UntypedNumber) return;
  u32 value = 0;
  TypeId type = 0;
  if (!PromoteInteger(v->type, v->value, &value, &type)) return;
  v->value = value;
  v->type = NarrowBitField(*v) ? IntType : type;
}

// Uses the promotion for its narrowing: 0x18000 as a short gives 0xFFFF8000. Types it does not
// cover return the value as it came.
u32 NarrowToType(TypeId type, u32 value) {
  u32 promoted = value;
  TypeId ignored = 0;
  return PromoteInteger(type, value, &promoted, &ignored) ? promoted : value;
}

TypeId BinaryResultType(TypeId left, TypeId right) { return LegacyResultType(left, right); }

void CombineBinary(ValueRecord* left, const ValueRecord& right, u32 result) {
  if (!TypedMode()) {
    SetCommandNumber(left, result);
    return;
  }
  SetConstant(left, result, BinaryResultType(left->type, right.type));
}

// Works out the type only. An untyped number counts as an integer, and a wide operand on either
// side decides through CommonWideType.
bool CommonIntegerType(const ValueRecord& a, const ValueRecord& b, TypeId* common) {
  const auto isInteger = [](const ValueRecord& v) {
    return v.type == UntypedNumber || IntegerNibble(v.type) >= 0 || IsWideInteger(v.type);
  };
  if (!isInteger(a) || !isInteger(b)) return false;
  if (IsWideInteger(a.type) || IsWideInteger(b.type)) {
    *common = CommonWideType(a, b);
    return true;
  }
  // PromoteOperands changes its operands, so it gets copies and the caller's records keep their
  // values.
  ValueRecord x = a, y = b;
  return PromoteOperands(&x, &y, common);
}

void CombineArithmetic(ValueRecord* left, const ValueRecord& right, char op) {
  if (!TypedMode()) {
    SetCommandNumber(left, ApplyArithmetic(op, left->value, right.value));
    return;
  }
  // C refuses a division by 0 where its value is used (the command
  // language gives 0).
  if ((op == '/' || op == '%') && WideIsZero(right) && !EvalValueUnused) {
    if (!ErrorWord) ErrorWord = EvalDivideByZero;
    return;
  }
  // True means the result is already in left; the rest handles what CombineWide did not take.
  if (CombineWide(left, right, op)) return;
  ValueRecord a = *left, b = right;
  TypeId common = 0;
  // A shift takes the type of its promoted left operand, whatever the
  // count's type (an 8-byte count too).
  if (op == '<' || op == '>') {
    if (a.type == UntypedNumber) {
      common = UntypedNumber;
    } else if (!PromoteInteger(a.type, a.value, &a.value, &common)) {
      CombineBinary(left, right, ApplyArithmetic(op, left->value, right.value));
      return;
    } else if (NarrowBitField(a)) {
      common = IntType;
    }
    // The count is used unpromoted, since ApplyArithmetic looks only at its low five bits.
    SetConstant(left, ApplyArithmetic(op, a.value, b.value), common);
    return;
  }
  if (!PromoteOperands(&a, &b, &common)) {
    // For types outside the promotions, the original values are combined and the legacy rule picks
    // the type.
    CombineBinary(left, right, ApplyArithmetic(op, left->value, right.value));
    return;
  }
  SetConstant(left, ApplyArithmetic(op, a.value, b.value), common);
}

// The type is kept, so SIZEOF and the type rules still work on a record that has no value.
void SetNoValue(ValueRecord* v, TypeId type) {
  v->kind = LocNoValue;
  v->location = 0;
  v->type = type;
  v->auxiliary = 0;
  v->value = 0;
  v->high = 0;
  v->baseRegister = 0;
}

void PlacelessArrayHasNoAddress(ValueRecord* v) {
  if (!IsPiecedAggregate(*v)) return;
  TypeRecordView record{};
  if (GetTypeRecord(ResolveType(v->type), &record) && record.data[0] == TagArray) SetNoValue(v, v->type);
}

// Untyped and wide numbers keep their own type; other integers report the promoted one, with v
// left unchanged.
bool PromotedIntegerType(const ValueRecord& v, TypeId* type) {
  if (v.type == UntypedNumber || IsWideInteger(v.type)) {
    *type = v.type;
    return true;
  }
  u32 ignored = 0;
  if (!PromoteInteger(v.type, v.value, &ignored, type)) return false;
  if (NarrowBitField(v)) *type = IntType;
  return true;
}

// Checks types as the real operation would. A shift takes the left type, and the right one is
// tested only for being an integer.
void CombineNoValue(ValueRecord* left, const ValueRecord& right, char op) {
  TypeId type = 0, count = 0;
  const bool integers = (op == '<' || op == '>')
                            ? PromotedIntegerType(*left, &type) && PromotedIntegerType(right, &count)
                            : CommonIntegerType(*left, right, &type);
  if (!integers) {
    SyntaxError();
    return;
  }
  SetNoValue(left, type);
}

u32 ApplyArithmetic(char op, u32 a, u32 b) {
  switch (op) {
    case '*':
      return a * b;
    case '/':
      // A zero divisor arrives here only in command mode or when the value is unused.
      return b == 0 ? 0 : a / b;
    case '%':
      return b == 0 ? 0 : a % b;
    case '&':
      return a & b;
    case '^':
      return a ^ b;
    case '|':
      return a | b;
    case '<':
      // The mask keeps the count within 0 to 31, as C leaves larger shifts of a 32-bit value
      // undefined: a count of 33 shifts by 1.
      return a << (b & 31);
    case '>':
      return a >> (b & 31);
    case '+':
      return a + b;
    case '-':
      return a - b;
    default:
      return 0;
  }
}
