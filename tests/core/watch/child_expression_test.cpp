// Child expressions built from their parent's text, and the text helpers
// behind them.
#include <gtest/gtest.h>

#include <string>

#include "core/watch/child_expression.h"

namespace {

// Kind 0 is a name, an indexed name or one pair of parentheses around the whole text; kind 1
// starts with a star that has an operand; kind 2 is the rest, including empty and unclosed text.
// "(a)b" is 2 because text follows the closing parenthesis, and the parenthesis inside quotes does
// not close anything.
TEST(ChildExpression, Classify) {
  const struct {
    const char* text;
    int kind;
  } cases[] = {
      {"p", 0},         {"a[1][2]", 0},    {"(s.a)[3]", 0},  {"(a+b)", 0},    {"*p", 1},
      {"**pp", 1},      {"*(s.p)", 1},     {"*p[2]", 1},     {"s.a", 2},      {"p->m", 2},
      {"a+b", 2},       {"(a)b", 2},       {"a[1", 2},       {"", 2},         {"*", 2},
      {"(\")\")", 0},  {"1", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(c.kind, ClassifyExpression(c.text)) << c.text;
}

TEST(ChildExpression, TextHelpers) {
  char text[16] = "abcdef";
  DeleteLeadingChars(text, 2);
  EXPECT_STREQ("cdef", text);
  // A count beyond the length empties the text instead of reading past its end.
  DeleteLeadingChars(text, 10);
  EXPECT_STREQ("", text);
  char small[8] = "cd";
  EXPECT_TRUE(InsertPrefix(small, sizeof small, "ab"));
  EXPECT_STREQ("abcd", small);
  // Four and four characters plus the terminator need 9 bytes of 8. A refused insert leaves the
  // text as it was.
  EXPECT_FALSE(InsertPrefix(small, sizeof small, "xyzw"));  // would not fit
  EXPECT_STREQ("abcd", small);
  // FindClosing returns the position after the matching bracket: the outer one is at index 8, so
  // the result is nested + 9. Text that does not start with the opening bracket gives null.
  const char* nested = "(a(b)[c])d";
  EXPECT_EQ(nested + 9, FindClosing(nested, '(', ')'));
  const char* quoted = "[')'][x]";
  EXPECT_EQ(quoted + 5, FindClosing(quoted, '[', ']'));
  EXPECT_EQ(nullptr, FindClosing("(a", '(', ')'));
  EXPECT_EQ(nullptr, FindClosing("a)", '(', ')'));
}

// Parentheses are added where precedence would change the meaning: a+b needs them before an index,
// s.a does not. A member of *p becomes p->m, but a dereferenced cast keeps its star and is wrapped
// whole.
TEST(ChildExpression, ElementsTargetsAndMembers) {
  char out[64];
  const struct {
    int kind;  // 0 element, 1 target, 2 range element, 3 member
    const char* parent;
    int index;
    const char* member;
    const char* child;
  } cases[] = {
      {0, "s.a", 3, "", "s.a[3]"},
      {0, "*p", 3, "", "(*p)[3]"},
      {0, "a[1]", 2, "", "a[1][2]"},
      {0, "p->m", 0, "", "p->m[0]"},
      {0, "a+b", 1, "", "(a+b)[1]"},
      {1, "p", 0, "", "*p"},
      {1, "s.p", 0, "", "*(s.p)"},
      {1, "*pp", 0, "", "*(*pp)"},
      {2, "p", 2, "", "*(p+2)"},
      {2, "p", -1, "", "*(p-1)"},
      {3, "s", 0, "m", "s.m"},
      {3, "*p", 0, "m", "p->m"},
      {3, "**pp", 0, "m", "(*pp)->m"},
      {3, "*(s.p)", 0, "m", "(s.p)->m"},
      {3, "*p[2]", 0, "m", "p[2]->m"},
      {3, "s.in", 0, "x", "s.in.x"},
      {3, "a[1]", 0, "x", "a[1].x"},
      {3, "*(struct s *)q", 0, "x", "(*(struct s *)q).x"},
  };
  for (const auto& c : cases) {
    bool ok = false;
    switch (c.kind) {
      // Each builder reports through its result whether the text fitted. Kind 1 passes false for
      // the range flag and so gives plain *p, while kind 2 writes the index with its sign, as in
      // *(p-1).
      case 0: ok = ArrayElementExpression(c.parent, c.index, out, sizeof out); break;
      case 1: ok = PointerTargetExpression(c.parent, 0, false, out, sizeof out); break;
      case 2: ok = PointerTargetExpression(c.parent, c.index, true, out, sizeof out); break;
      default: ok = MemberExpression(c.parent, c.member, out, sizeof out); break;
    }
    ASSERT_TRUE(ok) << c.parent;
    EXPECT_STREQ(c.child, out) << c.parent;
  }
  // An expression that does not fit is refused.
  char tiny[6];
  // "abc.def" needs 8 bytes with its terminator and "abcd[10]" needs 9, against the 6 there are.
  EXPECT_FALSE(MemberExpression("abc", "def", tiny, sizeof tiny));
  EXPECT_FALSE(ArrayElementExpression("abcd", 10, tiny, sizeof tiny));
  const std::string longParent(300, 'x');
  EXPECT_FALSE(MemberExpression(("*" + longParent).c_str(), "m", out, sizeof out));
}

}  // namespace
