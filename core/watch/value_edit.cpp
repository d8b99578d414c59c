// Changing values from the Inspect window and reading its index ranges.
#include "core/watch/value_edit.h"

#include <cstring>

#include "core/runtime/parse.h"
#include "core/runtime/abort_point.h"
#include "core/runtime/core_status.h"
#include "core/runtime/message_numbers.h"
#include "debuginfo/evaluator/evaluate.h"
#include "debuginfo/types/value_class.h"
#include "core/watch/child_expression.h"
#include "core/watch/inspect_expression.h"
#include "core/watch/value_lines.h"

namespace {
// Checks and carries out edits of values given as expression text. Evaluation runs in WatchScope
// with ExpressionScopeRange cleared first: ValueChangeRefusal evaluates without assignment,
// EvaluateAssignment with it and inside an abort bracket, and ParseIndexRange evaluates each bound
// by itself. Success puts the caller's ErrorWord back, while RefuseData leaves it 0 and sets a
// status message.
constexpr u32 kPartSize = 256;

int RefuseData() {
  ErrorWord = 0;
  SetCoreStatus(kMsgBadData, StatusMessage);
  return 0;
}

bool WritableClass(u32 basicClass) {
  switch (basicClass) {
    case ClassChar:
    case ClassBool:
    case ClassShort:
    case ClassInt:
    case ClassUChar:
    case ClassUShort:
    case ClassUInt:
    case ClassLongLong:
    case ClassULongLong:
      return true;
    default:
      return false;
  }
}

// The ',' at nesting level 0 outside quotes, null when none.
const char* FindRangeComma(const char* p) {
  for (; *p; ++p) {
    if (*p == '(' || *p == '[' || *p == '\'' || *p == '"') {
      const char close = *p == '(' ? ')' : *p == '[' ? ']' : *p;
      // A quote ends at the next equal character, whereas FindClosing returns the position behind
      // the bracket; hence the step back, so that ++p goes on right after it. In "f(1,2),5" the
      // comma found is the second one.
      const char* after = *p == '\'' || *p == '"' ? std::strchr(p + 1, *p) : FindClosing(p, *p, close);
      if (!after) return nullptr;
      p = (*p == '\'' || *p == '"') ? after : after - 1;
      continue;
    }
    if (*p == ',') return p;
  }
  return nullptr;
}

// One part of the range: evaluated, it must have a value.
bool RangeValue(const char* text, u32 length, i32* out) {
  // An empty part is refused, so "3," and ",3" both fail; 255 characters are the most that fit
  // with the terminator.
  if (length == 0 || length >= kPartSize) return false;
  char part[kPartSize];
  std::memcpy(part, text, length);
  part[length] = 0;
  ValueRecord value{};
  ExpressionScopeRange = {0, 0};
  const i16 error = EvaluateExpression(&value, WatchScope, part, 0);
  if (error != 0 || ErrorWord || !HasValue(value)) return false;
  *out = static_cast<i32>(value.value);
  return true;
}
}  // namespace

int ValueChangeRefusal(const char* expression) {
  ValueRecord value{};
  ExpressionScopeRange = {0, 0};
  const i16 savedError = ErrorWord;
  i16 error = EvaluateExpression(&value, WatchScope, expression, 0);
  if (error == 0) error = ErrorWord;
  ErrorWord = savedError;
  if (error != 0) {
    const int message = EvalRefusalMessage(error);
    return message >= 0 ? message : kMsgBadData;
  }
  // Without a place nothing can be written: no value here, a value the
  // debug information gives (a constant, computed, read from its pieces),
  // an expression's result.
  if (IsNoValue(value)) return kMsgNoValueHere;
  if (LocationOf(value) == LocNone) return (value.kind & KindFixed) ? kMsgFixedValue : kMsgResultNotChanged;
  const i32 c = ValueClassCode(&value);
  if (c < 0 || IsAggregateClass(c)) return kMsgTypeNotChanged;
  if (IsPointerClass(c)) return 0;
  // Class 0 is looked up as IntType; the mask keeps the low byte of the class code.
  const u32 basic = BasicTypeClass(static_cast<u32>(c == 0 ? IntType : c) & 0xFF);
  // Float and double are accepted here, where the record carries neither value nor address;
  // WritableClass lists integer classes only.
  if (!HasValueOrAddress(value)) return basic == ClassFloat || basic == ClassDouble ? 0 : kMsgTypeNotChanged;
  return WritableClass(basic) ? 0 : kMsgTypeNotChanged;
}

int IsValueReadOnly(const char* expression) { return ValueChangeRefusal(expression) != 0 ? 1 : 0; }

int EvaluateAssignment(const char* text) {
  const i16 savedError = ErrorWord;
  i16 error = 0;
  const bool completed = RunAbortBracket([&] {
    ValueRecord value{};
    ExpressionScopeRange = {0, 0};
    error = EvaluateExpression(&value, WatchScope, text, 1);
    if (ErrorWord) error = ErrorWord;
  });
  // An abort leaves the lambda early with error possibly still 0, so completion is tested before
  // error.
  if (!completed) return RefuseData();
  if (error != 0) {
    // the status names the refusal where the evaluator has a message for it
    const int message = EvalRefusalMessage(error);
    if (message < 0) return RefuseData();
    ErrorWord = 0;
    SetCoreStatus(message, StatusMessage);
    return 0;
  }
  ErrorWord = savedError;
  return 1;
}

int ParseIndexRange(const char* text, i32 pair[2]) {
  const i16 savedError = ErrorWord;
  // RangeValue refuses a part whenever ErrorWord is set, so an error left from earlier would
  // reject a good range.
  ErrorWord = 0;
  const char* comma = FindRangeComma(text);
  const u32 firstLength = static_cast<u32>(comma ? comma - text : std::strlen(text));
  i32 first = 0, last = 0;
  if (!RangeValue(text, firstLength, &first)) return RefuseData();
  if (!comma) {
    pair[0] = pair[1] = first;
    ErrorWord = savedError;
    return 1;
  }
  if (!RangeValue(comma + 1, static_cast<u32>(std::strlen(comma + 1)), &last)) return RefuseData();
  if (last < first) return RefuseData();
  pair[0] = first;
  // The end is exclusive: "2,5" gives {2, 6}, four elements, and "4,4" gives {4, 5}, which stays
  // distinct from the {4, 4} of a single "4".
  pair[1] = last + 1;
  ErrorWord = savedError;
  return 1;
}
