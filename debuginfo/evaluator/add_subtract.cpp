// '+' and '-' with pointer arithmetic and pointer differences, "++", "--",
// "+=", "-=" and "->".
#include "core/runtime/parse.h"
#include "debuginfo/evaluator/expression_parser.h"
#include "debuginfo/types/type_records.h"
#include "debuginfo/types/type_size.h"
#include "debuginfo/values/value_access.h"

namespace {
// The element size that scales an integer added to an address value, and
// the element type of an array.
u32 ElementScale(const ValueRecord& v, TypeId* arrayElement) {
  *arrayElement = 0;
  const TypeId t = ResolveType(v.type);
  // A basic pointer has no type record to look up; its target type is held in the bits of the type
  // id itself.
  if (IsBasicPointer(t)) return TypeSize(t & BasicTargetMask);
  TypeRecordView record{};
  if (!GetTypeRecord(t, &record)) return 1;
  // Only an array reports its element type, which lets the caller turn the moved array into a
  // pointer to that element.
  if (record.data[0] == TagArray) {
    *arrayElement = RecordElementType(record);
    return TypeSize(*arrayElement);
  }
  if (record.data[0] == TagPointer) return TypeSize(RecordElementType(record));
  return 1;
}

// An address type: a pointer or an array.
bool IsAddressType(TypeId type) {
  const TypeId t = ResolveType(type);
  if (IsBasicPointer(t)) return true;
  TypeRecordView record{};
  return GetTypeRecord(t, &record) && (record.data[0] == TagArray || IsPointerRecord(record));
}

// '+' or '-' where an operand has no value: the type C gives (a pointer
// moved along, a pointer difference's int, the integers' common type) and
// no value; nothing is written to or from a variable without one.
void ArithmeticWithoutValue(ValueRecord* v, char op, const ValueRecord& right, bool assign) {
  // An error already set is kept, so the first cause is the one reported.
  if (assign) {
    if (!ErrorWord) ErrorWord = EvalNoValue;
    return;
  }
  const bool leftAddress = IsAddressType(v->type), rightAddress = IsAddressType(right.type);
  if (!leftAddress) {
    CombineNoValue(v, right, op);
    return;
  }
  if (rightAddress) {
    if (op == '-') SetNoValue(v, IntType);
    else SyntaxError();
    return;
  }
  TypeId element = 0;
  // Only the element type is wanted here; the returned scale has no use without a value.
  ElementScale(*v, &element);
  TypeId type = v->type;
  if (element != 0) type = MakePointerType(element, QualPointer);
  if (type != 0) SetNoValue(v, type);
}

void Arithmetic(ValueRecord* v, char op, const ValueRecord& rightOperand, bool assign, bool postfix) {
  // The operand is copied because the array adjustment below may change it.
  ValueRecord right = rightOperand;
  PlacelessArrayHasNoAddress(v);
  PlacelessArrayHasNoAddress(&right);
  if (RefuseFloatingOperand(*v) || RefuseFloatingOperand(right)) return;
  // Operands without a value must branch off before the value and address checks below, which end
  // in a syntax error.
  if (IsNoValue(*v) || IsNoValue(right)) {
    ArithmeticWithoutValue(v, op, right, assign);
    return;
  }
  if (assign && RefuseFixedValue(*v)) return;
  if (!HasValueOrAddress(*v)) {
    SyntaxError();
    return;
  }
  const bool difference = op == '-' && HasAddress(*v) && HasAddress(right);
  if ((!HasValue(right) && !difference) || (difference && assign)) {
    SyntaxError();
    return;
  }
  TypeId element = 0;
  const u32 scale = HasAddress(*v) ? ElementScale(*v, &element) : 1;
  if (ErrorWord) return;
  const u32 old = v->value;
  if (difference) {
    // The 32-bit difference is read as signed, and the scale is widened to a signed type to keep
    // the division signed. With 4-byte elements, 0x1000 - 0x1008 is -8 bytes and gives -2. A zero
    // element size gives 0 instead of a division by zero.
    const int64_t bytes = static_cast<i32>(old - right.value);
    const u32 count = scale == 0 ? 0 : static_cast<u32>(bytes / static_cast<int64_t>(scale));
    SetConstant(v, count, IntType);
    return;
  }
  // With 4-byte elements, 0x1000 + 3 gives 0x100C. The sum wraps at 32 bits, so adding -1
  // (0xFFFFFFFF) gives 0xFFC.
  const u32 result = op == '+' ? right.value * scale + old : old - right.value * scale;
  if (assign) {
    ValueRecord source = *v;
    source.kind = KindValue;
    source.value = result;
    source.auxiliary = 0;
    if (!HasAddress(*v)) {  // a number: C's arithmetic, converted back to its type
      ValueRecord sum = *v;
      CombineArithmetic(&sum, right, op);
      if (ErrorWord) return;
      source = ValueAssignedTo(*v, sum);
    }
    // The write goes through v, so the old high word is kept beforehand, as old keeps the low one.
    const u32 oldHigh = v->high;
    if (WriteAssignment(v, &source)) {
      SyntaxError();
      return;
    }
    // For a postfix "x++" with x at 5, the variable receives 6 while the expression yields 5.
    if (postfix) {
      v->value = old;
      v->high = oldHigh;
    }
    return;
  }
  if (!HasAddress(*v)) {
    CombineArithmetic(v, right, op);
    return;
  }
  // The result is a computed address and no longer the variable it came from, so the location and
  // auxiliary are cleared.
  v->value = result;
  v->kind = KindAddress;
  v->location = 0;
  v->auxiliary = 0;
  if (element != 0) {
    const TypeId pointer = MakePointerType(element, QualPointer);
    if (pointer != 0) v->type = pointer;
  }
}
}  // namespace

// Treats the step as a compound assignment of 1, so it is refused outside ModeAssign. Arithmetic
// scales the 1 for an address: a pointer to 4-byte elements moves from 0x1000 to 0x1004.
void IncrementDecrement(ValueRecord* v, char op, bool postfix) {
  if (EvaluatorMode != ModeAssign) {
    ErrorWord = EvalSideEffect;
    return;
  }
  ValueRecord one{};
  SetConstant(&one, 1, UntypedNumber);
  Arithmetic(v, op, one, true, postfix);
}

// Its own false results come before the cursor moves and leave the operator to an outer level;
// true means it was handled or an error was set. The two-character operators are tested before
// plain '+' and '-', which would otherwise take their first character.
bool AddSubtractOperator(ValueRecord* v, char op) {
  if (!TypedMode()) {
    if (v->precedence >= LevelAdd) return false;
    ++EvalCursor;
    ValueRecord right{};
    ParseExpressionLevel(&right, LevelAdd);
    if (!ErrorWord) SetCommandNumber(v, ApplyArithmetic(op, v->value, right.value));
    return true;
  }
  const char next = EvalCursor[1];
  if (op == '-' && next == '>') {
    if (v->precedence >= LevelMember) return false;
    EvalCursor += 2;
    return MemberOperator(v, true);
  }
  if (next == op) {
    if (v->precedence >= LevelMember) return false;
    EvalCursor += 2;
    IncrementDecrement(v, op, true);
    return true;
  }
  ValueRecord right{};
  const bool compound = next == '=';
  if (compound) {
    // The test is '>' here but '>=' for plain '+' and '-'. So "a += b += c" groups from the right,
    // while "a - b - c" groups from the left.
    if (v->precedence > LevelAssign) return false;
    if (EvaluatorMode != ModeAssign) {
      ErrorWord = EvalSideEffect;
      return true;
    }
    // The left side is checked before the right is parsed, so a refused target stops the parse at
    // the operator.
    if (RefuseFloatingOperand(*v) || RefuseFixedValue(*v)) return true;
    EvalCursor += 2;
    ParseExpressionLevel(&right, LevelAssign);
  } else {
    if (v->precedence >= LevelAdd) return false;
    if (RefuseFloatingOperand(*v)) return true;
    ++EvalCursor;
    ParseExpressionLevel(&right, LevelAdd);
  }
  // After a failed right operand nothing is computed or written, and v keeps its left value.
  if (!ErrorWord) Arithmetic(v, op, right, compound, false);
  return true;
}
