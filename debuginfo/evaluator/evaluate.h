// The expression evaluator: the command language's operands and the typed C
// expressions of "?", "VAL", watches and conditions.
#pragma once
#include "core/runtime/core_types.h"
#include "debuginfo/types/value_record.h"

// 0 the command language (also idle); 2 typed C; 3 typed C that may assign.
extern i16 EvaluatorMode;
// The parse position.
extern const char* EvalCursor;
// The code address whose scopes are searched for names.
extern u32 EvalScopeAddress;
// The address range over which every variable the expression used is in
// scope; callers clear both words first. high 0: no variable and no cast.
struct ScopeRange {
  u32 low;
  u32 high;
};
extern ScopeRange ExpressionScopeRange;
// What the value formatting's fetch mode left: the word and 0 nothing,
// 1 a scalar value, 2 an address.
extern u32 FetchResultValue;
extern i16 FetchResultFlag;
// Set while an operand is evaluated whose value C would not compute (the
// branch of a conditional not taken, the side of && or || that C skips):
// a read outside the memory map or a division by 0 does not refuse it.
extern bool EvalValueUnused;
// Inside an inlined body: the block (1-based) that closes the group of the
// first variable the expression took from the scopes around the body (a
// name no scope of the body, no static and no global has), so that its
// owner can be named; 0 none. Each evaluation clears it.
extern u32 EvalEnclosingOwner;

// Error words besides 1 (syntax or type error).
constexpr i16 EvalTableFull = -1;
constexpr i16 EvalSideEffect = -2;
constexpr i16 EvalFunctionName = -3;
// Typed C only: a value read outside the memory map (or refused by the
// emulator), a division or remainder by 0, a constant that fits no 64-bit
// type, an assignment to or from a variable that has no value here.
constexpr i16 EvalMemoryFault = -4;
constexpr i16 EvalDivideByZero = -5;
constexpr i16 EvalConstantTooLarge = -6;
constexpr i16 EvalNoValue = -7;
// Typed C only: an assignment, compound assignment, increment or decrement
// of a value that the debug information gives without a place (KindFixed);
// a floating-point operand of an operator that takes none (every operator
// but '=', ',', '&', casts and SIZEOF).
constexpr i16 EvalFixedValue = -8;
constexpr i16 EvalFloatOperand = -9;

// The message (n of the core) that says why the evaluator refused an
// expression with the error word, -1 for a syntax or type error.
int EvalRefusalMessage(i16 error);

// How deep expressions may nest (brackets, unary operators, right operands)
// before the parse stops with error 1.
constexpr int EvalNestingLimit = 200;

// Evaluates text as a typed C expression at the scope address: mode 0
// without assignment ("?"), 1 with ("VAL"). Returns the error word.
i16 EvaluateExpression(ValueRecord* value, u32 scopeAddress, const char* text, int mode);
// The same for the expression's type alone (mode 0): a value that cannot
// be read or divided here is not refused, so that a watch can be set on an
// expression before its value is there.
i16 EvaluateExpressionType(ValueRecord* value, u32 scopeAddress, const char* text);
// Evaluates one operand in the command language with the PC as the scope;
// advances *text to where parsing stopped and returns the value. Failures
// set ErrorWord.
u32 EvaluateAtCursor(const char** text);
// One precedence level at EvalCursor into value; returns the error word.
i16 ParseExpressionLevel(ValueRecord* value, u32 minimum);
// Loads a located value (bit 15 a scalar, bit 14 an address; neither for a
// structure, union or floating-point value).
void FetchValue(ValueRecord* value);
// The number at *cursor in the radix; error 1 without a digit. The value
// wraps at 32 bits; the wide form keeps 64 and notes when they overflow.
u32 ParseNumber(const char** cursor, int radix);
u64 ParseWideNumber(const char** cursor, int radix, bool* overflow);
// The end of the name or number that starts at text.
const char* TokenEnd(const char* text);
