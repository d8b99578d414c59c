// The definition files' preprocessor: conditions plain and nested, the chip
// symbols, "@#", Ctrl-Z and a last line without CR, one line out for every
// line in, #define, and its expressions.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "iowindow/db/io_preprocessor.h"
#include "tests/iowindow/db/io_test_support.h"

namespace {

using iotest::IoDefinition;

// Runs small definition texts through the preprocessor and compares what it writes, line by line,
// with what is expected. Run takes a text through the whole sequence of open, predefine, finish,
// read back and close, and leaves the finishing status in result_ for the test to check. The
// expression test skips Run and calls the evaluator directly between an open and a close. The
// tables give input and output side by side, so a new rule is mostly a new row.
class Preprocessor : public IoDefinition {
 protected:
  // Runs raw input through the preprocessor with the predefinitions; the
  // output lines (without their CR LF).
  std::vector<std::string> Run(const std::string& input, const std::vector<std::string>& predefines = {}) {
    const std::string path = Write("PRE.IO", input);
    const i32 output = IfdefOpen(path.c_str());
    EXPECT_GE(output, 0);
    // Predefinitions go in after the open and before IfdefFinish, so that the conditions in the
    // input can already see them.
    for (const std::string& text : predefines) IfdefPredefine(text.c_str());
    result_ = IfdefFinish();
    std::string all;
    char buffer[4096];
    // The handle is read from where IfdefFinish leaves it, with no seek here, so the tests also
    // rely on it standing at the start of the output.
    for (ssize_t n; (n = read(output, buffer, sizeof buffer)) > 0;) all.append(buffer, static_cast<size_t>(n));
    IfdefCloseOutput();
    std::vector<std::string> lines;
    for (size_t at = 0; at < all.size();) {
      const size_t end = all.find("\r\n", at);
      EXPECT_NE(end, std::string::npos) << "every output line ends in CR LF";
      // Without this break an output lacking its last CR LF would loop for ever: npos + 2 wraps
      // round to 1, and the scan would start again near the beginning.
      if (end == std::string::npos) break;
      lines.push_back(all.substr(at, end - at));
      at = end + 2;
    }
    return lines;
  }
  // The last line gets its CR LF too; input without one is passed to Run as a plain string
  // instead.
  static std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
  }
  int result_ = -1;
};

// One row of the table. The in and out lists have the same length, since a skipped line still
// comes out as an empty one and a decided directive as a "//" comment. Rows without predefinitions
// leave the last member out.
struct ConditionCase {
  const char* what;
  std::vector<std::string> in;
  std::vector<std::string> out;
  std::vector<std::string> predefines = {};
};

// Keeping the line count equal is what lets a later reader report line numbers that fit the file
// the user wrote. An undecided #if is the exception to the commenting out: it stays a directive
// with its names replaced, so "FOO(1) + FOO2" becomes "0(1) + 7", and the #else after it is still
// written as a comment.
TEST_F(Preprocessor, ConditionsGiveOneLineOutForEveryLineIn) {
  const ConditionCase cases[] = {
      {"if 0 / elif 1 / else",
       {"#if 0", "t1", "#elif 1", "t2", "#else", "t3", "#endif", "t4"},
       {"// #if 0", "", "// #elif 1", "t2", "// #else", "", "// #endif", "t4"}},
      {"the same inside a skipped branch",
       {"#if 0", "#if 0", "t1", "#elif 1", "t2", "#else", "t3", "#endif", "t4", "#endif", "after"},
       {"// #if 0", "", "", "", "", "", "", "", "", "// #endif", "after"}},
      {"nested and taken",
       {"#if 1", "#ifdef A", "a", "#else", "not a", "#endif", "#endif"},
       {"// #if 1", "// #ifdef A", "", "// #else", "not a", "// #endif", "// #endif"}},
      {"elif after a taken branch is skipped",
       {"#if 1", "t1", "#elif 1", "t2", "#else", "t3", "#endif"},
       {"// #if 1", "t1", "// #elif 1", "", "", "", "// #endif"}},
      {"chip code 4 predefined: defined and undefined names",
       {"#if CPUID_0004", "four", "#endif", "#if CPUID_0005", "five", "#endif", "#ifdef CPUID_0005", "five",
        "#endif", "#ifndef CPUID_0005", "not five", "#endif"},
       {"// #if CPUID_0004", "four", "// #endif", "// #if CPUID_0005", "", "// #endif", "// #ifdef CPUID_0005", "",
        "// #endif", "// #ifndef CPUID_0005", "not five", "// #endif"},
       {"CPUID_0004 1"}},
      {"#ifdef with two blanks tests an empty name",
       {"#ifdef  A", "x", "#endif"},
       {"// #ifdef  A", "", "// #endif"},
       {"A 1"}},
      {"undecided #if: names replaced, its branch written",
       {"#define FOO2 7", "#if FOO(1) + FOO2 // note", "x", "#else", "y", "#endif"},
       {"// #define FOO2 7", "#if 0(1) + 7 // note", "x", "#else", "y", "#endif"}},
      {"stray #else switches the rest off",
       {"a", "#else", "b", "c"},
       {"a", "// #else", "", ""}},
      {"stray #endif only writes its comment line",
       {"#endif", "a"},
       {"// #endif", "a"}},
      {"@# loses its '@' only at the line's start",
       {"@#pragma", "  @#pragma", "#if 0", "@#x", "#endif"},
       {"#pragma", "  @#pragma", "// #if 0", "", "// #endif"}},
      {"other directives pass; in a skipped branch they vanish",
       {"#pragma x", "#if 0", "#pragma y", "#endif"},
       {"#pragma x", "// #if 0", "", "// #endif"}},
      {"#define: end of line, trailing blank, comment, redefinition",
       {"#define X", "#if X", "a", "#endif", "#define X ", "#ifdef X", "b", "#endif", "#define Y 5 /* five */",
        "#if Y == 5", "c", "#endif", "#define Y 6", "#if Y == 6", "d", "#endif"},
       {"// #define X", "// #if X", "", "// #endif", "// #define X ", "// #ifdef X", "b", "// #endif",
        "// #define Y 5 /* five */", "// #if Y == 5", "c", "// #endif", "// #define Y 6", "// #if Y == 6", "d",
        "// #endif"}},
      {"a #define takes the value at its line",
       {"#define A 1", "#define B A+1", "#define A 10", "#if B == 2", "ok", "#endif"},
       {"// #define A 1", "// #define B A+1", "// #define A 10", "// #if B == 2", "ok", "// #endif"}},
  };
  for (const ConditionCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Run has to come before the check of result_, which holds the status of the latest run.
    const std::vector<std::string> out = Run(Join(c.in), c.predefines);
    EXPECT_EQ(result_, IfdefOk);
    EXPECT_EQ(out, c.out);
  }
}

TEST_F(Preprocessor, LineEndsCtrlZAndALastLineWithoutCr) {
  // LF alone is dropped, CR ends a line, the last line needs no CR
  EXPECT_EQ(Run("a\r\nb\nc\r\nlast"), (std::vector<std::string>{"a", "bc", "last"}));
  // Ctrl-Z ends the input in mid-file; the line before it still counts
  EXPECT_EQ(Run("a\r\nb\x1A" "c\r\nd\r\n"), (std::vector<std::string>{"a", "b"}));
  // Ctrl-Z straight after a line end has no text before it, so no empty second line is made.
  EXPECT_EQ(Run("a\r\n\x1A" "b\r\n"), (std::vector<std::string>{"a"}));
  // n lines in, n lines out, whatever they are
  const std::string mixed = "#if 1\r\n#if 0\r\nx\r\n#define Q 1\r\n#endif\r\n#else\r\ny\r\n#endif\r\nz";
  // The nine lines are seven CR LF lines of directives and text, the "y" line among them, and the
  // unfinished "z"; the skipped #define and the inner #endif count as well.
  EXPECT_EQ(Run(mixed).size(), 9u);
}

// Arithmetic is done on unsigned 32-bit values with C's precedence. So "-1 > 0" is true, because
// -1 is 0xFFFFFFFF, and "6 & 3 ^ 1 | 8" goes 2, 3, 11.
TEST_F(Preprocessor, ExpressionValues) {
  struct Case {
    const char* text;
    u32 value;
    bool undecided;
  };
  // Division and remainder by zero give 0, and a shift count wraps at 32, so "1 << 33" is 1 << 1.
  // An unknown name counts as 0 and is still decided. Undecided texts keep the value reached
  // before the fault: "(1 + 2" gives 3.
  const Case cases[] = {
      {"1 + 2 << 3", 24, false},   {"0x10000 || 0", 1, false}, {"-1 > 0", 1, false},
      {"7 / 2", 3, false},         {"010", 8, false},          {"'AB'", 0x4142, false},
      {"''", 0, false},            {"'\\n'", 10, false},       {"'\\x41\\101'", 0x4141, false},
      {"2 * 3 + 4 * 5", 26, false}, {"(1 + 2) * 3", 9, false}, {"!0 + ~0", 0, false},
      {"1 < 2 == 1", 1, false},    {"6 & 3 ^ 1 | 8", 11, false}, {"1 && 0 || 1", 1, false},
      {"5 % 0", 0, false},         {"5 / 0", 0, false},        {"1 << 33", 2, false},
      {"0x80000000 >> 31", 1, false}, {"", 0, false},          {"3 ) junk", 3, false},
      {"0x", 0, true},             {"(1 + 2", 3, true},        {"1 = 2", 1, true},
      {"2 ! 3", 2, true},          {"1 # 2", 1, true},         {"* 2", 0, true},
      {"'", 0, true},              {"4 5", 4, true},           {"UNDEFINED + 1", 1, false},
  };
  ASSERT_GE(IfdefOpen(Write("E.IO", "").c_str()), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Reset for each case, so that one undecided text cannot colour the next result.
    bool undecided = false;
    // The length passed leaves out the terminating zero; for the empty text it is 0.
    EXPECT_EQ(IfdefEvaluate(c.text, static_cast<u32>(std::string(c.text).size()), &undecided), c.value);
    EXPECT_EQ(undecided, c.undecided);
  }
  IfdefCloseOutput();
}

}  // namespace
