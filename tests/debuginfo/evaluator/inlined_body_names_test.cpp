// Names inside inlined bodies: C's scope of the inlined function's source
// comes first (the body's own scopes, then the unit's statics and the
// globals), the scopes around the body only for a name none of them has,
// and then "?" says whose variable it is; "owner::name" takes the variable
// of the function or inlined function named. A scope holds the PC also
// where only a body nested in it does (strict DWARF 2 gives each block
// and body only its first stretch of code).
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "tests/support/folder_program.h"

namespace {

struct Case {
  const char* expression;
  const char* shown;
};

void ExpectShown(const Case& c, const std::string& got) { EXPECT_EQ(c.shown, got) << "? " << c.expression; }

// tests/fixtures/inlined/enclosing.c, GCC -O2 and -Os.
class EnclosingNames : public runtest::FolderProgram, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    runtest::FolderProgram::SetUp();
    if (HasFatalFailure()) return;
    LoadFolderProgram("inlined", {"enclosing.c"}, GetParam());
  }
  // Stopped on the instruction that makes consume's nth call, inside the
  // inlined body that calls it.
  void StopAtCall(int n) { StopAtCallOf("consume", n); }
};

// In be32 (inlined into read_word(struct ctx *ctx, const unsigned *words,
// unsigned limit)): ctx and limit are the global and the unit's static, as
// C's scope of be32 and GDB give them; words, which nothing nearer names,
// is read_word's, and says so.
TEST_P(EnclosingNames, InsideABodyItsOwnScopesThenStaticsAndGlobalsThenTheScopesAround) {
  StopAtCall(1);
  const Case kCases[] = {
      {"ctx", "(struct ctx ) @00FF8008 {pos=1,size=4}"},  // GDB: {pos = 1, size = 4}
      {"ctx.pos", "(uint ) 1 (0x1)"},
      {"limit", "(uint ) 3 (0x3)"},  // GDB: 3
      {"x", "(uint ) 1432778640 (0x55667790)"},
      {"words", "(uint *) *00000240  <read_word>"},
      {"words[1]", "(uint ) 1432778632 (0x55667788)  <read_word>"},
      {"read_word::ctx", "(struct ctx *) *00FF8008"},
      {"read_word::limit", "(uint ) 8 (0x8)"},
      {"read_word::ctx->size", "(uint ) 4 (0x4)"},
      {"be32::x", "(uint ) 1432778640 (0x55667790)"},
      {"be32::ctx", " Ｃの変数が見つかりません"},
      {"no_such_function::ctx", " Ｃの変数が見つかりません"},
  };
  for (const Case& c : kCases) ExpectShown(c, Show(c.expression));
}

// In getbits (inlined into decode's loop): the loop block's btype and
// decode's own blocks are reached from the body; num is the body's own.
TEST_P(EnclosingNames, TheBlocksAroundABodyAreReachedFromIt) {
  StopAtCall(2);
  const Case kCases[] = {
      {"num", "(uint ) 2 (0x2)"},
      {"btype", "(uint ) 1 (0x1)  <decode>"},
      {"decode::btype", "(uint ) 1 (0x1)"},
      {"blocks", "(uint ) 3 (0x3)  <decode>"},
  };
  for (const Case& c : kCases) ExpectShown(c, Show(c.expression));
}

// In ring_push (inlined into tick_isr): its parameter v (74) hides
// tick_isr's local v (37); "tick_isr::v" takes tick_isr's.
TEST_P(EnclosingNames, ANamesakeAroundTheBodyIsTakenByItsOwnersName) {
  StopAtCall(5);
  const Case kCases[] = {
      {"v", "(uint ) 74 (0x4a)"},  // GDB: 74
      {"ring_push::v", "(uint ) 74 (0x4a)"},
      {"tick_isr::v", "(uint ) 37 (0x25)"},  // GDB "up": 37
      {"n", "(uint ) 12 (0xc)  <tick_isr>"},
      {"r", "(struct ring *) *00FF8014"},
      {"r->head", "(uchar ) '\\x01'   1 (0x1)"},
  };
  for (const Case& c : kCases) ExpectShown(c, Show(c.expression));
  // The listing says whose variables follow.
  EXPECT_EQ("<ring_push> ｲﾝﾗｲﾝ\n(struct ring *)r = *00FF8014\n(uint )v = 74 (0x4a)\n<tick_isr>\n(uint )n = 12 (0xc)\n"
            "(uint )v = 37 (0x25)",
            Command("?"));
  // A pattern's listing: the statics and globals below the groups under a
  // caption of their own.
  EXPECT_EQ("<ring_push> ｲﾝﾗｲﾝ\n(uint )v = 74 (0x4a)\n<tick_isr>\n(uint )v = 37 (0x25)", Show("v*"));
  EXPECT_EQ("<ｽﾀﾃｨｯｸ・ｸﾞﾛｰﾊﾞﾙ変数>\n(uint )limit = 3 (0x3)", Show("lim*"));
  EXPECT_EQ(0u, Show("*").find("<ring_push> ｲﾝﾗｲﾝ\n")) << Show("*");
  EXPECT_NE(std::string::npos, Show("*").find("(uint )v = 37 (0x25)\n<ｽﾀﾃｨｯｸ・ｸﾞﾛｰﾊﾞﾙ変数>\n(uint )limit = 3 (0x3)\n"))
      << Show("*");
}

// read_word's w is be32's result, which GCC describes from be32's x only up
// to the instruction that shifts x in place: on the last instruction its
// location list covers (inside be32's body) w is known; on line 28 (the xor
// with words) it has no value, as GDB's <optimized out>, and never the
// number a register held last.
TEST_P(EnclosingNames, AVariableHasNoValueBeyondItsLocationList) {
  const bool o2 = std::string(GetParam()).find("_O2") != std::string::npos;
  RunToFunction("read_word", o2 ? 0x36 : 0x3A);
  EXPECT_EQ("(uint ) 2423744085 (0x90776655)  <read_word>", Show("w"));  // in be32's body
  RunToFunction("read_word", o2 ? 0x38 : 0x3E);  // the list's end: the first instruction it leaves out
  EXPECT_EQ("(uint ) ???  <read_word>", Show("w"));
  RunToFunction("read_word", 0x46);
  EXPECT_EQ("(uint ) ???", Show("w"));
}

INSTANTIATE_TEST_SUITE_P(Builds, EnclosingNames,
                         ::testing::Values("enclosing_v850e_O2.elf", "enclosing_v850e_Os.elf"));

// pump_push inlined into pump_fill's loop (tests/fixtures/statements/pump.c):
// on the body's first instruction GCC gives its p and v no place yet (v,
// sensor + i, is not computed: sensor is read further on), so they show no
// value, pump_fill's own p still does; where their lists begin they hold
// pump_fill's p and the reading plus i, as GDB shows them.
// A build, and the offsets into pump_fill of the body's first instruction
// and of one where the lists hold.
class PumpNames : public runtest::FolderProgram,
                  public ::testing::WithParamInterface<std::tuple<const char*, u32, u32>> {
 protected:
  void SetUp() override {
    runtest::FolderProgram::SetUp();
    if (HasFatalFailure()) return;
    LoadFolderProgram("statements", {"rows.c", "pump.c", "pump.h"}, std::get<0>(GetParam()));
  }
};

TEST_P(PumpNames, ABodysParametersHaveNoValueBeforeTheirLocationListsBegin) {
  const u32 entry = std::get<1>(GetParam()), inside = std::get<2>(GetParam());
  RunToFunction("pump_fill", entry);
  const Case kAtEntry[] = {
      {"p", "(struct pump *) ???"},
      {"v", "(int ) ???"},
      {"pump_fill::p", "(struct pump *) *00FF8004"},
  };
  for (const Case& c : kAtEntry) ExpectShown(c, Show(c.expression));
  RunToFunction("pump_fill", inside);
  const Case kInside[] = {
      {"p", "(struct pump *) *00FF8004"},  // GDB: 0xff8004 <tank>
      {"v", "(int ) 0 (0x0)"},             // GDB: 0
  };
  for (const Case& c : kInside) ExpectShown(c, Show(c.expression));
  // Once more round the loop: i is 1.
  const u32 pc = ProgramCounter;
  Command("G " + Hex(pc));
  ASSERT_EQ(pc, ProgramCounter);
  EXPECT_EQ("(int ) 1 (0x1)", Show("v"));  // GDB: 1
  EXPECT_EQ("(int ) 1 (0x1)  <pump_fill>", Show("i"));
}

INSTANTIATE_TEST_SUITE_P(Builds, PumpNames,
                         ::testing::Values(std::make_tuple("rows_v850e_O2.elf", 0x18u, 0x24u),
                                           std::make_tuple("rows_v850e_Os.elf", 0xEu, 0x1Au)));

// tinf (tests/fixtures/tinf, -O2 with strict DWARF 2), stopped in the
// second inlined tinf_getbits_no_refill of tinf_uncompress's loop: its
// body's code lies outside the tinf_getbits around it and the loop block
// around that (each given its first stretch alone), whose variables GDB
// shows there.
class Tinf : public runtest::FolderProgram {
 protected:
  void SetUp() override {
    runtest::FolderProgram::SetUp();
    if (HasFatalFailure()) return;
    LoadFolderProgram("tinf", {"tinflate.c", "tinf.h", "tinf_main.c"}, "tinf_v850e_O2.elf");
  }
};

TEST_F(Tinf, AVariableWhoseScopeHoldsThePcIsFoundWhateverBodiesLieBetween) {
  RunToFunction("tinf_uncompress", 0xFA);
  const Case kCases[] = {
      {"btype", "(uint ) ???  <tinf_uncompress>"},  // GDB: <optimized out>
      {"res", "(int ) ???  <tinf_uncompress>"},
      {"bits", "(uint ) ???"},
      {"num", "(int ) ???"},
      {"d", "(struct tinf_data *) ???"},
      {"tinf_uncompress::d.dest_end", "(uchar *) *00FF8084 \"\""},
  };
  for (const Case& c : kCases) ExpectShown(c, Show(c.expression));
}

// Further on, in tinf_build_fixed_trees (inlined twice over into the loop
// block, its code outside the block's first stretch): btype's location list
// places it in r13 there, as far as the code the block takes in goes.
TEST_F(Tinf, AVariableOfABlockHasItsPlaceInTheBodiesNestedInTheBlock) {
  RunToFunction("tinf_uncompress", 0x4AE);
  const Case kCases[] = {
      {"btype", "(uint ) 1 (0x1)  <tinf_uncompress>"},  // GDB: 1
      {"tinf_uncompress::btype", "(uint ) 1 (0x1)"},
  };
  for (const Case& c : kCases) ExpectShown(c, Show(c.expression));
}

}  // namespace
