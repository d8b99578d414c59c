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
}  // namespace

bool ConditionalOperator(ValueRecord* v) {
  if (v->precedence > 16) return false;
  if (!HasValueOrAddress(*v)) {
    SyntaxError();
    return true;
  }
  const bool condition = !WideIsZero(*v);
  const char* thenStart = EvalCursor + 1;
  const char* colon = FindBranchColon(thenStart);
  if (colon == nullptr || static_cast<u32>(colon - thenStart) >= BranchTextSize) {
    SyntaxError();
    return true;
  }
  // The else-branch is always evaluated; a true condition then evaluates
  // the then-branch on its own copy of the text and takes its value.
  EvalCursor = colon + 1;
  ValueRecord result{};
  // A conditional in the else-branch belongs to it (right grouping).
  ParseExpressionLevel(&result, LevelConditional - 1);
  if (ErrorWord) return true;
  if (condition) {
    char branch[BranchTextSize];
    std::memcpy(branch, thenStart, static_cast<size_t>(colon - thenStart));
    branch[colon - thenStart] = 0;
    const char* resume = EvalCursor;
    EvalCursor = branch;
    // The branch is a whole expression of its own, so a nested conditional
    // or an assignment in it needs no brackets.
    ValueRecord thenValue{};
    ParseExpressionLevel(&thenValue, LevelWhole);
    SkipEvalBlanks();
    if (!ErrorWord && *EvalCursor != 0) SyntaxError();
    EvalCursor = resume;
    if (ErrorWord) return true;
    result = thenValue;
  }
  if (!HasValueOrAddress(result)) {
    SyntaxError();
    return true;
  }
  const u32 precedence = v->precedence;
  *v = result;
  v->precedence = precedence;
  v->kind &= 0xFF00;
  return true;
}
