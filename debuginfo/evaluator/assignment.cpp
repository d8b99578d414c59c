// '=' and the compound assignments, with the floating-point destinations.
#include <cstdlib>
#include <cstring>

#include "core/runtime/parse.h"
#include "core/target/float_text.h"
#include "core/target/target_memory.h"
#include "debuginfo/evaluator/expression_parser.h"
#include "debuginfo/types/type_size.h"
#include "debuginfo/values/value_access.h"

namespace {
// Nothing is written to or from a variable without a value: error
// EvalNoValue; true when so.
bool RefuseWithoutValue(const ValueRecord& v) {
  if (!IsNoValue(v)) return false;
  // The first error recorded stays, so a later refusal does not hide it.
  if (!ErrorWord) ErrorWord = EvalNoValue;
  return true;
}
// A floating-point literal that ends at the end of the text, ')' or ','.
bool ReadFloatLiteral(const char** cursor, double* out) {
  const char* p = *cursor;
  char text[64];
  u32 n = 0;
  while ((*p >= '0' && *p <= '9') || *p == '.' || *p == 'e' || *p == 'E' || *p == '+' || *p == '-') {
    // One byte is held back for the terminator, so at most 63 characters are taken as a literal.
    if (n + 1 >= sizeof text) return false;
    text[n++] = *p++;
  }
  text[n] = 0;
  const char* q = p;
  while (*q == ' ' || *q == '\t') ++q;
  // Blanks are stepped over on q only, so the cursor ends right after the number. In "1.5 + x" the
  // '+' fails this test and the caller parses the text as an expression.
  if (n == 0 || (*q != 0 && *q != ')' && *q != ',')) return false;
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  // The loop above also collects text such as "1-2". There strtod stops at the '-', so the text is
  // left to the expression parser.
  if (end != text + n) return false;
  *out = value;
  *cursor = p;
  return true;
}

// Stores into a float or double once AssignOperator has stepped past the '='. Any other
// destination type ends in a syntax error before the right side is read.
void FloatAssignment(ValueRecord* v) {
  bool isDouble = false;
  if (!IsFloatingType(v->type, &isDouble)) {
    SyntaxError();
    return;
  }
  SkipEvalBlanks();
  double value = 0;
  const char c = *EvalCursor;
  // The literal is tried on a copy, so after a refusal the expression parse starts from the same
  // place.
  const char* p = EvalCursor;
  if ((c == '+' || c == '-' || (c >= '0' && c <= '9')) && ReadFloatLiteral(&p, &value)) {
    EvalCursor = p;
  } else {
    ValueRecord source{};
    ParseExpressionLevel(&source, LevelAssign);
    if (ErrorWord || RefuseWithoutValue(source)) return;
    if (!ReadFloatingValue(source, &value)) {
      SyntaxError();
      return;
    }
  }
  // Tested only after the right side is parsed, so held writes still move the cursor and report
  // errors, and just the store is left out.
  if (EvalWritesHeld) return;
  u32 registerValue = 0;
  int isRegister = 0;
  const u32 address = ValueAddress(v, &registerValue, &isRegister);
  if (isDouble) {
    u32 low = 0, high = 0;
    DoubleToWords(value, &low, &high);
    if (isRegister) {
      // A double in registers takes two of them: the record's location gets the low word,
      // SecondWordRegister names the one for the high word.
      WriteFrameRegister(v->location, low);
      WriteFrameRegister(SecondWordRegister(*v), high);
    } else {
      WriteTargetDouble(address, low, high);
    }
  } else {
    const u32 bits = DoubleToFloat(value);
    if (isRegister) {
      WriteFrameRegister(v->location, bits);
    } else {
      WriteTargetWordVerify(address, bits);
    }
  }
}

bool BeginAssignment() {
  if (!TypedMode()) {
    SyntaxError();
    return false;
  }
  if (EvaluatorMode != ModeAssign) {
    ErrorWord = EvalSideEffect;
    return false;
  }
  return true;
}
}  // namespace

// Only a fixed value without a location is refused; one that still has a location can be assigned.
bool RefuseFixedValue(const ValueRecord& v) {
  if (!(v.kind & KindFixed) || LocationOf(v) != LocNone) return false;
  if (!ErrorWord) ErrorWord = EvalFixedValue;
  return true;
}

bool AssignOperator(ValueRecord* v) {
  // False leaves the cursor alone: the operator binds too loosely for the level being parsed. True
  // means it was dealt with, even when that ended in an error.
  if (v->precedence > LevelAssign) return false;
  if (!BeginAssignment()) return !TypedMode() ? false : true;
  if (RefuseWithoutValue(*v) || RefuseFixedValue(*v)) return true;
  if (LocationOf(*v) == LocNone) {
    SyntaxError();
    return true;
  }
  ++EvalCursor;
  v->kind &= static_cast<u16>(~KindReadFault);  // its old value is not needed
  if (!HasValueOrAddress(*v)) {
    FloatAssignment(v);
    return true;
  }
  ValueRecord right{};
  ParseExpressionLevel(&right, LevelAssign);
  // an integer or a pointer takes no floating-point value
  if (ErrorWord || RefuseWithoutValue(right) || RefuseFloatingOperand(right)) return true;
  if (!HasValueOrAddress(right)) {
    SyntaxError();
    return true;
  }
  const ValueRecord source = ValueAssignedTo(*v, right);
  if (WriteAssignment(v, &source)) SyntaxError();
  return true;
}

bool CompoundAssignOperator(ValueRecord* v, char op, u32 operatorLength) {
  if (v->precedence > LevelAssign) return false;
  if (!BeginAssignment()) return !TypedMode() ? false : true;
  // operatorLength does not count the '=': for "<<=" it is 2 and the cursor moves 3.
  EvalCursor += operatorLength + 1;
  if (RefuseWithoutValue(*v) || RefuseFixedValue(*v) || RefuseFloatingOperand(*v)) return true;
  ValueRecord right{};
  ParseExpressionLevel(&right, LevelAssign);
  if (ErrorWord || RefuseWithoutValue(right) || RefuseFloatingOperand(right)) return true;
  if (!HasValue(*v) || !HasValue(right)) {
    SyntaxError();
    return true;
  }
  // The arithmetic works on a copy because it overwrites kind and location, and v must still name
  // the place to write.
  ValueRecord result = *v;
  CombineArithmetic(&result, right, op);
  if (ErrorWord) return true;
  // The sum has the promoted type, so it is converted back first: an unsigned char of 250 plus 10
  // arrives as the int 260.
  const ValueRecord source = ValueAssignedTo(*v, result);
  if (WriteAssignment(v, &source)) SyntaxError();
  return true;
}

// While true, WriteAssignment changes only the record. SizeofOperator and EvaluateThenBranch set
// it and put the old value back, so such evaluations can nest.
bool EvalWritesHeld = false;

// Returns nonzero on failure, which the callers turn into a syntax error. With writes held, the
// record still takes the new value, so the rest of the expression sees the assignment's result,
// and a destination without a location is still refused.
int WriteAssignment(ValueRecord* destination, const ValueRecord* source) {
  if (!EvalWritesHeld) return AssignValue(destination, source);
  if (LocationOf(*destination) == LocNone) return 1;
  destination->value = source->value;
  destination->high = source->high;
  return 0;
}

ValueRecord ValueAssignedTo(const ValueRecord& destination, const ValueRecord& source) {
  ValueRecord converted = source;
  const TypeId t = ResolveType(destination.type);
  // Pointers, floating types and untyped numbers are left out, so for them the source is returned
  // unchanged.
  const bool integerDestination =
      destination.type != UntypedNumber && IsBasicType(t) && !(t & BasicPointerBits) && (t & 0x0F) <= NibbleULongLong;
  if (integerDestination && HasValueOrAddress(source) && !IsFloatingValue(source))
    ConvertInteger(source, destination.type, &converted);
  return converted;
}
