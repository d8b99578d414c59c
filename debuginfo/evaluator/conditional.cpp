// The conditional operator '?' ':'.
#include <cstring>

#include "core/runtime/parse.h"
#include "debuginfo/evaluator/expression_parser.h"

namespace {
constexpr u32 BranchTextSize = 1024;

// The ':' that ends the then-branch starting at p: quotes, brackets and
// nested conditionals are stepped over, "::" belongs to a name. Null when
// there is none.
const char* FindBranchColon(const char* p) {
  int brackets = 0;
  int nested = 0;
  for (; *p; ++p) {
    const char c = *p;
    if (c == '\'' || c == '"') {
      const char quote = c;
      for (++p; *p && *p != quote; ++p) {
        if (*p == '\\' && p[1]) ++p;
      }
      if (!*p) return nullptr;
      continue;
    }
    if (c == '(' || c == '[') ++brackets;
    if (c == ')' || c == ']') {
      if (brackets == 0) return nullptr;
      --brackets;
    }
    if (brackets > 0) continue;
    if (c == ':' && p[1] == ':') {
      ++p;
      continue;
    }
    if (c == '?') ++nested;
    if (c == ':') {
      if (nested == 0) return p;
      --nested;
    }
  }
  return nullptr;
}

// The then-branch (the text from start to the colon) as an expression of
// its own, so that a nested conditional or an assignment in it needs no
// brackets. Taken, it is evaluated; not taken, only its type is wanted: it
// is evaluated without writing anything and without its value being used,
// and false tells that even that failed (nothing is reported then).
bool EvaluateThenBranch(const char* start, const char* colon, bool taken, ValueRecord* value) {
  char branch[BranchTextSize];
  std::memcpy(branch, start, static_cast<size_t>(colon - start));
  branch[colon - start] = 0;
  const char* resume = EvalCursor;
  const bool held = EvalWritesHeld;
  EvalWritesHeld = held || !taken;
  EvalCursor = branch;
  ParseLevelValueUnused(value, LevelWhole, !taken);
  SkipEvalBlanks();
  if (!ErrorWord && *EvalCursor != 0) SyntaxError();
  EvalCursor = resume;
  EvalWritesHeld = held;
  if (taken || !ErrorWord) return true;
  ErrorWord = 0;
  return false;
}
}  // namespace

bool ConditionalOperator(ValueRecord* v) {
  if (v->precedence > 16) return false;
  if (RefuseFloatingOperand(*v)) return true;
  // A condition without a value picks no branch: the result has none.
  const bool known = !IsNoValue(*v);
  if (known && !HasValueOrAddress(*v)) {
    SyntaxError();
    return true;
  }
  const bool condition = known && !WideIsZero(*v);
  const char* thenStart = EvalCursor + 1;
  const char* colon = FindBranchColon(thenStart);
  if (colon == nullptr || static_cast<u32>(colon - thenStart) >= BranchTextSize) {
    SyntaxError();
    return true;
  }
  // The else-branch is always evaluated (its value unused when the
  // condition holds); a conditional in it belongs to it (right grouping).
  EvalCursor = colon + 1;
  ValueRecord elseValue{};
  ParseLevelValueUnused(&elseValue, LevelConditional - 1, condition);
  if (ErrorWord) return true;
  ValueRecord thenValue{};
  const bool thenTyped = EvaluateThenBranch(thenStart, colon, condition, &thenValue);
  if (ErrorWord) return true;
  ValueRecord result = condition ? thenValue : elseValue;
  if (RefuseFloatingOperand(result)) return true;
  if (!HasValueOrAddress(result) && !IsNoValue(result)) {
    SyntaxError();
    return true;
  }
  // C converts the branch taken to the type both branches convert to.
  TypeId common = 0;
  const bool integers = thenTyped && CommonIntegerType(thenValue, elseValue, &common);
  if (!known || IsNoValue(result)) {
    SetNoValue(&result, integers ? common : result.type);
  } else if (integers && HasValue(result)) {
    ValueRecord converted = result;
    if (common != UntypedNumber) ConvertInteger(result, common, &converted);
    converted.type = common;
    converted.auxiliary = 0;
    result = converted;
  }
  const u32 precedence = v->precedence;
  *v = result;
  v->precedence = precedence;
  // not the variable's any more: nothing about it is fixed
  if (!IsNoValue(*v)) v->kind &= static_cast<u16>(0xFF00 & ~KindFixed);
  return true;
}
