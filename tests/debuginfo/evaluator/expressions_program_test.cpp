// C expressions over the expressions program as a user types them: the
// names C gives 8-byte types, casts between floating-point and integer
// types, 8-byte variables changed with VAL, reads outside the memory map,
// a pointer without a value at an -Os function's first line, bytes that are
// no Shift-JIS text, and '&' before a name where a command reads an address.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/runtime/core_status.h"
#include "core/runtime/front_end_protocol.h"
#include "core/session/exec_gui_request.h"
#include "core/watch/value_edit.h"
#include "core/watch/value_lines.h"
#include "core/watch/watch_list.h"
#include "core/watch/display_lines.h"
#include "tests/debuginfo/evaluator/expressions_program.h"

namespace {

using exprtest::ExpressionsProgram;

struct ShownCase {
  const char* expression;
  const char* shown;
};

class ExpressionsAtO0 : public ExpressionsProgram {
 protected:
  void SetUp() override {
    ExpressionsProgram::SetUp();
    if (HasFatalFailure()) return;
    Start("O0");
  }
  template <size_t N>
  void CheckShown(const ShownCase (&cases)[N]) {
    for (const ShownCase& c : cases) EXPECT_EQ(c.shown, Show(c.expression)) << c.expression;
  }
  std::string HexOf(const std::string& symbol) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", Symbol(symbol));
    return text;
  }
};

// The 8-byte types print as C names them, in "?" and in the Watch, Local
// and Inspect windows' lines (which share the type text).
TEST_F(ExpressionsAtO0, EightByteTypesHaveTheirCNames) {
  const ShownCase cases[] = {
      {"l3", "(long long ) 4886718345 (0x123456789)"},
      {"q2", "(unsigned long long ) 18446744073709551615 (0xffffffffffffffff)"},
      {"(unsigned long long)i1", "(unsigned long long ) 1 (0x1)"},
  };
  CheckShown(cases);
  EXPECT_EQ("(long long *) *" + HexOf("_l3"), Show("&l3"));
  char line[DisplayLineWidth];
  FormatValueLine(0, "q1", line, sizeof line);
  EXPECT_STREQ(" (unsigned long long )q1 = 5 (0x5)", line);
}

// A cast between a floating-point and an integer type converts the value
// as C does, from a member in memory or a constant, and reads no byte
// beyond the variable.
TEST_F(ExpressionsAtO0, CastsBetweenFloatingAndIntegerTypesConvert) {
  const ShownCase cases[] = {
      {"(int)channels[2].gain", "(int ) 2 (0x2)"},
      {"(int)channels[1].gain", "(int ) -1 (0xffffffff)"},
      {"(short)channels[1].trim", "(short ) 0 (0x0)"},
      {"(long long)channels[2].trim * 3", "(long long ) 9 (0x9)"},
      {"(unsigned)ratio", "(uint ) 0 (0x0)"},
      {"(double)channels[0].count", "(double ) 4.000000000000000e+000"},
      {"(float)channels[1].count", "(float ) 7.000000e+00"},
      {"(double)channels[2].trim", "(double ) 3.500000000000000e+000"},
      {"(float)channels[1].gain", "(float ) -1.500000e+00"},
      {"(double)bigsum", "(double ) 4.886718345000000e+009"},
      {"(double)q2", "(double ) 1.844674407370955e+019"},
      {"(double)i2", "(double ) -1.000000000000000e+000"},
      {"(double)-3", "(double ) -3.000000000000000e+000"},
      {"(float)u2", "(float ) 4.294967e+09"},
      {"(int)(double)sc1", "(int ) -5 (0xfffffffb)"},
      {"(long long)(double)lmin", "(long long ) -9223372036854775808 (0x8000000000000000)"},
  };
  CheckShown(cases);
}

// An 8-byte variable is written as C converts the value to it, by "=",
// the compound assignments and the increments, and the Inspect window
// offers its change.
TEST_F(ExpressionsAtO0, EightByteVariablesAreChanged) {
  const ShownCase cases[] = {
      {"VAL bigsum=5", "(long long ) 5 (0x5)"},
      {"? bigsum", "(long long ) 5 (0x5)"},
      {"VAL bigsum = i2", "(long long ) -1 (0xffffffffffffffff)"},
      {"VAL bigsum += 0x100000002", "(long long ) 4294967297 (0x100000001)"},
      {"VAL bigsum++", "(long long ) 4294967297 (0x100000001)"},
      {"VAL ++bigsum", "(long long ) 4294967299 (0x100000003)"},
      {"VAL bigsum <<= 4", "(long long ) 68719476784 (0x1000000030)"},
      {"VAL q0 = -2", "(unsigned long long ) 18446744073709551614 (0xfffffffffffffffe)"},
      {"VAL i3 = 0x123456789", "(int ) 591751049 (0x23456789)"},
      {"VAL q1 = 0x8000000000000000", "(unsigned long long ) 9223372036854775808 (0x8000000000000000)"},
  };
  for (const ShownCase& c : cases) EXPECT_EQ(c.shown, Command(c.expression)) << c.expression;
  ValueRecord v{};
  ASSERT_EQ(0, Evaluate("bigsum", &v));
  EXPECT_EQ(0x00000030u, v.value);
  EXPECT_EQ(0x10u, v.high);
  EXPECT_EQ(0, IsValueReadOnly("bigsum"));
  EXPECT_EQ(0, IsValueReadOnly("q2"));
  EXPECT_EQ(1, EvaluateAssignment("(bigsum)=-7"));
  EXPECT_EQ("(long long ) -7 (0xfffffffffffffff9)", Show("bigsum"));
}

// A value C reads outside the memory map is refused with the map error, as
// D says it; an address outside it is still a value, and a read whose value
// C would not compute is not refused.
TEST_F(ExpressionsAtO0, ReadsOutsideTheMemoryMapAreRefused) {
  EXPECT_EQ("バス／アドレス／マップエラー", Command("DB 500000"));
  for (const char* text : {"*(int*)0x500000", "squares[-20000]", "*(double*)0x500000", "*(long long*)0x500000",
                           "((struct Channel *)0x500000)->count", "*(char**)0x500000", "squares[-20000] + 1",
                           "&(*(int **)0x500000)[1]", "*(struct Channel *)0x500000",
                           "((struct Stats *)0x500000)->peaks[1]"}) {
    ValueRecord v{};
    EXPECT_EQ(EvalMemoryFault, Evaluate(text, &v)) << text;
    EXPECT_EQ("バス／アドレス／マップエラー", Show(text)) << text;
  }
  const ShownCase cases[] = {
      {"(int*)0x500000", "(int *) *00500000"},
      {"&*(int*)0x500000", "(int *) *00500000"},
      {"&((struct Channel *)0x500000)->count", "(int *) *00500004"},
      {"&*(int*)0x500000 + 1", "(int *) *00500004"},
      {"&((struct Stats *)0x500000)->peaks[1]", "(int *) *00500008"},
      {"SIZEOF *(double*)0x500000", "(uint ) 8 (0x8)"},
      {"i0 && squares[-20000]", "(int ) 0 (0x0)"},
      {"i1 ? 4 : squares[-20000]", "(int ) 4 (0x4)"},
  };
  CheckShown(cases);
  char line[DisplayLineWidth];
  FormatValueLine(0, "squares[-20000]", line, sizeof line);
  EXPECT_STREQ("squares[-20000] = ???", line);
  // A watch is set on such an expression by its type, and shows its value
  // once there is one.
  EXPECT_EQ("", Command("W ?*(int *)(0x500000 + i0)"));
  PrintWatchLine(line, sizeof line, 0);
  EXPECT_STREQ(" 1| (int )*(int *)(0x500000 + i0) = ????", line);
  Command("VAL i0 = " + std::to_string(Symbol("_squares") - 0x500000 + 8));
  PrintWatchLine(line, sizeof line, 0);
  EXPECT_STREQ(" 1| (int )*(int *)(0x500000 + i0) = 4 (0x4)", line);
}

// Bytes that are no Shift-JIS character show as escapes of their own: a
// pair that is no character, a lead byte before a byte that cannot end one,
// a user-defined (private) character; a real pair stays a character.
TEST_F(ExpressionsAtO0, BytesThatAreNoShiftJisShowAsEscapes) {
  EXPECT_EQ("(char *) *" + HexOf("_odd_text") + " \"\\x87\\xf7\\x1aAあ\\xf0@\\x81 \"", Show("odd"));
  EXPECT_EQ("(uchar [11]) @" + HexOf("_odd_text") + " \"\\x87\\xf7\\x1aAあ\\xf0@\\x81 \\0\"", Show("odd_text"));
}

// '&' before a name where a command reads an address gives the name's
// address, as the name alone does: D, H and the Memory window's address
// (the bridge's address mode). A member or an element is no operand of the
// command language.
TEST_F(ExpressionsAtO0, AnAmpersandBeforeANameIsItsAddress) {
  const std::string dump = Command("D stats");
  ASSERT_EQ(HexOf("_stats"), dump.substr(0, 8));
  EXPECT_EQ(dump, Command("D &stats"));
  EXPECT_EQ(Command("DW squares,,4"), Command("DW &squares,,4"));
  EXPECT_EQ(Command("H main"), Command("H &main"));
  EXPECT_EQ(Command("H stats+4"), Command("H &stats+4"));
  for (const char* text : {"D &squares[2]", "D &stats.runs", "D &_R3", "D &5", "D &nosuch", "D &(stats+4)"})
    EXPECT_EQ(" アドレス指定が誤りです", Command(text)) << text;
  for (const char* text : {"&stats", "&stats,8"}) {
    CoreRequestBlock.params.words[0] = 0;
    EXPECT_EQ(0, ExecGuiRequest(text, ServiceAddress)) << text;
    EXPECT_EQ(Symbol("_stats"), CoreRequestBlock.params.words[0]) << text;
  }
  EXPECT_EQ(1, ExecGuiRequest("&squares[2]", ServiceAddress));
}

class ExpressionsAtOs : public ExpressionsProgram {
 protected:
  void SetUp() override {
    ExpressionsProgram::SetUp();
    if (HasFatalFailure()) return;
    Start("Os");
    RunToLine("/* no value for c here */");
  }
};

// At Scan's first line c has no value: every expression over it says so
// (with the type C gives it) instead of following 0xFFFFFFFF or computing
// with 0, and nothing is written to it or from it.
TEST_F(ExpressionsAtOs, ExpressionsOverAValueThatIsNotThereHaveNone) {
  const ShownCase cases[] = {
      {"c", "(struct Channel *) ???"},
      {"c->count", "(int ) ???"},
      {"c->name", "(char *) ???"},
      {"c->name[1]", "(char ) ???"},
      {"*c", "(struct Channel ) ???"},
      {"c[1].gain", "(double ) ???"},
      {"&c->count", "(int *) ???"},
      {"c + 1", "(struct Channel *) ???"},
      {"(char *)c - odd", "(int ) ???"},
      {"odd - (char *)c", "(int ) ???"},
      {"*(unsigned char *)c", "(uchar ) ???"},
      {"(int)c", "(int ) ???"},
      {"c == 0", "(int ) ???"},
      {"!c", "(int ) ???"},
      {"-total", "(int ) ???"},
      {"total * 2 + k", "(int ) ???"},
      {"i1 ? total : l1", "(long long ) ???"},
      {"total ? 1 : 2", "(int ) ???"},
      {"SIZEOF c->gain", "(uint ) 8 (0x8)"},
      {"k", "(int ) 1 (0x1)"},
  };
  for (const ShownCase& c : cases) EXPECT_EQ(c.shown, Show(c.expression)) << c.expression;
  for (const char* text : {"VAL total = 5", "VAL k = total", "VAL c->count = 1", "VAL total++"})
    EXPECT_EQ(" この位置では値がありません", Command(text)) << text;
  EXPECT_EQ("(int ) 1 (0x1)", Show("k"));
  EXPECT_EQ(1, IsValueReadOnly("c"));  // the Inspect window offers no change
  EXPECT_EQ(0, IsValueReadOnly("k"));
  char line[DisplayLineWidth];
  FormatValueLine(0, "c->count", line, sizeof line);
  EXPECT_STREQ(" (int )c->count = ???", line);
}

}  // namespace
