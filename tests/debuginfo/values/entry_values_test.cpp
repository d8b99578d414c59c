// Entry values taken from the callers' calls: a value computed at the call
// in the caller's frame or none, never a number read from a register that
// the call has given to the callees since; chains of them followed as far
// as the calls go, each frame's computed once for the stop, so that
// expressions no compiler writes (dozens of entry values nested over six
// callers) cost no more than a plain chain; Esc ends the work.
//
// The chain program (tests/fixtures/entrychain): main calls Level1(21),
// each Level calls the next with its own x, Level6 calls Touch, and
// Down(34, 150) calls itself 150 times. GDB 13.1 at Level6+0x24 (after
// Touch(6)): "Level6 (x=x@entry=21)", and 21 for every Level's x in "bt".
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/program/load_driver.h"
#include "core/run/break_table.h"
#include "core/runtime/front_end_protocol.h"
#include "core/target/register_file.h"
#include "tests/support/entry_chain_program.h"
#include "tests/support/fixture_program.h"

namespace {

using entrychain::ChainDescription;
using entrychain::EntryValueOf;
using entrychain::EntryValues;
using entrychain::Expression;

class EntryChain : public runtest::FixtureProgramCore {
 protected:
  // Loads the program ("-XC") as GCC built it, or with the description's
  // debug information.
  void LoadChain(const ChainDescription* description = nullptr) {
    const std::string name = "chain_v850_O2.elf";
    const auto overwrite = std::filesystem::copy_options::overwrite_existing;
    std::filesystem::copy_file(entrychain::FixtureSource(), directory_ + "/chain.c", overwrite);
    if (description)
      ASSERT_TRUE(entrychain::WriteChainProgram(*description, directory_ + "/" + name));
    else
      std::filesystem::copy_file(entrychain::FixtureElf(), directory_ + "/" + name, overwrite);
    std::string error;
    ASSERT_TRUE(image.LoadFile(entrychain::FixtureElf(), &error)) << error;
    ObjectKind = 1;  // "-XC"
    Command("L " + name);
    ASSERT_EQ(0u, LoadResult);
    DisplayRadix = 10;
  }
  // Runs to the pass-th time the address is reached.
  void RunTo(u32 address, u32 pass = 1) {
    Command("BP " + Hex(address) + "," + std::to_string(pass));
    Command("G");
    ASSERT_TRUE(WaitUntilStopped());
    ASSERT_EQ(address, ProgramCounter);
    ClearBreakTable();
  }
  // Level6 after Touch(6): its x is six calls from main's constant.
  void RunToLevel6() { RunTo(Symbol("_Level6") + 0x24); }
};

// GCC's own entry values: Level6's x is its entry value, which Level5's call
// gives as Level5's entry value, and so on to main's 21, six calls down.
// Down's x at the bottom of its recursion is 151 calls from main's 34, and
// its n (its entry value less one at each call) is 0.
TEST_F(EntryChain, AChainOfEntryValuesIsFollowedAsFarAsTheCallsGo) {
  LoadChain();
  RunToLevel6();
  EXPECT_EQ("(int ) 21 (0x15)", Show("x"));
  const std::string k = Command("K");
  for (const char* frame : {"Level6+24(x=21)", "Level5+A(x=21)", "Level3+A(x=21)", "Level1+A(x=21)"})
    EXPECT_NE(std::string::npos, k.find(frame)) << frame << "\n" << k;
  RunTo(Symbol("_Down") + 0x3E);
  EXPECT_EQ("(int ) 34 (0x22)", Show("x"));
  EXPECT_EQ("(int ) 0 (0x0)", Show("n"));
}

// The caller's registers at its call are known where a callee saved them
// (the walker takes them back from there) and in the registers a call
// keeps; any other register of the caller's frame holds what the callees
// left in it. An argument value that reads one has no value, whatever the
// register holds now (r10: the address Touch stored sink through).
TEST_F(EntryChain, AnArgumentFromARegisterTheCallGaveAwayHasNoValue) {
  const u8 kLit0 = 0x30, kLit21 = 0x45, kMul = 0x1E, kPlus = 0x22;
  const struct {
    const char* what;
    Expression argument;  // Level5's r6 in its call of Level6
    const char* shown;    // Level6's x
  } kCases[] = {
      {"r10, which Touch set", {0x7A, 0}, "(int ) ???"},
      {"r10, though the value does not depend on it", {0x7A, 0, kLit0, kMul, kLit21, kPlus}, "(int ) ???"},
      {"r29, which Level6 saved", {0x8D, 0, kLit0, kMul, kLit21, kPlus}, "(int ) 21 (0x15)"},
      {"r2, which the call keeps for Level5", {0x72, 0, kLit0, kMul, kLit21, kPlus}, "(int ) 21 (0x15)"},
      {"sp, the caller's own", {0x73, 0, kLit0, kMul, kLit21, kPlus}, "(int ) 21 (0x15)"},
      {"Level5's entry value", EntryValueOf(6), "(int ) 21 (0x15)"},
  };
  for (const auto& c : kCases) {
    ChainDescription d = entrychain::HandedOn();
    d.argument[5] = c.argument;
    LoadChain(&d);
    RunToLevel6();
    EXPECT_EQ(c.shown, Show("x")) << c.what;
  }
}

// x's location and every call's argument read the entry value 47 times (as
// many as a computed place holds): computed again at every level that is
// 47^6 computations for Level6's x, and one per frame when each frame's
// value is kept for the stop. The value stays 21 (x & x is x).
TEST_F(EntryChain, NestedEntryValuesAreComputedOncePerFrame) {
  ChainDescription d;
  for (int k = 0; k < entrychain::kLevels; ++k) {
    d.location[k] = entrychain::AsValue(EntryValues(47));
    d.argument[k] = EntryValues(47);
  }
  d.argument[0] = {0x45};  // DW_OP_lit21
  LoadChain(&d);
  RunToLevel6();
  EXPECT_EQ("(int ) 21 (0x15)", Show("x"));
  EXPECT_NE(std::string::npos, Command("K").find("Level1+A(x=21)"));
}

// Down's x at the bottom of its recursion is 151 callers away: with time
// passing for the busy core, the work polls the keyboard, and Esc ends it
// with no value. Nothing of the cut work is kept: asked again, the chain is
// followed to its end.
TEST_F(EntryChain, EscEndsTheEntryValuesOfTheCommand) {
  LoadChain();
  RunTo(Symbol("_Down") + 0x3E);
  driver.clockStepPerRead = 50;
  driver.TypeLine("? x");
  ASSERT_EQ(WaitBusy, driver.WaitState());
  driver.SendKey(27);
  for (int i = 0; i < 100000 && driver.WaitState() == WaitBusy; ++i) driver.SendKey(0);
  EXPECT_EQ("(int ) ???", RowsAfterEcho("? x"));
  driver.clockStepPerRead = 0;
  EXPECT_EQ("(int ) 34 (0x22)", Show("x"));
}

}  // namespace
