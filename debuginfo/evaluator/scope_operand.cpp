// The scope address after an expression's ',' at nesting level 0.
#include "debuginfo/evaluator/scope_operand.h"

#include "core/runtime/parse.h"
#include "core/target/register_file.h"

namespace {
// The ',' that separates the scope address: outside quotes and brackets;
// null when there is none.
char* FindScopeComma(char* p) {
  int depth = 0;
  char quote = 0;
  for (; *p; ++p) {
    if (quote) {
      if (*p == '\\' && p[1]) {
        ++p;
      } else if (*p == quote) {
        quote = 0;
      }
      continue;
    }
    if (*p == '\'' || *p == '"') quote = *p;
    if (*p == '(' || *p == '[') ++depth;
    if ((*p == ')' || *p == ']') && depth > 0) --depth;
    if (*p == ',' && depth == 0) return p;
  }
  return nullptr;
}
}  // namespace

bool SplitScopeOperand(char* text, u32* scope) {
  *scope = ProgramCounter;
  char* comma = FindScopeComma(text);
  if (comma == nullptr) return true;
  *comma = 0;
  ParsePointer = comma + 1;
  ErrorWord = 0;
  const char* before = ParsePointer;
  *scope = ParseExpression();
  if (ErrorWord || before == ParsePointer) {
    ErrorWord = 0;
    return false;
  }
  return true;
}
