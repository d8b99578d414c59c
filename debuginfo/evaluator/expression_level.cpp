// One precedence level of the parser and the OperatorTable that dispatches
// the binary operators by character.
#include <cstring>

#include "core/runtime/parse.h"
#include "debuginfo/evaluator/expression_parser.h"
#include "debuginfo/types/type_size.h"

// Parses typed C and command-language expressions by precedence climbing. ParseExpressionLevel
// reads one operand, then passes the character at EvalCursor to BinaryOperator, whose routine
// either takes its operator, parsing a right operand in a nested level, or returns false to end
// the level. The routines find the level's binding strength in the record's precedence field. A
// routine that fails may still return true, because the loop tests ErrorWord before it goes on. A
// consumed bracket is reported through ClosedHere and then LevelClosed.
bool LevelClosed = false;

namespace {
int NestingDepth = 0;
bool ClosedHere = false;
// The nesting depth of the level that parses the operand of '&' or SIZEOF
// (0 none): it leaves a failed load to its operator.
int PlaceOperandDepth = 0;

// Keeps the nesting count right even when an abort leaves the level.
struct NestingGuard {
  NestingGuard() { ++NestingDepth; }
  ~NestingGuard() { --NestingDepth; }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;
};

bool StartsWithVal() {
  const char* p = EvalCursor;
  return (p[0] == 'V' || p[0] == 'v') && (p[1] == 'A' || p[1] == 'a') && (p[2] == 'L' || p[2] == 'l') && p[3] == '(';
}

bool StartsWithSizeof() {
  const char* p = EvalCursor;
  if (p[0] != 'S' && p[0] != 's') return false;
  if (std::strncmp(p, "SIZEOF", 6) != 0 && std::strncmp(p, "sizeof", 6) != 0) return false;
  // Reached only after six matching characters, so p[6] is at worst the terminator. A name such as
  // sizeofx fails here and stays a name.
  const u8 next = static_cast<u8>(p[6]);
  return next <= ' ' || next == '(';
}

using BinaryRoutine = bool (*)(ValueRecord* v);

// A comparison where an operand has no value: an int without one (a
// floating-point operand is refused, as with values).
void ComparedWithoutValue(ValueRecord* v, const ValueRecord& right) {
  if (RefuseFloatingOperand(*v) || RefuseFloatingOperand(right)) return;
  SetNoValue(v, IntType);
}

bool RefuseOperator(ValueRecord*) {
  SyntaxError();
  return false;
}

bool NotEqualOrError(ValueRecord* v) {
  if (EvalCursor[1] != '=') return RefuseOperator(v);
  // EqualSign, reached through '=', tells != from == by the '!' still at the cursor.
  return BinaryOperator(v, '=');
}

bool Closer(char closer, u32 level, ValueRecord* v) {
  (void)closer;
  // Only the level opened for this bracket consumes it. A tighter level inside, as for the 3 in
  // (2*3), ends without moving, so its caller meets the same ')' again.
  if (v->precedence == level) {
    ++EvalCursor;
    CloseLevel();
  }
  return false;
}

bool CloseParen(ValueRecord* v) { return Closer(')', LevelParen, v); }
bool CloseBracket(ValueRecord* v) { return Closer(']', LevelBracket, v); }

// Operators whose right operand is parsed at their own level and combined.
struct SimpleOperator {
  char op;       // ApplyArithmetic's code
  u32 length;    // characters of the operator
  u32 level;
};

bool TakeSimple(ValueRecord* v, const SimpleOperator& s) {
  // Tested before the level, so *= or <<= goes to the compound assignment at whatever level it is
  // met.
  if (EvalCursor[s.length] == '=') return CompoundAssignOperator(v, s.op, s.length);
  if (v->precedence >= s.level) return false;
  if (RefuseFloatingOperand(*v)) return true;
  EvalCursor += s.length;
  ValueRecord right{};
  // The right operand stops at an operator of the same level, which groups from left to right: in
  // 8/4/2 the nested level returns 4, this one makes 2, and the loop takes the second '/' for 1.
  // In 2^3*4 the nested level takes the '*' first, for 2^12 = 14.
  ParseExpressionLevel(&right, s.level);
  if (ErrorWord || RefuseFloatingOperand(right)) return true;
  PlacelessArrayHasNoAddress(v);
  PlacelessArrayHasNoAddress(&right);
  if (TypedMode() && (IsNoValue(*v) || IsNoValue(right))) {
    CombineNoValue(v, right, s.op);
    return true;
  }
  if (TypedMode() && (!HasValue(*v) || !HasValue(right))) {
    SyntaxError();
    return true;
  }
  CombineArithmetic(v, right, s.op);
  return true;
}

bool Multiply(ValueRecord* v) { return TakeSimple(v, {'*', 1, LevelMultiply}); }
bool Divide(ValueRecord* v) { return TakeSimple(v, {'/', 1, LevelMultiply}); }
bool Remainder(ValueRecord* v) { return TakeSimple(v, {'%', 1, LevelMultiply}); }
bool BitXor(ValueRecord* v) { return TakeSimple(v, {'^', 1, LevelBitXor}); }

// "&&" and "||": both sides are always evaluated; the right one's value is
// unused where C would skip it.
bool Logical(ValueRecord* v, bool isAnd) {
  const u32 level = isAnd ? LevelLogicalAnd : LevelLogicalOr;
  if (v->precedence >= level) return false;
  if (RefuseFloatingOperand(*v)) return true;
  EvalCursor += 2;
  ValueRecord right{};
  PlacelessArrayHasNoAddress(v);
  // The left side decides when it is 0 for && and when it is not 0 for ||. In typed 0 && 1/0 the
  // division is thus parsed as unused and raises no error. The command language does not pass this
  // on.
  const bool skipped = HasValueOrAddress(*v) && WideIsZero(*v) == isAnd;
  ParseLevelValueUnused(&right, level, TypedMode() && skipped);
  if (ErrorWord || RefuseFloatingOperand(right)) return true;
  PlacelessArrayHasNoAddress(&right);
  if (TypedMode() && (IsNoValue(*v) || IsNoValue(right))) {
    // Where the left side decides, C has the answer; else neither has one.
    if (skipped) {
      SetConstant(v, isAnd ? 0 : 1, IntType);
    } else if (!IsNoValue(*v) && !HasValueOrAddress(*v)) {
      SyntaxError();
    } else {
      SetNoValue(v, IntType);
    }
    return true;
  }
  if (TypedMode() && (!HasValueOrAddress(*v) || !HasValueOrAddress(right))) {
    SyntaxError();
    return true;
  }
  // The whole 64 bits count: 0x100000000 is true although its low word is 0.
  const bool a = !WideIsZero(*v), b = !WideIsZero(right);
  const u32 result = isAnd ? (a && b) : (a || b);
  if (TypedMode()) {
    SetConstant(v, result, IntType);
  } else {
    SetCommandNumber(v, result);
  }
  return true;
}

bool Ampersand(ValueRecord* v) {
  if (EvalCursor[1] == '&') return Logical(v, true);
  return TakeSimple(v, {'&', 1, LevelBitAnd});
}

bool Bar(ValueRecord* v) {
  if (EvalCursor[1] == '|') return Logical(v, false);
  return TakeSimple(v, {'|', 1, LevelBitOr});
}

bool IsUnsignedBasic(TypeId t) {
  const TypeId base = ResolveType(t) & ~0x80u;
  return base == 4 || base == 5 || base == 6;
}

// '<' "<=" '>' ">=" and the shifts.
bool Relational(ValueRecord* v) {
  const char c = EvalCursor[0];
  // A doubled character is a shift, which binds tighter than the comparisons; the single character
  // serves as ApplyArithmetic's code.
  if (EvalCursor[1] == c) return TakeSimple(v, {c, 2, LevelShift});
  const bool orEqual = EvalCursor[1] == '=';
  if (v->precedence >= LevelCompare) return false;
  if (RefuseFloatingOperand(*v)) return true;
  EvalCursor += orEqual ? 2 : 1;
  ValueRecord right{};
  ParseExpressionLevel(&right, LevelCompare);
  if (ErrorWord || RefuseFloatingOperand(right)) return true;
  PlacelessArrayHasNoAddress(v);
  PlacelessArrayHasNoAddress(&right);
  bool result = false;
  u32 a = v->value, b = right.value;
  // The command language leaves this set, so there 0xFFFFFFFF < 1 is 0. Typed mode decides anew:
  // with two int operands the same word is -1 and the result 1.
  bool isUnsigned = true;
  if (TypedMode() && (IsNoValue(*v) || IsNoValue(right))) {
    ComparedWithoutValue(v, right);
    return true;
  }
  if (TypedMode()) {
    if (!HasValue(*v) || !HasValue(right)) {
      SyntaxError();
      return true;
    }
    u32 wide = 0;
    if (CompareWide(*v, right, c, orEqual, &wide)) {
      SetConstant(v, wide, IntType);
      return true;
    }
    // Compared as C compares them: after the promotions, unsigned when
    // either converted operand is unsigned int.
    ValueRecord left = *v;
    TypeId common = 0;
    // PromoteOperands rewrites its records, so the left one is a copy and the type test in the
    // else branch still sees v as it was parsed.
    if (PromoteOperands(&left, &right, &common)) {
      a = left.value;
      b = right.value;
      // Two untyped numbers compare as signed.
      isUnsigned = common != UntypedNumber && (common & ~BasicTypeMark) == NibbleUInt;
    } else {
      isUnsigned = IsUnsignedBasic(v->type) || IsUnsignedBasic(right.type);
    }
  }
  if (isUnsigned) {
    result = c == '<' ? (orEqual ? a <= b : a < b) : (orEqual ? a >= b : a > b);
  } else {
    const i32 sa = static_cast<i32>(a), sb = static_cast<i32>(b);
    result = c == '<' ? (orEqual ? sa <= sb : sa < sb) : (orEqual ? sa >= sb : sa > sb);
  }
  if (TypedMode()) {
    SetConstant(v, result ? 1 : 0, IntType);
  } else {
    SetCommandNumber(v, result ? 1 : 0);
  }
  return true;
}

// "==" and "!=", or the assignment.
bool EqualSign(ValueRecord* v) {
  const bool isEquality = EvalCursor[0] == '!' || EvalCursor[1] == '=';
  if (!isEquality) return AssignOperator(v);
  const bool equal = EvalCursor[0] == '=';
  if (v->precedence >= LevelEquality) return false;
  if (RefuseFloatingOperand(*v)) return true;
  EvalCursor += 2;
  ValueRecord right{};
  ParseExpressionLevel(&right, LevelEquality);
  if (ErrorWord || RefuseFloatingOperand(right)) return true;
  PlacelessArrayHasNoAddress(v);
  PlacelessArrayHasNoAddress(&right);
  // For != equal is false, so the outer comparison turns the answer round. The raw words decide
  // for the command language and for addresses; integer operands get a new result below, as a
  // narrow value must be extended first.
  u32 result = (v->value == right.value) == equal ? 1 : 0;
  if (TypedMode() && (IsNoValue(*v) || IsNoValue(right))) {
    ComparedWithoutValue(v, right);
    return true;
  }
  if (TypedMode()) {
    if (!HasValueOrAddress(*v) || !HasValueOrAddress(right)) {
      SyntaxError();
      return true;
    }
    ValueRecord left = *v;
    TypeId common = 0;
    u32 same = 0;
    if (HasValue(left) && HasValue(right) && CompareWide(left, right, '=', false, &same))
      result = (same != 0) == equal ? 1 : 0;
    else if (HasValue(left) && HasValue(right) && PromoteOperands(&left, &right, &common))
      result = (left.value == right.value) == equal ? 1 : 0;
    SetConstant(v, result, IntType);
  } else {
    SetCommandNumber(v, result);
  }
  return true;
}

bool Comma(ValueRecord* v) {
  // Levels 0, 5 and 10 take a comma; from LevelComma (12) up it ends the level, so in 1,2,3 the
  // first right operand stops at the second comma.
  if (v->precedence > 11) return false;
  ++EvalCursor;
  ValueRecord right{};
  ParseExpressionLevel(&right, LevelComma);
  if (ErrorWord) return true;
  // The loop's level is kept in the record about to be overwritten; without this copy a later ')'
  // would be matched against the right operand's precedence.
  right.precedence = v->precedence;
  *v = right;
  return true;
}

bool Plus(ValueRecord* v) { return AddSubtractOperator(v, '+'); }
bool Minus(ValueRecord* v) { return AddSubtractOperator(v, '-'); }

bool Dot(ValueRecord* v) {
  if (!TypedMode()) return RefuseOperator(v);
  if (v->precedence >= LevelMember) return false;
  ++EvalCursor;
  return MemberOperator(v, false);
}

bool Question(ValueRecord* v) {
  if (!TypedMode()) return RefuseOperator(v);
  return ConditionalOperator(v);
}

bool Index(ValueRecord* v) {
  if (!TypedMode()) return RefuseOperator(v);
  return IndexOperator(v);
}

// The OperatorTable's binary half: '!' to '/' and ':' to '>'.
constexpr BinaryRoutine kPunctuationRoutines[15] = {
    NotEqualOrError,  // !
    RefuseOperator,   // "
    RefuseOperator,   // #
    RefuseOperator,   // $
    Remainder,        // %
    Ampersand,        // &
    RefuseOperator,   // '
    RefuseOperator,   // ( a function call
    CloseParen,       // )
    Multiply,         // *
    Plus,             // +
    Comma,            // ,
    Minus,            // -
    Dot,              // .
    Divide,           // /
};
constexpr BinaryRoutine kComparisonRoutines[5] = {
    RefuseOperator,  // :
    RefuseOperator,  // ;
    Relational,      // <
    EqualSign,       // =
    Relational,      // >
};
}  // namespace

void SyntaxError() {
  if (!ErrorWord) ErrorWord = 1;
}

void SkipEvalBlanks() {
  while (*EvalCursor >= 1 && static_cast<u8>(*EvalCursor) <= ' ') ++EvalCursor;
}

void CloseLevel() { ClosedHere = true; }

bool RefuseReadFault(const ValueRecord& v) {
  if (!(v.kind & KindReadFault) || EvalValueUnused) return false;
  if (!ErrorWord) ErrorWord = EvalMemoryFault;
  return true;
}

void ParsePlaceOperand(ValueRecord* v, u32 minimum) {
  const int saved = PlaceOperandDepth;
  // The level about to start counts itself in NestingDepth, hence the + 1. Levels nested deeper
  // have another depth and still refuse their own failed reads.
  PlaceOperandDepth = NestingDepth + 1;
  ParseExpressionLevel(v, minimum);
  PlaceOperandDepth = saved;
  v->kind &= static_cast<u16>(~KindReadFault);
}

i16 ParseLevelValueUnused(ValueRecord* v, u32 minimum, bool unused) {
  const bool saved = EvalValueUnused;
  // Inside an unused part everything stays unused, whatever the argument says.
  EvalValueUnused = saved || unused;
  ParseExpressionLevel(v, minimum);
  EvalValueUnused = saved;
  return ErrorWord;
}

bool BinaryOperator(ValueRecord* v, char c) {
  // '*' is 42 and '!' is 33, so '*' takes entry 9, Multiply; the table must keep the order of the
  // character codes.
  if (c >= '!' && c <= '/') return kPunctuationRoutines[c - '!'](v);
  if (c >= ':' && c <= '>') return kComparisonRoutines[c - ':'](v);
  switch (c) {
    case '^':
      return BitXor(v);
    case '|':
      return Bar(v);
    case '[':
      return Index(v);
    case ']':
      return CloseBracket(v);
    case '?':
      return Question(v);
    default:
      SyntaxError();
      return false;
  }
}

i16 ParseExpressionLevel(ValueRecord* v, u32 minimum) {
  if (ErrorWord) return ErrorWord;
  if (NestingDepth >= EvalNestingLimit) {
    SyntaxError();
    return ErrorWord;
  }
  NestingGuard guard;
  // An operator routine may be using the same record at its own level, so the caller's precedence
  // is put back at the end.
  const u32 saved = v->precedence;
  v->precedence = minimum;
  SkipEvalBlanks();
  const char c = *EvalCursor;
  // The range also holds $ and the quote, which are left to ParsePrimary with the cursor still on
  // them.
  if (c >= '!' && c <= '-' && c != '$' && c != '\'') {
    ++EvalCursor;
    UnaryOperator(v, c);
  } else if (c == '~') {
    ++EvalCursor;
    ComplementOperator(v);
  } else if (EvaluatorMode == ModeCommand && StartsWithVal()) {
    ValBracket(v);
  } else if (TypedMode() && StartsWithSizeof()) {
    SizeofOperator(v);
  } else {
    ParsePrimary(v);
  }
  ClosedHere = false;
  for (;;) {
    SkipEvalBlanks();
    // With the function-name error cleared, the '(' reaches RefuseOperator, whose SyntaxError
    // would otherwise keep the old word. A call thus ends as error 1, a bare function name as
    // EvalFunctionName.
    if (ErrorWord == EvalFunctionName && *EvalCursor == '(') ErrorWord = 0;
    if (ErrorWord) break;
    const char next = *EvalCursor;
    if (next == 0) {
      // The text ended inside an open bracket, whose level is 5 or 10.
      if (minimum >= 1 && minimum <= LevelParen) SyntaxError();
      break;
    }
    ClosedHere = false;
    // An operator uses the value, but for '=', which only writes to it (and
    // the operand of '&' or SIZEOF goes to its operator whatever follows).
    const bool writesOnly = next == '=' && EvalCursor[1] != '=';
    if (!writesOnly && NestingDepth != PlaceOperandDepth && RefuseReadFault(*v)) break;
    if (!BinaryOperator(v, next) || ClosedHere) break;
  }
  // The caller's answer is stored first and the flag then cleared, or the enclosing loop would
  // take this bracket for its own and stop.
  LevelClosed = ClosedHere;
  ClosedHere = false;
  v->precedence = saved;
  // Covers a value that no operator followed, which the test in the loop did not see.
  if (NestingDepth != PlaceOperandDepth) RefuseReadFault(*v);
  return ErrorWord;
}
