// Variable-name patterns on top of the command language's wildcard matcher.
#include "core/watch/name_pattern.h"

#include <cstring>

#include "core/runtime/wildcard_match.h"
#include "core/console/text_screen.h"
#include "debuginfo/store/global_symbols.h"

namespace {
// Tests a variable name against a listing pattern. When CaseSensitiveNames is 1 both texts go to
// WildcardMatch as given, otherwise as upper-cased copies; a hit is then graded by whether the
// pattern contains a wildcard.
constexpr unsigned kNameSize = 256;

// The text with ASCII letters upper-cased (double-byte characters kept).
void FoldCase(const char* text, char* out) {
  unsigned n = 0;
  while (text[n] && n + 1 < kNameSize) {
    const unsigned char c = static_cast<unsigned char>(text[n]);
    // The second byte of a double-byte character may lie between a and z, so the pair is copied
    // whole.
    if (IsLeadByte(c) && text[n + 1] && n + 2 < kNameSize) {
      out[n] = text[n];
      out[n + 1] = text[n + 1];
      n += 2;
      continue;
    }
    out[n] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : static_cast<char>(c);
    ++n;
  }
  out[n] = 0;
}
}  // namespace

int MatchNamePattern(const char* pattern, const char* name) {
  if (!pattern || !name) return 0;
  bool matched;
  if (CaseSensitiveNames == 1) {
    matched = WildcardMatch(pattern, name);
  } else {
    char p[kNameSize], n[kNameSize];
    FoldCase(pattern, p);
    FoldCase(name, n);
    matched = WildcardMatch(p, n);
  }
  if (!matched) return 0;
  return std::strpbrk(pattern, "*?") ? 2 : 1;
}
