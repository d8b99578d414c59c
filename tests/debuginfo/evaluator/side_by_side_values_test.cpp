// Variables of the side-by-side program where they differed from GDB: a
// global declared extern in another unit, parameters at a function's first
// instruction, a constant kept as its value, an outer frame read at its call
// and a value kept in two registers that are not neighbours.
#include <gtest/gtest.h>

#include <string>

#include "core/stack/frame_walker.h"
#include "tests/support/side_by_side_program.h"

namespace {

using sidebyside::SideBySideProgram;

// Stopped in report.c, the globals main.c defines (inv.h declares them
// extern there) read as in main.c: the declaration finds the definition.
TEST_P(SideBySideProgram, AnExternDeclarationFindsTheDefinition) {
  RunToLine("inv_report.c", "/* report loop */");
  // GDB: pool[1] = {name = "\024\310...", qty = -294, cents = 50}, pool_used = 2.
  const struct {
    const char* expression;
    const char* shown;
  } kCases[] = {{"pool_used", "(int ) 2 (0x2)"},
                {"pool[1].qty", "(short ) -294 (0xfeda)"},
                {"pool[1].cents", "(int ) 50 (0x32)"},
                {"pool[1].name[0]", "20 (0x14)"},
                {"pool_used,.main", "(int ) 2 (0x2)"}};
  for (const auto& c : kCases) EXPECT_NE(std::string::npos, Show(c.expression).find(c.shown)) << c.expression;
}

// On a function's first instruction every parameter shows what this call
// passed: a char or short the caller put on the stack (its home is a copy
// the prologue makes), each parameter of a location list its own entry,
// and the function's static variable is there too.
TEST_P(SideBySideProgram, ValuesAtAFunctionsFirstInstructionAreThisCallsOnes) {
  RunToFunction("adjust");
  RunToFunction("adjust");  // adjust(1, 1, 2, 3, -300, 200)
  EXPECT_EQ("(short ) -300 (0xfed4)", Show("delta"));
  EXPECT_NE(std::string::npos, Show("fill").find("-56 (0xc8)")) << Show("fill");
  const std::string k = Command("K");
  EXPECT_NE(std::string::npos, k.find("adjust(slot=1,a=1,b=2,c=3,delta=-300,fill=-56)")) << k;
  RunToFunction("tally");  // tally(1, 2, 3, 4, 50, 60)
  const struct {
    const char* name;
    const char* shown;
  } kTally[] = {{"a", "(int ) 1 (0x1)"}, {"b", "(int ) 2 (0x2)"}, {"d", "(int ) 4 (0x4)"},
                {"e", "(int ) 50 (0x32)"}, {"f", "(int ) 60 (0x3c)"}};
  for (const auto& c : kTally) EXPECT_EQ(c.shown, Show(c.name)) << c.name;
  RunToFunction("restock");
  EXPECT_EQ("(int ) 0 (0x0)", Show("restock_calls"));
  EXPECT_EQ("(int ) 3 (0x3)", Show("n"));
}

// An 8-byte argument takes two argument words: wide(0x123456789, 3) has v
// in r6 and r7 and k in r8, report_span(0x15b5f4902, 3) a in r6 and r7 and
// b in r8 and r9. On the first instruction each shows what the call passed.
TEST_P(SideBySideProgram, EightByteArgumentsAtAFunctionsFirstInstructionTakeTwoWords) {
  const struct {
    const char* function;
    const char* expression;
    const char* shown;
  } kCases[] = {{"wide", "k", "(int ) 3 (0x3)"},
                {"wide", "v", "(long long ) 4886718345 (0x123456789)"},
                {"report_span", "a", "(long long ) 5827938562 (0x15b5f4902)"},
                {"report_span", "b", "(long long ) 3 (0x3)"}};
  std::string stoppedIn;
  for (const auto& c : kCases) {
    if (stoppedIn != c.function) {
      RunToFunction(c.function);
      stoppedIn = c.function;
      if (IsO0()) {
        const std::string k = Command("K");
        EXPECT_NE(std::string::npos, k.find(c.function == std::string("wide") ? "wide(v=4886718345,k=3)"
                                                                                : "report_span(a=5827938562,b=3)"))
            << k;
      }
    }
    // At -O2 the location lists hold v and k only from later on.
    if (!IsO0() && stoppedIn == "wide") continue;
    EXPECT_EQ(c.shown, Show(c.expression)) << c.function << " " << c.expression;
  }
  // Such an argument is written as it is read: both words, each into its
  // register.
  EXPECT_EQ("(long long ) -2 (0xfffffffffffffffe)", Command("VAL a = -2"));
  EXPECT_EQ(0xFFFFFFFEu, RegisterFile.r[6]);
  EXPECT_EQ(0xFFFFFFFFu, RegisterFile.r[7]);
  EXPECT_EQ("(long long ) -2 (0xfffffffffffffffe)", Show("a"));
}

// GCC -O2 keeps the local "factor" as its value alone: it shows, and
// cannot be assigned.
TEST_P(SideBySideProgram, AVariableKeptAsItsValueShowsIt) {
  RunToLine("inv_main.c", "/* const value */");
  EXPECT_EQ("(int ) 7 (0x7)", Show("factor"));
  if (IsO0()) return;  // a variable in the frame at -O0
  EXPECT_EQ(std::string::npos, Command("VAL factor=3").find("(int ) 3")) << "assigned";
  EXPECT_EQ("(int ) 7 (0x7)", Show("factor"));
  EXPECT_EQ("(int ) 8 (0x8)", Show("factor+1"));
}

// Stopped in step_total, called from call_then_bump(4): with the caller's
// return address as the scope, the caller's variables are read as they are
// at its call. At -O2 "r" (the call's result) has its first place, r10, from
// the return address on: during the call it has none (GDB: optimized out),
// and the callee's r10 is not it: it shows "???".
TEST_P(SideBySideProgram, ACallersVariablesAreReadAtItsCall) {
  RunToFunction("call_then_bump");
  RunToFunction("step_total");
  const u32 returnAddress = RegisterFile.r[31];
  EXPECT_EQ("(int ) 4 (0x4)", Show("i," + Hex(returnAddress)));
  EXPECT_EQ("(int ) 14 (0xe)", Show("x"));  // the callee's own
  if (!IsO0()) {
    EXPECT_EQ("(int ) ???", Show("r," + Hex(returnAddress)));  // no value, no number
  }
}

// GCC -O2 keeps "Pair p" in r29 (lo) and r28 (hi), and a long long in the
// same two: each word from its own register. GDB: p = {lo = 376974, hi = 14}.
TEST_P(SideBySideProgram, AValueInTwoRegistersReadsEachPiece) {
  if (IsO0()) GTEST_SKIP() << "in the frame at -O0";
  RunToFunction("touch");  // pair_sum's first call
  const u32 afterCall = RegisterFile.r[31];
  Command("G " + Hex(afterCall));
  ASSERT_EQ(afterCall, ProgramCounter);
  ASSERT_EQ(14u, RegisterFile.r[28]);
  EXPECT_EQ("(int ) 14 (0xe)", Show("p.hi"));
  ASSERT_EQ(376974u, RegisterFile.r[29]);
  EXPECT_EQ("(int ) 376974 (0x5c08e)", Show("p.lo"));
  EXPECT_EQ("(Pair ) @R29 {lo=376974,hi=14}", Show("p"));
  // wide's "long long w" between its second and third call: low word in
  // r29, high word in r28. GDB: w = 16435518159.
  RunToFunction("wide");
  RunToFunction("touch");
  RunToFunction("touch");
  Command("G " + Hex(RegisterFile.r[31]));
  ASSERT_EQ(3u, RegisterFile.r[28]);
  EXPECT_EQ("(long long ) 16435518159 (0x3d3a21acf)", Show("w"));
}

INSTANTIATE_TEST_SUITE_P(Builds, SideBySideProgram,
                         ::testing::Values("inv_v850e_O0.elf", "inv_v850e_O2.elf"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           return name.substr(4, name.find('.') - 4);
                         });

}  // namespace
