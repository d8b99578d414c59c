// Steps by source line that return out of the frame they started in
// (tests/fixtures/returns): a recursive call that is a function's last
// statement, so that the return lands on the caller's line of the same
// number; a recursive in-order tree walk; a function that returns through
// libgcc's shared epilogue (and lwrb's ring buffer at -O3). A step stops in
// the caller, one frame out, never runs the program on to its end.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/program/load_driver.h"
#include "core/run/break_table.h"
#include "core/runtime/code_view_state.h"
#include "core/runtime/parse.h"
#include "core/runtime/startup_options.h"
#include "core/target/register_file.h"
#include "debuginfo/store/source_modules.h"
#include "tests/support/fixture_program.h"

namespace {

const std::string kFolder = std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/returns/";

// One stop of a step sequence: where, and whether its frame lies further
// out than the previous stop's (a higher stack pointer).
struct Stop {
  const char* function;
  u32 line;
  u32 pc;
  bool outer;
};
// From the `hit`-th stop of a break point on the line, the steps (T or P),
// each with its stop.
struct StepCase {
  const char* program;
  const char* breakLine;  // ".FILE:LINE"
  int hit;
  char step;
  std::vector<Stop> stops;
};

const StepCase kCases[] = {
    // walk(2) returns to walk(1) at the first address of line 7, walk(1) to
    // walk(0) there too, then walk(0) to main, after the call in the middle
    // of line 8, main's only line; main to the start-up code, which has no
    // lines.
    {"walk_v850e_O0.elf", ".walk.c:7", 1, 'T',
     {{"walk", 7, 0x146, true}, {"walk", 7, 0x146, true}, {"main", 8, 0x172, true}, {"start", 0, 0xd2, true}}},
    {"walk_v850e_O0.elf", ".walk.c:7", 1, 'P',
     {{"walk", 7, 0x146, true}, {"walk", 7, 0x146, true}, {"main", 8, 0x172, true}, {"start", 0, 0xd2, true}}},
    {"walk_v850_O0.elf", ".walk.c:7", 1, 'T',
     {{"walk", 7, 0x140, true}, {"walk", 7, 0x140, true}, {"main", 8, 0x16e, true}, {"start", 0, 0xc6, true}}},
    {"walk_v850_O0.elf", ".walk.c:7", 1, 'P',
     {{"walk", 7, 0x140, true}, {"walk", 7, 0x140, true}, {"main", 8, 0x16e, true}, {"start", 0, 0xc6, true}}},
    // The second stop at line 25 is in in_order(NULL) called for the first
    // leaf's right child: its return lands in the middle of the leaf's line
    // 24, whose next statement is its "}"; the leaf's return lands on the
    // root's line 23 (a call through a pointer: T goes into record).
    {"tree_v850e_O0.elf", ".tree.c:25", 2, 'T', {{"in_order", 25, 0x1d6, true}, {"in_order", 23, 0x19a, true}, {"record", 14, 0xfc, false}}},
    {"tree_v850e_O0.elf", ".tree.c:25", 2, 'P', {{"in_order", 25, 0x1d6, true}, {"in_order", 23, 0x19a, true}, {"in_order", 24, 0x1ae, false}}},
    {"tree_v850_O0.elf", ".tree.c:25", 2, 'T', {{"in_order", 25, 0x1d8, true}, {"in_order", 23, 0x19a, true}, {"record", 14, 0xf0, false}}},
    {"tree_v850_O0.elf", ".tree.c:25", 2, 'P', {{"in_order", 25, 0x1d8, true}, {"in_order", 23, 0x19a, true}, {"in_order", 24, 0x1ae, false}}},
    // The sixth is the second leaf's "}": it returns to the root's "}", the
    // root to main.
    {"tree_v850e_O0.elf", ".tree.c:25", 6, 'T', {{"in_order", 25, 0x1d6, true}, {"main", 30, 0x20e, true}}},
    {"tree_v850e_O0.elf", ".tree.c:25", 6, 'P', {{"in_order", 25, 0x1d6, true}, {"main", 30, 0x20e, true}}},
    {"tree_v850_O0.elf", ".tree.c:25", 6, 'T', {{"in_order", 25, 0x1d8, true}, {"main", 30, 0x216, true}}},
    {"tree_v850_O0.elf", ".tree.c:25", 6, 'P', {{"in_order", 25, 0x1d8, true}, {"main", 30, 0x216, true}}},
    // f returns to main in the middle of line 9, main's only line: the steps
    // stop after the call. For the V850, f returns by a jump to
    // __return_r29_r31, whose own return goes to main.
    {"ret_v850_O1.elf", ".ret.c:6", 1, 'P', {{"f", 7, 0x106, false}, {"main", 9, 0x118, true}}},
    {"ret_v850_Os.elf", ".ret.c:6", 1, 'P', {{"f", 7, 0x106, false}, {"main", 9, 0x118, true}}},
    {"ret_v850_O2.elf", ".ret.c:6", 1, 'P', {{"f", 7, 0x106, false}, {"main", 9, 0x118, true}}},
    {"ret_v850_O1.elf", ".ret.c:6", 1, 'T', {{"g", 2, 0xf0, false}, {"f", 7, 0x106, false}, {"main", 9, 0x118, true}}},
    {"ret_v850_Os.elf", ".ret.c:6", 1, 'T', {{"g", 2, 0xf0, false}, {"f", 7, 0x106, false}, {"main", 9, 0x118, true}}},
    {"ret_v850e_O1.elf", ".ret.c:6", 1, 'P', {{"f", 7, 0x10c, false}, {"main", 9, 0x11c, true}}},
    {"ret_v850e_Os.elf", ".ret.c:6", 1, 'P', {{"f", 7, 0x10c, false}, {"main", 9, 0x11c, true}}},
    {"ret_v850e_O2.elf", ".ret.c:6", 1, 'P', {{"f", 7, 0x10c, false}, {"main", 9, 0x11c, true}}},
    {"ret_v850e_O2.elf", ".ret.c:6", 1, 'T', {{"g", 2, 0xfc, false}, {"f", 7, 0x10c, false}, {"main", 9, 0x11c, true}}},
    // f returns through a routine it calls with CALLT: P runs over the call,
    // which comes back in main, not behind the CALLT.
    {"ret_callt_v850e_O1.elf", ".ret.c:7", 1, 'P', {{"main", 9, 0x11c, true}}},
    {"ret_callt_v850e_O1.elf", ".ret.c:7", 1, 'T', {{"main", 9, 0x11c, true}}},
    // lwrb's lwrb_write_ex inlined into lwrb_write at -O3 (V850): its last
    // lines, then lwrb_write's return through __return_r24_r31 into main's
    // next line (GDB's "next" stops at 233 and 235 too).
    {"ring_v850_O3.elf", ".lwrb.c:225", 1, 'P', {{"lwrb_write", 233, 0x452, false}, {"lwrb_write", 235, 0x45a, false}, {"main", 34, 0x2e4, true}}},
};

class ReturningSteps : public runtest::FixtureProgramCore {
 protected:
  void Load(const char* program) {
    ObjectKind = 1;  // "-XC"
    Command(std::string("L ") + program);
    ASSERT_EQ(0u, LoadResult) << program;
    std::string error;
    ASSERT_TRUE(image.LoadFile(kFolder + program, &error)) << error;
    ASSERT_EQ(2, SourceStepMode);
  }
  // The function whose code holds the address: the nearest C symbol at or
  // below it.
  std::string FunctionAt(u32 address) {
    std::string best;
    u32 bestAddress = 0;
    for (const auto& [name, value] : image.symbols)
      if (value <= address && value >= bestAddress && name.size() > 1 && name[0] == '_' && name[1] != '_') {
        best = name.substr(1);
        bestAddress = value;
      }
    return best;
  }
  // The line shown at a stop: that of the row at or below the PC.
  u32 ShownLine(u32 pc) {
    u32 line = 0;
    return AddressToNearestLine(pc, &line) != nullptr ? line : 0;
  }
  // From the case's break point, each step stops where the case says.
  void CheckCase(const StepCase& c) {
    ClearBreakTable();
    image = ElfImage();
    Load(c.program);
    if (LoadResult != 0 || SourceStepMode != 2) return;
    Command(std::string("BP ") + c.breakLine);
    ASSERT_GE(BreakCount, 1);  // a line inlined in several places has a break point in each copy
    for (int i = 0; i < c.hit; ++i) Command("G ,/W");
    bool atBreak = false;
    for (int i = 0; i < BreakCount; ++i) atBreak = atBreak || BreakTable[i].address == ProgramCounter;
    ASSERT_TRUE(atBreak) << std::hex << ProgramCounter;
    Command("BC *");
    u32 sp = RegisterFile.r[3];
    for (size_t i = 0; i < c.stops.size(); ++i) {
      const Stop& s = c.stops[i];
      Command(std::string(1, c.step));
      ASSERT_EQ(s.pc, ProgramCounter) << "stop " << i + 1;
      EXPECT_EQ(s.function, FunctionAt(ProgramCounter)) << "stop " << i + 1;
      EXPECT_EQ(s.line, ShownLine(ProgramCounter)) << "stop " << i + 1;
      if (s.outer)
        EXPECT_GT(RegisterFile.r[3], sp) << "stop " << i + 1;
      else
        EXPECT_LE(RegisterFile.r[3], sp) << "stop " << i + 1;
      sp = RegisterFile.r[3];
    }
  }
};

TEST_F(ReturningSteps, AStepOutOfAFrameStopsInItsCaller) {
  CopyFixtures(kFolder, {"walk.c", "tree.c", "ret.c"});
  for (const char* isa : {"v850", "v850e"}) {
    for (const std::string program : {"walk_%_O0", "tree_%_O0", "ret_%_O1", "ret_%_Os", "ret_%_O2"}) {
      const std::string name = program.substr(0, program.find('%')) + isa + program.substr(program.find('%') + 1) + ".elf";
      std::filesystem::copy_file(kFolder + name, directory_ + "/" + name);
    }
  }
  CopyFixtures(kFolder, {"ret_callt_v850e_O1.elf", "ring_v850_O3.elf", "ring_main.c"});
  std::filesystem::copy_file(kFolder + "../stream/lwrb.c", directory_ + "/lwrb.c");
  for (const StepCase& c : kCases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.breakLine + "@" + std::to_string(c.hit) + " " + c.step);
    CheckCase(c);
  }
}

}  // namespace
