// The arithmetic of the binary operators and the rule that gives their
// result type.
#include "debuginfo/evaluator/expression_parser.h"

void SetConstant(ValueRecord* v, u32 value, TypeId type) {
  v->kind = KindValue;
  v->location = 0;
  v->auxiliary = 0;
  v->baseRegister = 0;
  v->value = value;
  v->type = type;
}

TypeId BinaryResultType(TypeId left, TypeId right) {
  const TypeId hi = left > right ? left : right;
  const TypeId lo = left > right ? right : left;
  if (hi == UntypedNumber) return lo;
  if (hi <= 2 || lo > 2) return hi;
  return lo > hi - 2 ? lo : hi;
}

void CombineBinary(ValueRecord* left, const ValueRecord& right, u32 result) {
  if (!TypedMode()) {
    left->value = result;
    return;
  }
  const TypeId type = BinaryResultType(left->type, right.type);
  SetConstant(left, result, type);
}

u32 ApplyArithmetic(char op, u32 a, u32 b) {
  switch (op) {
    case '*':
      return a * b;
    case '/':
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
