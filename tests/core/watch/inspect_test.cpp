// Inspecting: "INS" and the front end's inspect request raise request 1
// with the inspected line; the Inspect window's line builders, its index
// ranges and its edits.
#include <cstring>
#include <filesystem>
#include <string>

#include "core/codeview/code_area.h"
#include "core/runtime/code_view_state.h"
#include "core/codeview/source_view.h"
#include "core/runtime/core_status.h"
#include "core/runtime/front_end_protocol.h"
#include "debuginfo/source/source_reader.h"
#include "core/watch/inspect_expression.h"
#include "core/watch/value_edit.h"
#include "core/watch/value_lines.h"
#include "tests/core/watch/watch_fixture.h"

namespace {
using watchtest::WatchProgram;

// WatchScope is set after the base SetUp, so that it takes the program counter which that leaves
// behind, and the names in these tests are looked up from there.
class Inspect : public WatchProgram {
 protected:
  void SetUp() override {
    WatchProgram::SetUp();
    WatchScope = ProgramCounter;
  }
  // Searches from the newest request back and gives null if there is no inspect request. The
  // pointer leads into driver.requests, so it must not be used after that list is cleared.
  const HeadlessDriver::Request* LastInspect() const {
    for (auto r = driver.requests.rbegin(); r != driver.requests.rend(); ++r)
      if (r->code == RequestInspect) return &*r;
    return nullptr;
  }
};

// INS passes on the cursor cell of the code view, here column 5 and row 3, along with the text.
// The line is held in code page 932 and has to be converted before it is compared.
TEST_F(Inspect, InsRaisesRequest1WithTheLineAndTheExpression) {
  CodeViewCursorColumn = 5;
  CodeViewCursorRow = 3;
  EXPECT_EQ("", Run("INS g_pair"));
  const HeadlessDriver::Request* r = LastInspect();
  ASSERT_NE(nullptr, r);
  EXPECT_EQ(" (struct pair )g_pair = @00FF8014 {a= {a,b,c,d},b=5,in= {x=6,y=7}}", Cp932ToUtf8(r->params.inspect.typeAndName));
  EXPECT_STREQ("g_pair", r->params.inspect.expression);
  EXPECT_EQ(5u, r->params.inspect.column);
  EXPECT_EQ(3u, r->params.inspect.row);
  const struct {
    const char* command;
    const char* output;
  } refusals[] = {
      {"INS nosuch", "\n データ指定が誤りです"},
      {"INS 1 + 2", "\n データ指定が誤りです"},
      {"INS counter, zz", "\n アドレス指定が誤りです"},
  };
  // Without this the request raised above would still be found, and the last check could not show
  // that the refused commands raised none.
  driver.requests.clear();
  for (const auto& c : refusals) EXPECT_EQ(c.output, Run(c.command)) << c.command;
  EXPECT_EQ(nullptr, LastInspect());
}

// A function name is no value: INS shows the line that defines it, from
// the top of the code area, with the cursor on its first text column.
TEST_F(Inspect, InsOnAFunctionShowsItsDefinitionLine) {
  // The file is copied after the program was loaded, so the reader has to be reset before INS can
  // find the line. The 35 below is the line of Inner in watch.c and changes if lines are added
  // above it.
  std::filesystem::copy_file(std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/watch/watch.c",
                             directory_ + "/watch.c");
  ResetSourceReader();  // the load found no source yet
  driver.requests.clear();
  EXPECT_EQ("", Run("INS Inner"));
  EXPECT_EQ(nullptr, LastInspect());
  EXPECT_EQ(35u, SourceRowLine(CodeAreaFirstRow()));
  EXPECT_EQ(1, CodeViewCursorRow);
  EXPECT_EQ(5, CodeViewCursorColumn);
}

// On this path the expression comes from CommandText and the cell from the request block. The
// values 77 and 88 have to come back unchanged, which shows that the code view's own cursor does
// not replace them.
TEST_F(Inspect, TheFrontEndsInspectRequestKeepsItsCursorCell) {
  std::strcpy(CommandText, "g_pair.in.x");
  CoreRequestBlock.params.inspect.column = 77;
  CoreRequestBlock.params.inspect.row = 88;
  driver.SendInternal(0x8100);
  const HeadlessDriver::Request* r = LastInspect();
  ASSERT_NE(nullptr, r);
  EXPECT_EQ(" (int )g_pair.in.x = 6 (0x6)", Cp932ToUtf8(r->params.inspect.typeAndName));
  EXPECT_EQ(77u, r->params.inspect.column);
  EXPECT_EQ(88u, r->params.inspect.row);
}

// In mode 1 the expression is read from SharedTextBuffer and the line is printed ahead of the next
// prompt, with no request to the front end.
TEST_F(Inspect, ModeOnePrintsTheLineOnTheCommandRow) {
  std::strcpy(SharedTextBuffer, "count_b");
  driver.requests.clear();
  int result = 0;
  driver.RunInCore([&] { result = InspectExpression(1, ProgramCounter); });
  EXPECT_EQ(1, result);
  EXPECT_NE(std::string::npos, driver.CommandAreaText().find("\n(int )count_b = 2 (0x2)\n>"));
  EXPECT_EQ(nullptr, LastInspect());
}

// A pair gives its second value as an exclusive end: "2,7" becomes 2 and 8. A single index gives
// the same value twice, so "5" (5, 5) differs from the one-element range "7,7" (7, 8). An end
// below the start is refused. In "(1,2)" the comma lies inside parentheses and is the C operator,
// which leaves the single index 2.
TEST_F(Inspect, IndexRanges) {
  const struct {
    const char* text;
    int result;
    i32 first, second;
  } cases[] = {
      {"5", 1, 5, 5},        {"2,7", 1, 2, 8},         {"7,7", 1, 7, 8},  {"7,6", 0, 0, 0},
      {"7,5", 0, 0, 0},      {"count_b, counter", 1, 2, 4}, {"(1,2)", 1, 2, 2}, {"", 0, 0, 0},
      {"nosuch", 0, 0, 0},   {"1,", 0, 0, 0},          {"g_pair", 0, 0, 0},
  };
  for (const auto& c : cases) {
    i32 pair[2] = {0, 0};
    // A refusal leaves 2 in the status word, so it is cleared before each case to keep one failure
    // from showing in the next.
    CoreStatusWord = 0;
    EXPECT_EQ(c.result, ParseIndexRange(c.text, pair)) << c.text;
    if (c.result) {
      EXPECT_EQ(c.first, pair[0]) << c.text;
      EXPECT_EQ(c.second, pair[1]) << c.text;
      EXPECT_EQ(0, CoreStatusWord) << c.text;
    } else {
      EXPECT_EQ(2, CoreStatusWord) << c.text;  // "データ指定が誤りです"
    }
  }
}

// Plain numbers, pointers and a scalar member of a structure can be edited. A whole structure, a
// function and an unknown name count as read-only.
TEST_F(Inspect, ReadOnlyValuesAndAssignments) {
  const struct {
    const char* expression;
    int readOnly;
  } cases[] = {
      {"counter", 0}, {"g_short", 0}, {"g_ptr", 0},  {"g_pair", 1},
      {"g_big", 1},   {"main", 1},    {"nosuch", 1}, {"g_pair.in.y", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.readOnly, IsValueReadOnly(c.expression)) << c.expression;
  // The result 1 tells that the assignment was made, and reading counter back shows that the value
  // reached the program. Assigning to a structure gives 0 and sets the status word instead.
  EXPECT_EQ(1, EvaluateAssignment("(counter)=9"));
  EXPECT_EQ("\n(int ) 9 (0x9)", Run("? counter"));
  CoreStatusWord = 0;
  EXPECT_EQ(0, EvaluateAssignment("(g_pair)=1"));
  EXPECT_EQ(2, CoreStatusWord);
}

// Works in both directions: the Format functions turn an expression into a window line, and the
// Build functions take a line and its parent's expression and give the child's expression.
TEST_F(Inspect, TheInspectWindowsLineBuilders) {
  char text[DisplayLineWidth];
  FormatValueLine(0, "g_pair.b", text, sizeof text);
  EXPECT_STREQ(" (int )g_pair.b = 5 (0x5)", text);
  // With these flags the text is not evaluated but copied as it stands, behind an indent of eight
  // spaces.
  FormatValueLine(0x80 | 0x2000, "[1] = x", text, sizeof text);
  EXPECT_STREQ("        [1] = x", text);
  FormatElementLine(0, "g_pair.a", text, sizeof text, 2);
  EXPECT_STREQ("  [2] = 12 (0xc)", text);
  // Kind 2 steps from a pointer where kind 0 indexes an array. Both reach the elements of
  // g_pair.a, whose values are 10 to 13, so index 3 shows 13.
  FormatElementLine(2, "&g_pair.a[0]", text, sizeof text, 3);
  EXPECT_STREQ("  [3] = 13 (0xd)", text);
  FormatMemberLine("*g_ptr", text, sizeof text, 1);
  EXPECT_STREQ("  (int )b = 5 (0x5)", text);
  // An index past the last member gives length 0, which lets a caller list members until there are
  // none left.
  EXPECT_EQ(0u, FormatMemberLine("g_pair", text, sizeof text, 9));
  char expression[64];
  // The name is taken out of the shown line, without the type before it and the value after it,
  // and joined to the parent: *g_ptr and b give g_ptr->b.
  ASSERT_TRUE(BuildMemberExpression("  (int )b = 5 (0x5)", "*g_ptr", expression, sizeof expression));
  EXPECT_STREQ("g_ptr->b", expression);
  // The base class qualifier in the line is dropped, giving s.b.
  ASSERT_TRUE(BuildMemberExpression("  (int )base::b = 5", "s", expression, sizeof expression));
  EXPECT_STREQ("s.b", expression);
  ASSERT_TRUE(BuildElementExpression(0, "  [3] = 13", "g_pair.a", expression, sizeof expression));
  EXPECT_STREQ("g_pair.a[3]", expression);
  ASSERT_TRUE(BuildElementExpression(2, "  [-2] = 13", "p", expression, sizeof expression));
  EXPECT_STREQ("*(p-2)", expression);
  // A line without an index in brackets names no element and is refused.
  EXPECT_FALSE(BuildElementExpression(0, "  x = 1", "p", expression, sizeof expression));
}

}  // namespace
