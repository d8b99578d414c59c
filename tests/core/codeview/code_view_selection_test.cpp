// The expression under the code-view cursor: brackets to their match,
// identifiers widened across member operators and one index.
#include <gtest/gtest.h>

#include <string>

#include "core/codeview/code_view_selection.h"

namespace {
TEST(CodeViewSelection, ExpressionsUnderTheCursor) {
  const struct {
    const char* line;
    const char* at;  // the cursor stands on the first character of this text
    int mode;
    const char* selected;  // nullptr: nothing
  } cases[] = {
      {"  total = stats.sum;", "sum", 0, "stats.sum"},
      {"  total = stats.sum;", "stats", 0, "stats"},  // forwards only to the name's end
      {"  total = stats.sum;", "tal", 0, "total"},
      {"  n = p->next->value + 1;", "value", 0, "p->next->value"},
      {"  n = p->next->value + 1;", "next", 0, "p->next"},
      {"  x = table[3].count;", "count", 0, "table[3].count"},
      {"  x = table[0x1F].count;", "count", 0, "table[0x1F].count"},
      {"  x = table[3];", "table", 0, "table[3]"},
      {"  x = table[i].count;", "count", 0, "count"},  // only a number is an index
      {"  x = a[1][2].b;", "b", 0, "b"},               // only one index
      {"  y = Square(value + 1);", "(", 0, "(value + 1)"},
      {"  y = Square(value + 1);", ")", 0, "(value + 1)"},
      {"  y = f(g(1), 2);", "(g", 0, "(g(1), 2)"},
      {"  x = table[3];", "[", 0, "[3]"},
      {"  x = table[3];", "[", 1, nullptr},  // mode 1: '[' is no expression
      {"  y = Square(value + 1;", "(", 0, nullptr},  // unmatched
      {"  total = stats.sum;", "=", 0, nullptr},
      {"  total = stats.sum;", " =", 0, nullptr},
  };
  for (const auto& c : cases) {
    const std::string line = c.line;
    const size_t column = line.find(c.at);
    ASSERT_NE(std::string::npos, column) << c.line;
    char out[64];
    const bool found = SelectExpressionInText(c.line, static_cast<u32>(column), out, sizeof out, c.mode);
    if (c.selected == nullptr) {
      EXPECT_FALSE(found) << c.line << " at " << c.at << ": " << out;
    } else {
      EXPECT_TRUE(found) << c.line << " at " << c.at;
      EXPECT_STREQ(c.selected, out) << c.line << " at " << c.at;
    }
  }
}

TEST(CodeViewSelection, PastTheLineOrTooLongGivesNothing) {
  char out[8];
  EXPECT_FALSE(SelectExpressionInText("ab", 5, out, sizeof out, 0));
  EXPECT_FALSE(SelectExpressionInText("a_rather_long_name", 2, out, sizeof out, 0));
  EXPECT_STREQ("", out);
}
}  // namespace
