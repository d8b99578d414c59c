// The unary operators: ! & ( * + - ~ and the OperatorTable's unary half.
#include "core/runtime/parse.h"
#include "core/target/target_memory.h"
#include "debuginfo/evaluator/expression_parser.h"
#include "debuginfo/types/type_records.h"
#include "debuginfo/values/value_access.h"

namespace {
using UnaryRoutine = void (*)(ValueRecord* v);

// Fills the table slots of characters that start no unary operator, so UnaryOperator can call
// through any slot without a null test.
void Refuse(ValueRecord*) { SyntaxError(); }

// The operand of unary '+', '-' and '~': it must carry a value; one that
// has none gives a promoted result without one (false, nothing to do).
bool ParseValueOperand(ValueRecord* v) {
  ParseExpressionLevel(v, LevelUnary);
  if (ErrorWord || RefuseFloatingOperand(*v)) return false;
  PlacelessArrayHasNoAddress(v);
  if (HasValue(*v)) return true;
  TypeId promoted = 0;
  // A typed operand without a value is no syntax error: it takes its promoted type, and false
  // makes the caller stop before it computes on a meaningless number.
  if (IsNoValue(*v) && PromotedIntegerType(*v, &promoted)) {
    SetNoValue(v, promoted);
    return false;
  }
  SyntaxError();
  return false;
}

// Prefix "++" and "--" (the second sign already taken).
void PrefixStep(ValueRecord* v, char op) {
  ParseExpressionLevel(v, LevelUnary);
  if (!ErrorWord) IncrementDecrement(v, op, false);
}

void LogicalNot(ValueRecord* v) {
  ParseExpressionLevel(v, LevelUnary);
  if (ErrorWord || RefuseFloatingOperand(*v)) return;
  PlacelessArrayHasNoAddress(v);
  // The result of '!' is int whatever the operand's type, so the type is known even when the value
  // is not.
  if (IsNoValue(*v)) {
    SetNoValue(v, IntType);
    return;
  }
  if (!HasValueOrAddress(*v)) {
    SyntaxError();
    return;
  }
  // WideIsZero also looks at the upper word of an 8-byte integer: 0x100000000 has value 0 but high
  // 1, so '!' gives 0.
  SetConstant(v, WideIsZero(*v) ? 1 : 0, IntType);
}

void AddressOf(ValueRecord* v) {
  ParsePlaceOperand(v, LevelUnary);
  if (ErrorWord) return;
  PlacelessArrayHasNoAddress(v);
  if (IsNoValue(*v)) {  // no place: its address has no value either
    const TypeId pointer = MakePointerType(v->type, QualPointer);
    if (pointer != 0) SetNoValue(v, pointer);
    return;
  }
  // A register or a plain value has no memory address to take.
  const u8 location = LocationOf(*v);
  if (location == LocNone || location == LocRegister) {
    SyntaxError();
    return;
  }
  u32 registerValue = 0;
  int isRegister = 0;
  const u32 address = ValueAddress(v, &registerValue, &isRegister);
  if (!TypedMode()) {  // the command language's number: the address alone
    SetConstant(v, address, UntypedNumber);
    return;
  }
  const TypeId pointer = MakePointerType(v->type, QualPointer);
  if (pointer == 0) return;
  v->kind = KindAddress;
  v->value = address;
  v->type = pointer;
  v->auxiliary = 0;
  v->location = 0;
}

void CastOrParenthesis(ValueRecord* v) {
  TypeId type = 0;
  u16 kind = 0;
  // A type name is tried first, and only in typed mode; otherwise the text after '(' is read as a
  // nested expression that must end with LevelClosed set.
  if (TypedMode() && ParseTypeName(&EvalCursor, &type, &kind)) {
    ParseExpressionLevel(v, LevelCast);
    if (!ErrorWord) ApplyCast(v, type, kind);
    return;
  }
  if (ErrorWord) return;
  ParseExpressionLevel(v, LevelParen);
  if (!ErrorWord && !LevelClosed) SyntaxError();
}

void Indirection(ValueRecord* v) {
  ParseExpressionLevel(v, LevelUnary);
  if (ErrorWord) return;
  // In untyped mode the operand's number is itself the address, so no pointer type is needed.
  if (!TypedMode()) {
    SetConstant(v, ReadTargetWord(v->value), UntypedNumber);
    return;
  }
  if (RefuseFloatingOperand(*v)) return;
  if (!DereferenceValue(v, 0)) {
    SyntaxError();
    return;
  }
  FetchValue(v);
}

void UnaryPlus(ValueRecord* v) {
  if (*EvalCursor == '+' && TypedMode()) {
    ++EvalCursor;
    PrefixStep(v, '+');
    return;
  }
  if (!ParseValueOperand(v)) return;
  if (TypedMode() && NegateOrComplementWide(v, '+')) return;
  PromoteUnary(v);
  v->kind = KindValue;
  v->auxiliary = 0;
}

void UnaryMinus(ValueRecord* v) {
  // In untyped mode the second '-' is left to the operand's own parse.
  if (*EvalCursor == '-' && TypedMode()) {
    ++EvalCursor;
    PrefixStep(v, '-');
    return;
  }
  if (!ParseValueOperand(v)) return;
  // An 8-byte operand is finished here in 64 bits; the code below handles only the low 32 bits.
  if (TypedMode() && NegateOrComplementWide(v, '-')) return;
  PromoteUnary(v);
  // Unsigned subtraction wraps instead of overflowing: 0x80000000 negates to itself.
  v->value = 0u - v->value;
  v->kind = KindValue;
  v->auxiliary = 0;
}

// The OperatorTable's unary half, '!' to '-'; '$' and the single quote
// start literals and never reach it.
constexpr UnaryRoutine kUnaryRoutines[13] = {
    LogicalNot,         // !
    Refuse,             // "
    Refuse,             // #
    Refuse,             // $ (a literal)
    Refuse,             // %
    AddressOf,          // &
    Refuse,             // ' (a literal)
    CastOrParenthesis,  // (
    Refuse,             // )
    Indirection,        // *
    UnaryPlus,          // +
    Refuse,             // ,
    UnaryMinus,         // -
};
}  // namespace

// The index is the distance from '!', so '*' (42 - 33 = 9) reaches Indirection. Nothing checks the
// range: c must lie between '!' and '-', which is why '~' has its own entry point.
void UnaryOperator(ValueRecord* v, char c) { kUnaryRoutines[c - '!'](v); }

void ComplementOperator(ValueRecord* v) {
  if (!ParseValueOperand(v)) return;
  if (TypedMode() && NegateOrComplementWide(v, '~')) return;
  // Promotion comes before the complement, so the bits are inverted at the promoted width, not the
  // operand's narrower one.
  PromoteUnary(v);
  v->value = ~v->value;
  v->kind = KindValue;
  v->auxiliary = 0;
}
