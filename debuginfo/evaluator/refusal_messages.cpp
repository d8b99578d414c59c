// The messages that name why the evaluator refused an expression.
#include "core/runtime/message_numbers.h"
#include "debuginfo/evaluator/evaluate.h"

namespace {
// Turns an evaluator error code into its message number by a linear search of one constant table;
// a code with no row gives -1, which a caller has to tell apart from a message number.
struct RefusalMessage {
  i16 error;
  int message;
};
constexpr RefusalMessage kRefusals[] = {
    {EvalTableFull, kMsgStoreFull},
    {EvalSideEffect, kMsgSideEffect},
    {EvalMemoryFault, kMsgMapError},
    {EvalDivideByZero, kMsgDivideByZero},
    {EvalConstantTooLarge, kMsgConstantTooLarge},
    {EvalNoValue, kMsgNoValueHere},
    {EvalFixedValue, kMsgFixedValue},
    {EvalFloatOperand, kMsgFloatOperand},
};
}  // namespace

int EvalRefusalMessage(i16 error) {
  for (const RefusalMessage& r : kRefusals)
    if (r.error == error) return r.message;
  return -1;
}
