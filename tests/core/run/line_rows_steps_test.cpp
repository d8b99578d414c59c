// Stops and steps by source line beside GDB 13.1 where the line table's
// rows decide them (tests/fixtures/lines, stream, inlined, v850, dwarf): P
// through an inlined body that strict DWARF 2 gives its first piece alone, P
// onto the first address of an inlined body and onto a piece that starts
// between rows (the call line shows there), P
// at a piece that starts inside a line's entry, inside a body whose loop
// jumps between its pieces and from a body without a call line, into the
// middle of nested bodies without call lines, T into a
// function on the line it steps from, and functions whose line-table
// sequences lie in the reverse of their address order. K's innermost
// frame, the code area's PC line and the stop agree.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "core/codeview/source_view.h"
#include "core/run/break_table.h"
#include "core/target/register_file.h"
#include "debuginfo/store/source_modules.h"
#include "tests/support/folder_program.h"

namespace {

class LineRowsSteps : public runtest::FolderProgram {
 protected:
  // K's innermost frame: "FILE : LINE : ADDRESS name(...)" as K shows it.
  std::string InnermostFrame() {
    const std::string k = Command("K");
    const size_t last = k.find_last_of('\n', k.size() - 2);
    return k.substr(last == std::string::npos ? 0 : last + 1);
  }
  // The file and line K's innermost frame shows: "FILE:LINE".
  std::string FrameLine() {
    const std::string frame = InnermostFrame();
    const size_t colon = frame.find(':');
    if (colon == std::string::npos) return "none";
    std::string file = frame.substr(0, colon);
    file.erase(0, file.find_first_not_of(' '));
    file.erase(file.find_last_not_of(' ') + 1);
    return file + ":" + std::to_string(std::stoul(frame.substr(colon + 1)));
  }
  // The line of the row that covers the address (UX, the stop's row).
  static std::string RowLine(u32 address) {
    u32 line = 0;
    const char* file = AddressToNearestLine(address, &line);
    return file == nullptr ? "none" : std::string(file) + ":" + std::to_string(line);
  }
  void StopOnLine(const std::string& place) {
    Command("BP ." + place);
    Command("G ,/W");
    Command("BC *");
  }
};

// heatshrink's find_longest_match inlined into heatshrink_encoder_poll: with
// -gstrict-dwarf its body has its first piece alone, and a block nested in
// it holds 0x1110-0x1120, where line 487 has a statement row. GDB's "next"
// from line 485 stops there, then at line 466, with or without strict
// DWARF.
TEST_F(LineRowsSteps, PStopsAtAStatementRowOfAnInlinedBodysOtherPieces) {
  for (const char* program : {"stream_v850_O2_strict.elf", "stream_v850_O2.elf"}) {
    SCOPED_TRACE(program);
    ResetDebugInfoStore();
    LoadFolderProgram("stream", {}, program);
    StopOnLine("heatshrink_encoder.c:485");
    ASSERT_EQ(0x1182u, ProgramCounter);
    const struct {
      u32 pc;
      const char* line;
    } steps[] = {{0x1114, "HEATSHRINK_ENCODER.C:487"}, {0x1120, "HEATSHRINK_ENCODER.C:466"}};
    for (const auto& s : steps) {
      Command("P");
      EXPECT_EQ(s.pc, ProgramCounter);
      EXPECT_EQ(s.line, FrameLine());
    }
  }
}

// net-route.c at -O2: find_route inlined into serve, its body's first
// instruction (0x100) a row of its loop line 15 that is no statement. GDB's
// "next" from line 24 stops there and shows the call, line 25; the next one
// stops at line 26. The row there stays line 15 (UX), and T shows rows.
TEST_F(LineRowsSteps, POntoAnInlinedBodysFirstAddressShowsTheCallLine) {
  LoadFolderProgram("lines", {"net-route.c"}, "route_v850e_O2.elf");
  StopOnLine("net-route.c:24");
  ASSERT_EQ(Symbol("_serve"), ProgramCounter);
  Command("P");
  ASSERT_EQ(0x100u, ProgramCounter);
  EXPECT_EQ("NET-ROUTE.C:25", FrameLine());
  u32 line = 0;
  ASSERT_NE(nullptr, AddressToPcLine(ProgramCounter, &line));
  EXPECT_EQ(25u, line);
  EXPECT_EQ(25u, SourceViewPcLine);
  EXPECT_EQ("NET-ROUTE.C:15", RowLine(0x100));
  Command("P");
  EXPECT_EQ(0x114u, ProgramCounter);
  EXPECT_EQ("NET-ROUTE.C:26", FrameLine());
  // A run to the same address shows its row again.
  Command("L route_v850e_O2.elf");
  Command("G 0x100");
  ASSERT_EQ(0x100u, ProgramCounter);
  EXPECT_EQ("NET-ROUTE.C:15", FrameLine());
}

// jsmn's jsmn_parse_string inlined into jsmn_parse (walk, -O2): its body
// leaves out the two bytes at 0x658, where line 126 has a statement row,
// and enters again at 0x65A, whose row of line 126 (no statement) the store
// keeps in that line's entry. GDB's "next" from 0x658 stops at 0x65A and
// shows the body's call, line 362; the next one stops at line 367.
TEST_F(LineRowsSteps, PStopsWhereTheCodeEntersAnInlinedBodysPieceBetweenRows) {
  LoadFolderProgram("arguments", {"walk_main.c"}, "walk_v850_O2.elf");
  Command("BP 0x658");
  Command("G ,/W");
  Command("BC *");
  ASSERT_EQ(0x658u, ProgramCounter);
  EXPECT_EQ("JSMN.H:126", FrameLine());
  Command("P");
  EXPECT_EQ(0x65Au, ProgramCounter);
  EXPECT_EQ("JSMN.H:362", FrameLine());
  EXPECT_EQ("JSMN.H:126", RowLine(0x65A));
  Command("P");
  EXPECT_EQ(0x666u, ProgramCounter);
  EXPECT_EQ("JSMN.H:367", FrameLine());
  // T steps through the piece's entry to the body's next statement row.
  Command("G 0x658");
  Command("T");
  EXPECT_EQ(0x65Eu, ProgramCounter);
  EXPECT_EQ("JSMN.H:127", FrameLine());
}

// T into a function whose first statement row has the line it steps from
// (chain.c: step3 and step2 on line 12; mathmix.c: Fib calling itself on
// its one line 74) stops at the callee's entry, a new frame, as GDB's step
// stops in the callee.
TEST_F(LineRowsSteps, TIntoAFunctionOnTheSameLineStopsInIt) {
  const struct {
    const char* folder;
    const char* program;
    const char* from;
    const char* to;
  } cases[] = {{"lines", "chain_v850e_O2.elf", "_step3", "_step2"}, {"v850", "mathmix_v850e_O2.elf", "_Fib", "_Fib"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    ResetDebugInfoStore();
    LoadFolderProgram(c.folder, {}, c.program);
    Command("BP " + Hex(Symbol(c.from)));
    Command("G ,/W");
    Command("BC *");
    ASSERT_EQ(Symbol(c.from), ProgramCounter);
    const u32 sp = RegisterFile.r[3];
    Command("T");
    EXPECT_EQ(Symbol(c.to), ProgramCounter);
    EXPECT_LT(RegisterFile.r[3], sp);
  }
}

// enclosing.c at -Os: getbits inlined into decode in pieces. At 0x182 (line
// 34, outside the body) the next piece starts at 0x186 with a row of line 34
// that is no statement, which shares its line's entry with 0x182's row.
// GDB's "next" stops there (a piece of the body entered) and shows the call,
// line 45; the next one passes the piece at 0x18e (the same call line) and
// stops at line 46.
TEST_F(LineRowsSteps, PStopsWhereAPieceOfAnInlinedBodyStartsInsideALinesEntry) {
  LoadFolderProgram("inlined", {"enclosing.c"}, "enclosing_v850e_Os.elf");
  Command("BP " + Hex(0x182));
  Command("G ,/W");
  Command("BC *");
  ASSERT_EQ(0x182u, ProgramCounter);
  const struct {
    u32 pc;
    const char* line;
  } steps[] = {{0x186, "ENCLOSING.C:45"}, {0x19a, "ENCLOSING.C:46"}, {0x16a, "ENCLOSING.C:43"}};
  for (const auto& s : steps) {
    Command("P");
    EXPECT_EQ(s.pc, ProgramCounter);
    EXPECT_EQ(s.line, FrameLine());
  }
}

// nested.c at -Os: sum_to inlined into main in pieces, its loop jumping
// from the piece at 0x11a-0x136 to the one at 0x146. A P from line 21
// inside the body does not take that jump for an entry into the body (the
// call line 27): it stops at the next statement row of another line, 0x166
// (line 15), where GDB's "next" from 0x146 stops too.
TEST_F(LineRowsSteps, PInsideAnInlinedBodyPassesTheJumpToItsOtherPiece) {
  LoadFolderProgram("inlined", {"nested.c"}, "nested_v850e_Os.elf");
  Command("BP " + Hex(0x124) + ",2");  // sum_to(1): its loop runs once
  Command("G ,/W");
  Command("BC *");
  ASSERT_EQ(0x124u, ProgramCounter);
  Command("P");
  EXPECT_EQ(0x166u, ProgramCounter);
  EXPECT_EQ("NESTED.C:15", FrameLine());
}

// probe.c at -O2 for the V850: Accumulate inlined into main at 0x118-0x11e
// with no call line (plain DWARF 2 of this GCC names none), so the stop at
// its first address shows its own line 58. A P from there goes on inside the
// body, to line 61, as GDB's "next" does, rather than over it.
TEST_F(LineRowsSteps, PFromAnInlinedBodyWithoutCallLineStaysInIt) {
  LoadFolderProgram("dwarf", {"probe.c"}, "probe_v850_O2.elf");
  Command("BP " + Hex(0x118));
  Command("G ,/W");
  Command("BC *");
  ASSERT_EQ(0x118u, ProgramCounter);
  EXPECT_EQ("PROBE.C:58", FrameLine());
  Command("P");
  EXPECT_EQ(0x11cu, ProgramCounter);
  EXPECT_EQ("PROBE.C:61", FrameLine());
}

// mathmix.c at -O2 (plain DWARF 2, no call lines): GCC inlines Ackermann
// into itself level by level, bodies nested in bodies, none with a call
// line. From line 78 at the function's own level the code jumps into the
// middle of three nested bodies at once (0x6e2 to 0x510 for the V850): they
// stand for no call, so P stops at their statement rows of other lines as
// at any of the function's, where GDB's "next" stops.
TEST_F(LineRowsSteps, PStopsInsideNestedBodiesWithoutCallLines) {
  const struct {
    const char* program;
    u32 start;
    u32 stops[12];
  } cases[] = {
      {"mathmix_v850_O2.elf", 0x48e, {0x4cc, 0x4f0, 0x4f2, 0x73c, 0x740, 0x6de, 0x512, 0x5e4, 0x6be, 0x6c0, 0x6c2, 0x6ca}},
      {"mathmix_v850e_O2.elf", 0x476, {0x4b4, 0x4d8, 0x4da, 0x724, 0x728, 0x6c6, 0x4fa, 0x5cc, 0x6a6, 0x6a8, 0x6aa, 0x6b2}},
  };
  const char* lines[12] = {"MATHMIX.C:78", "MATHMIX.C:79", "MATHMIX.C:78", "MATHMIX.C:79",
                           "MATHMIX.C:77", "MATHMIX.C:78", "MATHMIX.C:77", "MATHMIX.C:78",
                           "MATHMIX.C:79", "MATHMIX.C:77", "MATHMIX.C:78", "MATHMIX.C:79"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    ResetDebugInfoStore();
    LoadFolderProgram("v850", {}, c.program);
    Command("BP " + Hex(c.start));
    Command("G ,/W");
    Command("BC *");
    ASSERT_EQ(c.start, ProgramCounter);
    for (int i = 0; i < 12; ++i) {
      Command("P");
      EXPECT_EQ(c.stops[i], ProgramCounter) << "step " << i + 1;
      EXPECT_EQ(lines[i], FrameLine()) << "step " << i + 1;
    }
  }
}

// chain.c: step2 and step3 share line 12, and chain.ld places step3 below
// step2, its sequence after step2's in the table. GDB: a stop in step3 is
// on line 12; "break chain.c:12" stops in step3 first (its other location
// is step2's).
TEST_F(LineRowsSteps, ASequenceBelowTheOneBeforeKeepsItsFirstRow) {
  for (const char* program : {"chain_v850e_O0.elf", "chain_v850e_O2.elf"}) {
    SCOPED_TRACE(program);
    ResetDebugInfoStore();
    LoadFolderProgram("lines", {}, program);
    const u32 step3 = Symbol("_step3"), step2 = Symbol("_step2");
    ASSERT_LT(step3, step2);
    EXPECT_EQ("CHAIN.C:12", RowLine(step3));
    StopOnLine("chain.c:12");
    EXPECT_GE(ProgramCounter, step3);
    EXPECT_LT(ProgramCounter, step2);
    EXPECT_EQ("CHAIN.C:12", FrameLine());
  }
}

// A file name holds '-' and every other character up to the last ':'
// before the line: BP and G take net-route.c's lines.
TEST_F(LineRowsSteps, AFileNameWithADashNamesItsLines) {
  LoadFolderProgram("lines", {"net-route.c"}, "route_v850e_O2.elf");
  Command("BP .net-route.c:24");
  ASSERT_EQ(1, BreakCount);
  EXPECT_EQ(Symbol("_serve"), BreakTable[0].address);
  Command("BC *");
  Command("G .net-route.c:26");
  EXPECT_EQ(0x114u, ProgramCounter);
  EXPECT_EQ("NET-ROUTE.C:26", FrameLine());
}

// A loop's line whose first row is no statement and whose rows carry a
// block discriminator keeps its statement row: drift.c's line 17 at -O1
// has rows at 0x124 (none) and 0x12C (a statement, the same line), and its
// break point is at 0x12C in fill. GDB 13.1 leaves the statement row out
// with the repeated rows of a line that had a discriminator, and puts
// `break drift.c:17` in load, another function.
TEST_F(LineRowsSteps, ALoopLinesStatementRowStaysBesideItsDiscriminators) {
  LoadFolderProgram("optframes", {"drift.c"}, "drift_v850_O1.elf");
  Command("BP .drift.c:17");
  ASSERT_EQ(1, BreakCount);
  EXPECT_EQ(0x12Cu, BreakTable[0].address);
  EXPECT_GT(Symbol("_load"), BreakTable[0].address);
  EXPECT_LT(Symbol("_fill"), BreakTable[0].address);
}

// loops.c at -O0 (strict DWARF 2, no discriminators): line 14 is an inner
// loop whose body row comes first and whose condition is a later row of
// the same line; the outer loop's condition (line 13) jumps straight to
// it. GDB's step and next stop at that row on arriving from line 13, go on
// where the body jumps back to the line's first row, and stop there on
// the second pass too, where the body never runs. The code area and K show
// line 14 at the stop. A break point on the line stays on its first row
// and stops once per pass of the body.
TEST_F(LineRowsSteps, StepsStopAtALoopLinesConditionRowFromAnotherLine) {
  const struct {
    const char* program;
    u32 body;  // the line's first row
    u32 stops[10];
  } builds[] = {
      {"loops_v850_O0.elf", 0xFC, {0xFA, 0x106, 0x11E, 0x13C, 0x150, 0x106, 0x11E, 0x13C, 0x150, 0x158}},
      {"loops_v850e_O0.elf", 0x108, {0x106, 0x112, 0x128, 0x142, 0x156, 0x112, 0x128, 0x142, 0x156, 0x15E}},
  };
  const char* lines[] = {"13", "14", "15", "16", "13", "14", "15", "16", "13", "18"};
  for (const auto& build : builds) {
    SCOPED_TRACE(build.program);
    ResetDebugInfoStore();
    if (&build == builds) {
      LoadFolderProgram("lines", {"loops.c"}, build.program);
    } else {
      LoadFolderProgram("lines", {}, build.program);
    }
    for (const char* command : {"P", "T"}) {
      SCOPED_TRACE(command);
      Command("L " + std::string(build.program));
      StopOnLine("loops.c:12");
      for (size_t i = 0; i < std::size(build.stops); ++i) {
        Command(command);
        EXPECT_EQ(build.stops[i], ProgramCounter) << i;
        EXPECT_EQ(std::string("LOOPS.C:") + lines[i], FrameLine()) << i;
        if (ProgramCounter == build.stops[1]) {
          EXPECT_EQ(14u, SourceViewPcLine) << i;
        }
      }
    }
    Command("L " + std::string(build.program));
    Command("BP .loops.c:14");
    ASSERT_EQ(1, BreakCount);
    EXPECT_EQ(build.body, BreakTable[0].address);
    for (int pass = 0; pass < 2; ++pass) {
      Command("G ,/W");
      EXPECT_EQ(build.body, ProgramCounter) << pass;
    }
    Command("G ,/W");
    EXPECT_NE(build.body, ProgramCounter);
    Command("BC *");
  }
}

// A step goes on from the line of the row it starts in and stops at a
// statement row of another line, as GDB's next does: from 0x10C, inside
// the body row of loops.c's line 14 (V850E), P passes the line's condition
// row and the body's second pass and stops at line 15. T into a call
// stops at the callee's first statement row whatever its line: chain.c's
// step3 and step2 share line 12, and T from step3's later row of it (0x180)
// stops at step2's first address (GDB's step, after the prologue, at
// 0x1B8).
TEST_F(LineRowsSteps, AStepGoesOnFromItsRowsLineAndStopsInTheCallee) {
  LoadFolderProgram("lines", {"loops.c"}, "loops_v850e_O0.elf");
  Command("G 0x10C");
  ASSERT_EQ(0x10Cu, ProgramCounter);
  Command("P");
  EXPECT_EQ(0x128u, ProgramCounter);
  EXPECT_EQ("LOOPS.C:15", FrameLine());
  ResetDebugInfoStore();
  LoadFolderProgram("lines", {"chain.c"}, "chain_v850e_O0.elf");
  Command("G 0x180");
  ASSERT_EQ(0x180u, ProgramCounter);
  Command("T");
  EXPECT_EQ(Symbol("_step2"), ProgramCounter);
  EXPECT_EQ("CHAIN.C:12", FrameLine());
}

// P from the middle of a line (where a G to an address or a return left the
// PC) still steps over the calls it meets: main of variadic.c at -O0 is one
// line of three calls, and P from 0x24C, behind main's prologue, never
// stops inside scan, weigh or count (it used to stop at scan's line 6).
TEST_F(LineRowsSteps, PFromTheMiddleOfALineStepsOverItsCalls) {
  LoadFolderProgram("arguments", {"variadic.c"}, "variadic_v850_O0.elf");
  RunToFunction("main", 0x24C - Symbol("_main"));
  ASSERT_EQ(0x24Cu, ProgramCounter) << InnermostFrame();
  Command("P");
  EXPECT_TRUE(ProgramCounter < Symbol("_scan") || ProgramCounter >= Symbol("_main"))
      << std::hex << ProgramCounter << " " << InnermostFrame();
}

// units.c's memcpy at -O0 for the V850E: line 19's body ends in "ld.bu
// 0[r11], r11" (0x820), whose first halfword has JARL's opcode bits (the
// V850E's loads of that form carry a 1 in the second halfword's low bit,
// JARL's displacement a 0), and the line's later statement rows stand at
// 0x824 too. T and P from 0x808 take the load for no call and go on to the
// loop's condition, line 18 at 0x828, as GDB's step and next do.
TEST_F(LineRowsSteps, AV850ELoadWithJarlsOpcodeBitsIsNoCall) {
  LoadFolderProgram("debuginfo", {"units.c", "types.c", "scopes.c"}, "dbg_v850e_O0.elf");
  for (const char* step : {"T", "P"}) {
    SCOPED_TRACE(step);
    Command("BP 0x808");
    Command("G ,/W");
    Command("BC *");
    ASSERT_EQ(0x808u, ProgramCounter);
    Command(step);
    EXPECT_EQ(0x828u, ProgramCounter);
    EXPECT_EQ("UNITS.C:18", FrameLine());
  }
}

// A step ends one frame out at most. chain.c at -O2 for the V850E: step3
// stands after its call of step2 returned (0x118, inside line 12's row)
// and returns into step4 at 0x108, a row of line 17 that is no statement,
// behind which step4 can run no statement row before it returns (its
// statement rows all lie before the call). T and P from 0x118 stop there,
// in step4; they used to follow step4 out to main.
TEST_F(LineRowsSteps, AStepEndsOneFrameOutWhereTheCallerReturnsInTurn) {
  LoadFolderProgram("lines", {"chain.c"}, "chain_v850e_O2.elf");
  for (const char* step : {"T", "P"}) {
    SCOPED_TRACE(step);
    Command("L chain_v850e_O2.elf");
    Command("BP 0x118");
    Command("G ,/W");
    Command("BC *");
    ASSERT_EQ(0x118u, ProgramCounter);
    Command(step);
    EXPECT_EQ(0x108u, ProgramCounter) << InnermostFrame();
    EXPECT_EQ("CHAIN.C:17", FrameLine());
  }
}

}  // namespace
