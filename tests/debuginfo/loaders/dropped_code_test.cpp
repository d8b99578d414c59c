// Code the linker dropped (-ffunction-sections with --gc-sections, as
// embedded programs are linked) keeps its debug information at address 0:
// unused()'s entry with its length (DWARF 4) or none (DWARF 2 and 3), its
// lines and its variables, and spare.c's unit with the length of its whole
// code (DWARF 4). None of it places anything: the start-up code at 0 stays
// the start-up code, first() at the program's lowest C code is first(), and
// the unit that holds it is its own.
#include <gtest/gtest.h>

#include <string>

#include "core/run/break_table.h"
#include "tests/support/folder_program.h"

namespace {

class DroppedCode : public runtest::FolderProgram, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    runtest::FolderProgram::SetUp();
    if (HasFatalFailure()) return;
    LoadFolderProgram("arguments", {"dropped.c", "spare.c"}, GetParam());
  }
  // K's one line (the innermost frame's).
  std::string InnermostFrame() {
    const std::string k = Command("K");
    const size_t last = k.find_last_of('\n', k.size() - 2);
    return k.substr(last == std::string::npos ? 0 : last + 1);
  }
};

TEST_P(DroppedCode, TheStartUpCodeHasNoFunctionOrLineOfTheDroppedCode) {
  for (u32 address : {0u, 0x64u}) {  // _start, then the reset code behind the vectors
    if (address != 0) Command("G " + Hex(address));
    ASSERT_EQ(address, ProgramCounter);
    const std::string frame = InnermostFrame();
    EXPECT_NE(std::string::npos, frame.find(address == 0 ? " start()" : " start+64()")) << frame;
    EXPECT_EQ(std::string::npos, frame.find("unused")) << frame;
    EXPECT_EQ(std::string::npos, frame.find(".C ")) << frame;  // no source line
  }
}

// GDB 13.1: "first (left=2, right=5)"; total (dropped.c's, at 0xFF8000) is
// 0 before the first call adds to it. spare.c's total went with its code.
TEST_P(DroppedCode, TheLowestFunctionKeepsItsScope) {
  const std::string stop = Command("G " + Hex(Symbol("_first")));
  ASSERT_EQ(Symbol("_first"), ProgramCounter);
  EXPECT_NE(std::string::npos, stop.find("\nfirst(left=2,right=5)\n")) << stop;
  EXPECT_NE(std::string::npos, InnermostFrame().find(" first(left=2,right=5)")) << InnermostFrame();
  EXPECT_EQ("(int ) 2 (0x2)", Show("left"));
  EXPECT_EQ("(int ) 5 (0x5)", Show("right"));
  EXPECT_EQ("(int *) *00FF8000", Show("&total"));
  EXPECT_EQ("(int ) 0 (0x0)", Show("total"));
  // unused()'s variables are nobody's here.
  for (const char* name : {"s", "i", "n"}) EXPECT_EQ(std::string::npos, Show(name).find("(int )")) << name;
}

// first() linked at address 0 (atzero.ld), where unused()'s debug
// information stays too: the symbol table names first there, so it is
// kept, and unused() is still dropped.
using DroppedCodeAtZero = runtest::FolderProgram;

TEST_F(DroppedCodeAtZero, AKeptFunctionAtZeroStaysBesideADroppedOne) {
  LoadFolderProgram("arguments", {"dropped.c", "spare.c"}, "dropped_v850_O2_atzero.elf");
  const std::string stop = Command("G 0");
  ASSERT_EQ(0u, ProgramCounter);
  EXPECT_NE(std::string::npos, stop.find("\nfirst(left=2,right=5)\n")) << stop;
  const std::string k = Command("K");
  EXPECT_NE(std::string::npos, k.find(" first(left=2,right=5)")) << k;
  EXPECT_EQ(std::string::npos, k.find("unused")) << k;
  EXPECT_EQ("(int ) 2 (0x2)", Show("left"));
}

// unused()'s line-table sequence stays at address 0 with no code (every row
// and its end at 0): it gives first() none of its lines, and a break point
// on one of them goes where GDB's does, to the next line with code (main's).
TEST_F(DroppedCodeAtZero, TheDroppedFunctionsRowsAtZeroAreNotFirsts) {
  LoadFolderProgram("arguments", {"dropped.c", "spare.c"}, "dropped_v850_O2_atzero.elf");
  Command("G 0");
  ASSERT_EQ(0u, ProgramCounter);
  const std::string k = Command("K");
  EXPECT_NE(std::string::npos, k.find("DROPPED.C   :  10 : 00000000 first(")) << k;
  Command("BP .dropped.c:18");
  Command("BP .dropped.c:10");
  ASSERT_EQ(2, BreakCount);
  EXPECT_EQ(Symbol("_main"), BreakTable[0].address);
  EXPECT_EQ(0u, BreakTable[1].address);
}

INSTANTIATE_TEST_SUITE_P(Dwarf, DroppedCode,
                         ::testing::Values("dropped_v850_O2_dwarf2.elf", "dropped_v850_O2_dwarf3.elf",
                                           "dropped_v850_O2_dwarf4.elf"));

}  // namespace
