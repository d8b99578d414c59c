// The routines of the expression parser that its files share.
#pragma once
#include "debuginfo/evaluator/evaluate.h"

// Binding precedences.
enum : u32 {
  LevelWhole = 0, LevelBracket = 5, LevelParen = 10, LevelComma = 12, LevelAssign = 15,
  LevelConditional = 17, LevelLogicalOr = 20, LevelLogicalAnd = 30, LevelBitOr = 40, LevelBitXor = 50,
  LevelBitAnd = 60, LevelEquality = 70, LevelCompare = 80, LevelShift = 90, LevelAdd = 100,
  LevelMultiply = 110, LevelCast = 115, LevelUnary = 120, LevelMember = 130,
};
// The modes of EvaluatorMode.
enum : i16 { ModeCommand = 0, ModeTyped = 2, ModeAssign = 3 };
// A value whose load read memory that is not there is refused now
// (EvalMemoryFault) unless its value is unused; true when it was refused.
bool RefuseReadFault(const ValueRecord& v);
// Parses the operand of '&' or SIZEOF at its level: a value whose load
// failed is not refused (only its place or type is taken), and loses the
// mark.
void ParsePlaceOperand(ValueRecord* v, u32 minimum);
// Evaluates one level with EvalValueUnused set when unused is true.
i16 ParseLevelValueUnused(ValueRecord* value, u32 minimum, bool unused);

inline bool TypedMode() { return EvaluatorMode >= ModeTyped; }
// ErrorWord 1 unless an error is already set.
void SyntaxError();
void SkipEvalBlanks();
// True when the last level ended by consuming its own ')' or ']'.
extern bool LevelClosed;
// Marks the current level as closed by its bracket.
void CloseLevel();

// A computed value: kind 0x8000, no location.
void SetConstant(ValueRecord* v, u32 value, TypeId type);
// The command language's computed number (its type left as it is): no
// longer a name's place.
inline void SetCommandNumber(ValueRecord* v, u32 value) {
  v->value = value;
  v->kind = KindValue;
  v->location = 0;
}
// The result type of a binary operator from the two operand types.
TypeId BinaryResultType(TypeId left, TypeId right);
// Typed modes: the left record becomes the computed result with the result
// type; the command language takes only the value.
void CombineBinary(ValueRecord* left, const ValueRecord& right, u32 result);
// Typed modes: left op right after C's integer promotions and usual
// arithmetic conversions (a shift takes its promoted left type); operands
// that are no plain integer keep the legacy result type. A division or
// remainder by 0 is error EvalDivideByZero unless the value is unused.
void CombineArithmetic(ValueRecord* left, const ValueRecord& right, char op);
// The type C's usual arithmetic conversions give two integer operands of
// any width (UntypedNumber when both are untyped); false when either is no
// plain integer.
bool CommonIntegerType(const ValueRecord& a, const ValueRecord& b, TypeId* common);
// An integer of at most 32 bits as C's promotions see it: the value
// extended from its width and int or unsigned int; false for anything else.
bool PromoteInteger(TypeId type, u32 value, u32* promoted, TypeId* promotedType);
// Both operands promoted in place; common is the converted type
// (UntypedNumber when both are untyped, an untyped one counting as int).
// False when either is no plain integer.
bool PromoteOperands(ValueRecord* left, ValueRecord* right, TypeId* common);
// The operand of unary '-', '+' and '~' promoted in place.
void PromoteUnary(ValueRecord* v);
// A value cut to an integer type's width (extended as the type's sign
// says); other types leave it.
u32 NarrowToType(TypeId type, u32 value);
// What the operators make of an operand without a value (IsNoValue): a
// result of the type C gives, without a value either. SetNoValue: v
// becomes such a result of the type. PromotedIntegerType: an integer
// operand's type after the promotions (an 8-byte one its own, an untyped
// number untyped); false for anything else. CombineNoValue: the result of
// op (ApplyArithmetic's codes) when either operand has no value; error 1
// where an operand is no integer, as for values.
void SetNoValue(ValueRecord* v, TypeId type);
// An array read from its pieces has its bytes but no address: where C
// takes an array as its address (arithmetic, comparisons, casts, '&' and
// the other unary operators but '*'), it becomes one without a value.
void PlacelessArrayHasNoAddress(ValueRecord* v);
bool PromotedIntegerType(const ValueRecord& v, TypeId* type);
void CombineNoValue(ValueRecord* left, const ValueRecord& right, char op);
// The value of op ('*', '/', '%', '&', '^', '|', '<' shift left, '>' shift
// right, '+', '-') with the legacy rules: unsigned divide, 0 for a divisor
// of 0, shift counts taken AND 31.
u32 ApplyArithmetic(char op, u32 a, u32 b);

// 8-byte integers (wide_integers.cpp). IsWideInteger: the type is long
// long or unsigned long long; IsUnsignedWide: unsigned long long.
// CommonWideType: the type two operands convert to when either is 8 bytes
// wide. SetWideConstant: a computed 64-bit value.
// WideIsZero: the whole value is 0. CombineWide: left op right (the codes
// of ApplyArithmetic) when either operand is 8 bytes wide (a shift: when
// its left one is); false, nothing done, otherwise. CompareWide: op '<'
// or '>' (with orEqual) or '=' (equality) into *result 1 or 0, the same
// way. NegateOrComplementWide: unary op '-', '~' or '+' of an 8-byte value.
bool IsWideInteger(TypeId type);
bool IsUnsignedWide(TypeId type);
TypeId CommonWideType(const ValueRecord& a, const ValueRecord& b);
void SetWideConstant(ValueRecord* v, u64 value, TypeId type);
bool WideIsZero(const ValueRecord& v);
bool CombineWide(ValueRecord* left, const ValueRecord& right, char op);
bool CompareWide(const ValueRecord& left, const ValueRecord& right, char op, bool orEqual, u32* result);
bool NegateOrComplementWide(ValueRecord* v, char op);
// C's conversion of the source's value to an integer type into v's value
// and upper word: extended from the source's own type (an address as
// unsigned) to 64 bits, then cut to the type's width.
void ConvertInteger(const ValueRecord& source, TypeId type, ValueRecord* v);
// A float or double that carries its value (a variable read from its
// pieces, a cast's result): the integer operators do not take it.
bool IsFloatingValue(const ValueRecord& v);
// Typed modes: a float or double operand (with a value, a place or neither)
// of an operator that takes none is error EvalFloatOperand; true when so.
bool RefuseFloatingOperand(const ValueRecord& v);

// Floating-point values (floating_values.cpp). IsFloatingType: float or
// double (isDouble tells which). ReadFloatingValue: the value of a float or
// double, from its variable (memory or registers) or the value it carries;
// false for anything else. SetFloatingConstant: a computed float or double
// of that type carrying its value (a double's second word in the upper
// word). ConvertFloatingCast: a cast from or to a floating-point type,
// converted as C does (toward 0 into an integer type); false when neither
// type is floating point, true with error 1 for a pointer or an aggregate.
bool IsFloatingType(TypeId type, bool* isDouble);
bool ReadFloatingValue(const ValueRecord& source, double* out);
void SetFloatingConstant(ValueRecord* v, double value, TypeId type);
bool ConvertFloatingCast(ValueRecord* v, TypeId type);

// Operator routines: called with EvalCursor at the operator; true when the
// operator was taken (the level goes on), false when it ends the level.
bool BinaryOperator(ValueRecord* v, char c);
void UnaryOperator(ValueRecord* v, char c);
void ComplementOperator(ValueRecord* v);
bool AddSubtractOperator(ValueRecord* v, char op);
// Prefix (postfix false) or postfix increment and decrement of v.
void IncrementDecrement(ValueRecord* v, char op, bool postfix);
bool AssignOperator(ValueRecord* v);
// Nothing is written to a value that the debug information gives without a
// place (KindFixed): error EvalFixedValue; true when so.
bool RefuseFixedValue(const ValueRecord& v);
// Set while a conditional's then-branch that is not taken is evaluated for
// its type: assignments and increments check what they would write and
// give its value, but write nothing.
extern bool EvalWritesHeld;
// AssignValue, or while writes are held the destination taking the source's
// value without a write (0, or 1 where AssignValue would refuse).
int WriteAssignment(ValueRecord* destination, const ValueRecord* source);
// The source's value as C converts it for assigning to the destination: to
// an integer destination's type (its upper word too); anything else as
// it is.
ValueRecord ValueAssignedTo(const ValueRecord& destination, const ValueRecord& source);
bool CompoundAssignOperator(ValueRecord* v, char op, u32 operatorLength);
bool ConditionalOperator(ValueRecord* v);
bool MemberOperator(ValueRecord* v, bool throughPointer);
bool IndexOperator(ValueRecord* v);
// Moves a located structure value to its member of that name and loads
// it; false (no error) when the structure has no such member.
bool SelectMember(ValueRecord* v, const char* name, u32 length);

// Dereferences a pointer or an array with an index; false when v is
// neither.
bool DereferenceValue(ValueRecord* v, u32 index);
// Reads a cast type at *cursor up to and including its ')'; false (cursor
// unchanged) when the text is no type.
bool ParseTypeName(const char** cursor, TypeId* type, u16* kind);
void ApplyCast(ValueRecord* v, TypeId type, u16 kind);
void SizeofOperator(ValueRecord* v);
void ValBracket(ValueRecord* v);
void ParsePrimary(ValueRecord* v);
// A character constant at EvalCursor (on its opening quote).
u32 ParseCharacterConstant();

// Names: the typed lookup fills v and returns true when found.
bool LookupTypedName(ValueRecord* v, const char* name);
// The command language: the address of a local, static or global name.
bool LookupCommandName(const char* name, u32* address);
// Narrows ExpressionScopeRange to [low, high].
void NarrowScopeRange(u32 low, u32 high);
