// Child expressions built from their parent's text.
#include "core/watch/child_expression.h"

#include <cstdio>
#include <cstring>

namespace {
bool IsNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }

// A name (an "owner::name" too) or a parenthesised group; the position
// after it, null otherwise.
const char* SkipPrimary(const char* p) {
  // The contents of the group are not checked, only that it closes.
  if (*p == '(') return FindClosing(p, '(', ')');
  if (!IsNameStart(*p)) return nullptr;
  for (;;) {
    while (IsNameChar(*p)) ++p;
    // "::" is taken only when a name follows; otherwise the colons are left for the caller, which
    // then sees trailing text.
    if (p[0] != ':' || p[1] != ':' || !IsNameStart(p[2])) return p;
    p += 2;
  }
}

// Bracketed index groups up to the end; false when anything else follows.
bool OnlyIndexGroups(const char* p) {
  while (*p == '[') {
    p = FindClosing(p, '[', ']');
    if (!p) return false;
  }
  return *p == 0;
}

// A primary followed only by index groups, members and "->" members: an
// expression that a postfix operator binds to as a whole.
bool IsPostfixExpression(const char* p) {
  // "s.p->x[2]" passes; "*p" and "a+b" do not.
  p = SkipPrimary(p);
  if (!p) return false;
  for (;;) {
    if (*p == 0) return true;
    if (*p == '[') {
      p = FindClosing(p, '[', ']');
      if (!p) return false;
    } else if (*p == '.' || (p[0] == '-' && p[1] == '>')) {
      p += *p == '.' ? 1 : 2;
      if (!IsNameStart(*p)) return false;
      while (IsNameChar(*p)) ++p;
    } else {
      return false;
    }
  }
}

bool Fits(const char* text, u32 size) { return std::strlen(text) < size; }

bool Concat(char* out, u32 size, const char* a, const char* b, const char* c, const char* d = "") {
  // snprintf returns the length the full text needs, so a result of size or more means it was cut;
  // out then holds the truncated text.
  const int n = std::snprintf(out, size, "%s%s%s%s", a, b, c, d);
  return n >= 0 && static_cast<u32>(n) < size;
}
}  // namespace

// Counts only the given pair, so other kinds of bracket inside are passed over. For "(a(b))c" the
// result points at "c".
const char* FindClosing(const char* text, char open, char close) {
  if (!text || *text != open) return nullptr;
  int depth = 0;
  char quote = 0;
  for (const char* p = text; *p; ++p) {
    if (quote) {
      // An escaped character is stepped over so that \" inside a string does not end it.
      if (*p == '\\' && p[1])
        ++p;
      else if (*p == quote)
        quote = 0;
      continue;
    }
    if (*p == '\'' || *p == '"') {
      quote = *p;
    } else if (*p == open) {
      ++depth;
    } else if (*p == close && --depth == 0) {
      return p + 1;
    }
  }
  return nullptr;
}

// "a[1]" gives 0, "*a[1]" gives 1, and "s.m" gives 2 because a member is not an index group.
int ClassifyExpression(const char* text) {
  const char* p = text;
  while (*p == '*') ++p;
  const char* after = SkipPrimary(p);
  if (!after || !OnlyIndexGroups(after)) return 2;
  return p == text ? 0 : 1;
}

void DeleteLeadingChars(char* text, u32 n) {
  const u32 length = static_cast<u32>(std::strlen(text));
  if (n > length) n = length;
  // The extra byte carries the terminator along.
  std::memmove(text, text + n, length - n + 1);
}

bool InsertPrefix(char* text, u32 size, const char* prefix) {
  const u32 length = static_cast<u32>(std::strlen(text));
  const u32 add = static_cast<u32>(std::strlen(prefix));
  if (length + add + 1 > size) return false;
  // The text moves up with its terminator first, or the prefix would overwrite its start.
  std::memmove(text + add, text, length + 1);
  std::memcpy(text, prefix, add);
  return true;
}

bool ArrayElementExpression(const char* parent, i32 index, char* out, u32 size) {
  char number[16];
  std::snprintf(number, sizeof number, "[%d]", static_cast<int>(index));
  const bool bare = parent[0] != '*' && IsPostfixExpression(parent);
  // Indexing binds tighter than '*', so without parentheses "*p[3]" would index p itself.
  return bare ? Concat(out, size, parent, number, "") : Concat(out, size, "(", parent, ")", number);
}

bool PointerTargetExpression(const char* parent, i32 index, bool range, char* out, u32 size) {
  if (range) {
    char number[16];
    // A negative index brings its own minus sign; others need the plus, zero included ("+0").
    std::snprintf(number, sizeof number, index < 0 ? "%d" : "+%d", static_cast<int>(index));
    return Concat(out, size, "*(", parent, number, ")");
  }
  return ClassifyExpression(parent) == 0 ? Concat(out, size, "*", parent, "") : Concat(out, size, "*(", parent, ")");
}

bool MemberExpression(const char* parent, const char* member, char* out, u32 size) {
  if (ClassifyExpression(parent) == 1) {
    if (!Fits(parent, size)) return false;
    char base[512];
    // The "(*pp)" form is one character longer than its parent, and the terminator needs room too,
    // so parents of up to 509 characters are accepted.
    if (std::strlen(parent) + 2 >= sizeof base) return false;
    std::strcpy(base, parent);
    // With two or more stars the first one is replaced by "(" and the arrow does its work: "**pp"
    // becomes "(*pp)". With a single star it is simply dropped, and "*p[2]" becomes "p[2]".
    if (base[1] == '*') {
      base[0] = '(';
      std::strcat(base, ")");
    } else {
      DeleteLeadingChars(base, 1);
    }
    return Concat(out, size, base, "->", member);
  }
  // An expression that a member operator would not bind to as a whole is
  // put in parentheses.
  if (IsPostfixExpression(parent)) return Concat(out, size, parent, ".", member);
  // "a+b" becomes "(a+b).m"; without parentheses the member would belong to b alone.
  return Concat(out, size, "(", parent, ").", member);
}
