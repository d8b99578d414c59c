// Floating-point values of the typed language: their types, reading one
// from its variable or from a computed value, computed values of float and
// double, and a cast's conversion between them and the integer types.
#include <cmath>

#include "core/runtime/parse.h"
#include "core/target/float_text.h"
#include "core/target/target_memory.h"
#include "debuginfo/evaluator/expression_parser.h"
#include "debuginfo/types/type_size.h"
#include "debuginfo/values/value_access.h"

bool IsFloatingType(TypeId type, bool* isDouble) {
  if (type == UntypedNumber) return false;
  const TypeId t = ResolveType(type);
  if (!IsBasicType(t) || (t & BasicPointerBits)) return false;
  *isDouble = (t & 0x0F) == NibbleDouble;
  return (t & 0x0F) == NibbleFloat || *isDouble;
}

bool RefuseFloatingOperand(const ValueRecord& v) {
  bool isDouble = false;
  if (!TypedMode() || !IsFloatingType(v.type, &isDouble)) return false;
  if (!ErrorWord) ErrorWord = EvalFloatOperand;
  return true;
}

bool ReadFloatingValue(const ValueRecord& source, double* out) {
  bool isDouble = false;
  if (!IsFloatingType(source.type, &isDouble)) return false;
  if (LocationOf(source) == LocNone) {  // computed, or read from its pieces
    if (!HasValue(source)) return false;
    *out = isDouble ? WordsToDouble(source.value, source.high) : FloatToDouble(source.value);
    return true;
  }
  if (LocationOf(source) == LocNoValue) return false;
  u32 registerValue = 0;
  int isRegister = 0;
  const u32 address = ValueAddress(&source, &registerValue, &isRegister);
  if (isRegister) {
    *out = isDouble ? WordsToDouble(registerValue, ReadFrameRegister(SecondWordRegister(source)))
                    : FloatToDouble(registerValue);
  } else {
    *out = isDouble ? ReadTargetDouble(address) : FloatToDouble(ReadTargetWord(address));
  }
  return true;
}

void SetFloatingConstant(ValueRecord* v, double value, TypeId type) {
  bool isDouble = false;
  IsFloatingType(type, &isDouble);
  if (isDouble) {
    u32 low = 0, high = 0;
    DoubleToWords(value, &low, &high);
    SetConstant(v, low, type);
    v->high = high;
  } else {
    SetConstant(v, DoubleToFloat(value), type);
  }
}

namespace {
// C's conversion of a floating-point value to an integer type: the nearest
// 64-bit number toward 0, cut to the type's width.
u64 TruncatedInteger(double d, TypeId type) { return DoubleToInteger(d, IsUnsignedWide(type)); }

// An integer operand as the number C converts: extended from its own type
// (only an unsigned long long is beyond long long's range).
double IntegerAsDouble(const ValueRecord& v) {
  ValueRecord wide{};
  ConvertInteger(v, BasicTypeMark | NibbleULongLong, &wide);
  const u64 bits = static_cast<u64>(wide.high) << 32 | wide.value;
  return IsUnsignedWide(v.type) ? static_cast<double>(bits) : static_cast<double>(static_cast<int64_t>(bits));
}
}  // namespace

bool ConvertFloatingCast(ValueRecord* v, TypeId type) {
  bool fromDouble = false, toDouble = false;
  const bool fromFloating = IsFloatingType(v->type, &fromDouble);
  const bool toFloating = IsFloatingType(type, &toDouble);
  if (!fromFloating && !toFloating) return false;
  const bool toInteger = !toFloating && IsBasicType(type) && !(type & BasicPointerBits) &&
                         ((type & 0x0F) <= NibbleULongLong || (type & 0x0F) == NibbleBool);
  if (fromFloating && !toFloating && !toInteger) {  // to a pointer or an aggregate
    SyntaxError();
    return true;
  }
  double d = 0;
  if (fromFloating) {
    FetchValue(v);  // a variable must be there to read
    if (ErrorWord || RefuseReadFault(*v)) return true;
    if (!ReadFloatingValue(*v, &d)) {
      SyntaxError();
      return true;
    }
  } else {
    if (!HasValue(*v)) {  // a pointer or an aggregate converts to no number
      SyntaxError();
      return true;
    }
    d = IntegerAsDouble(*v);
  }
  if (toFloating) {
    SetFloatingConstant(v, d, type);
    return true;
  }
  ValueRecord wide{};
  SetWideConstant(&wide, TruncatedInteger(d, type), BasicTypeMark | NibbleULongLong);
  ValueRecord converted{};
  ConvertInteger(wide, type, &converted);
  SetConstant(v, converted.value, type);
  v->high = converted.high;
  return true;
}
