// Wildcard matching of names.
#include "core/runtime/wildcard_match.h"

#include "core/runtime/core_types.h"
#include "core/runtime/string_helpers.h"

namespace {
// A lead byte directly before the terminator counts as one byte, so a step cannot jump over the
// string's end.
int CharLength(const char* p) { return (IsLeadByte(static_cast<u8>(*p)) && p[1]) ? 2 : 1; }
}  // namespace

bool WildcardMatch(const char* pattern, const char* name) {
  // Iterative matching with one back-tracking point for the last '*'.
  const char* starPattern = nullptr;
  const char* starName = nullptr;
  while (*name) {
    if (*pattern == '*') {
      starPattern = ++pattern;
      starName = name;
      continue;
    }
    int pl = CharLength(pattern), nl = CharLength(name);
    bool same = *pattern && (*pattern == '?' ? true : (pl == nl && pattern[0] == name[0] && (pl == 1 || pattern[1] == name[1])));
    if (same) {
      pattern += *pattern == '?' ? 1 : pl;
      name += nl;
      continue;
    }
    if (!starPattern) return false;
    // The last '*' takes one more whole character and matching resumes behind it: "*ab" on "aab"
    // fails at the second 'a', gives the first to the '*', then matches "ab".
    pattern = starPattern;
    starName += CharLength(starName);
    name = starName;
  }
  while (*pattern == '*') ++pattern;
  return *pattern == 0;
}

bool SymbolNameMatches(const char* pattern, const char* name) {
  // Only one '_' is dropped: pattern "x" matches "_x" but not "__x".
  if (*name == '_' && *pattern != '_') ++name;
  return WildcardMatch(pattern, name);
}
