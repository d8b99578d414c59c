// Frames of programs built as users build them (-O2 and -Os, V850 and
// V850E; tests/fixtures/optframes: Brad Conte's published AES and SHA-256,
// a small program with a local array passed to a callee, a function in
// two pieces, a frame that grows by a variable amount and a jump table, and
// one whose functions keep values for their callers in r2, one whose
// functions return a structure, take a parameter without a name or get an
// argument in r9 and on the stack (at -O0 too), and at -O1 and -O3 loops
// that walk a local array with a register copied from sp), at every
// instruction of each function the program calls (for the loops at every
// run of it): the walker's frame
// beside what the run itself says it is (the stack pointer and return
// address the function was entered with) and beside GDB's answers, all in
// the fixture's table (gdb_frames.sh wrote it from GDB's run).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/program/load_driver.h"
#include "core/runtime/startup_options.h"
#include "core/stack/frame_walker.h"
#include "core/target/cpu_features.h"
#include "core/target/register_file.h"
#include "debuginfo/values/value_access.h"
#include "tests/support/fixture_program.h"

namespace {

const std::string kFolder = std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/optframes/";

// One row of a table: the function, the instruction, the frame the run
// entered the function with, and GDB's frame there.
struct FrameRow {
  std::string function;
  u32 pc, entrySp, returnAddress, gdbFrameAt, gdbSavedPc;
};

// A number of the table; GDB's "-" (no answer) and "crash" (it failed an
// internal check there) match no frame.
u32 HexField(const std::string& text) {
  if (text.empty() || text.find_first_not_of("0123456789abcdef") != std::string::npos) return 0xFFFFFFFFu;
  return static_cast<u32>(std::stoul(text, nullptr, 16));
}

std::vector<FrameRow> ReadFrameTable(const std::string& program) {
  std::vector<FrameRow> rows;
  std::ifstream in(kFolder + program.substr(0, program.find('.')) + ".frames.tsv");
  std::string line;
  std::getline(in, line);  // the header
  while (std::getline(in, line)) {
    std::stringstream fields(line);
    std::string name, function, pc, sp, ra, at, saved;
    std::getline(fields, name, '\t');
    std::getline(fields, function, '\t');
    std::getline(fields, pc, '\t');
    std::getline(fields, sp, '\t');
    std::getline(fields, ra, '\t');
    std::getline(fields, at, '\t');
    std::getline(fields, saved, '\t');
    rows.push_back({function, HexField(pc), HexField(sp), HexField(ra), HexField(at), HexField(saved)});
  }
  return rows;
}

// A build's test name: its file's without the extension.
std::string BuildName(const ::testing::TestParamInfo<const char*>& info) {
  const std::string name = info.param;
  return name.substr(0, name.find('.'));
}

class OptimisedFrames : public runtest::FixtureProgramCore, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    runtest::FixtureProgramCore::SetUp();
    if (HasFatalFailure()) return;
    ObjectKind = 1;  // "-XC"
    if (std::string(GetParam()).find("v850e") != std::string::npos) CpuFeatureFlags = 0xC0;
    CopyFixtures(kFolder, {GetParam()});
    Command(std::string("L ") + GetParam());
    ASSERT_EQ(0u, LoadResult);
    std::string error;
    ASSERT_TRUE(image.LoadFile(kFolder + GetParam(), &error)) << error;
    entryPc = ProgramCounter;
    entryRegisters = RegisterFile;
  }
  void TearDown() override {
    CpuFeatureFlags = kCpuFeaturesOfBuild;
    runtest::FixtureProgramCore::TearDown();
  }
  // From the program's entry to the address's first run.
  void RestartTo(u32 address) {
    ProgramCounter = entryPc;
    RegisterFile = entryRegisters;
    Command("G " + Hex(address));
  }
  // The functions of K's lines, outermost first.
  std::vector<std::string> BacktraceFunctions() {
    std::vector<std::string> names;
    std::stringstream lines(Command("K"));
    std::string line;
    while (std::getline(lines, line)) {
      const size_t colon = line.rfind(" : ");
      if (line.empty() || colon == std::string::npos) continue;
      const size_t begin = colon + 12;  // " : " and "%08X "
      names.push_back(line.substr(begin, line.find_first_of("+(", begin) - begin));
    }
    return names;
  }

  u32 entryPc = 0;
  RegisterFileRecord entryRegisters{};
};

// Each function's first call, instruction by instruction in the order they
// first ran (or, in the loops' tables, ran): the caller's stack pointer (the frame base of the function's
// variables) and the return address are what the run entered the function
// with, and K names the function with main outermost. GDB's answers are
// counted where they differ (its own unwinding goes wrong in epilogues and,
// on the V850E, in every function PREPARE builds).
TEST_P(OptimisedFrames, EveryInstructionOfEveryCalledFunction) {
  const std::vector<FrameRow> rows = ReadFrameTable(GetParam());
  ASSERT_GT(rows.size(), 50u);
  std::map<std::string, int> gdbWrong;
  std::string function;
  int checked = 0;
  for (const FrameRow& row : rows) {
    if (row.function != function) {
      function = row.function;
      RestartTo(row.pc);
    } else {
      Command("G " + Hex(row.pc));
    }
    ASSERT_EQ(row.pc, ProgramCounter) << function;
    BeginWalk();
    ASSERT_NE(0, WalkFrame(2)) << function << " at " << Hex(row.pc);
    EXPECT_EQ(row.entrySp, FrameContext.frameBase) << function << " at " << Hex(row.pc);
    EXPECT_EQ(row.returnAddress, WalkPC) << function << " at " << Hex(row.pc);
    const std::vector<std::string> names = BacktraceFunctions();
    ASSERT_FALSE(names.empty()) << function;
    // GCC's copy of a function ("pick.constprop.0") has its function's name.
    EXPECT_EQ(function.substr(0, function.find('.')), names.back()) << Hex(row.pc);
    if (function != "main") {
      EXPECT_EQ("main", names.front()) << function << " at " << Hex(row.pc) << "\n" << Command("K");
    }
    if (row.gdbFrameAt != row.entrySp || row.gdbSavedPc != row.returnAddress) ++gdbWrong[function];
    ++checked;
  }
  std::string wrong;
  for (const auto& [name, count] : gdbWrong) wrong += " " + name + ":" + std::to_string(count);
  std::printf("  %s: %d instructions, GDB's frame differs at%s\n", GetParam(), checked,
              wrong.empty() ? " none" : wrong.c_str());
}

INSTANTIATE_TEST_SUITE_P(Builds, OptimisedFrames,
                         ::testing::Values("optframes_v850_O2.elf", "optframes_v850_Os.elf", "optframes_v850e_O2.elf",
                                           "optframes_v850e_Os.elf", "crypto_v850_O2.elf", "crypto_v850e_O2.elf",
                                           "crypto_v850e_Os.elf", "crypto_v850_Os.elf", "keeps_v850_Os.elf",
                                           "keeps_v850e_Os.elf", "drift_v850_O1.elf", "drift_v850_O3.elf",
                                           "drift_v850e_O1.elf", "drift_v850e_O3.elf", "placed_v850_O2.elf",
                                           "placed_v850e_Os.elf", "placed_v850e_O0.elf"),
                         BuildName);

using SmallProgramFrames = OptimisedFrames;

// The marked line of setup, the third time: the local array whose address
// went to memcpy lies at sp and reads as GDB reads it ({16777216, 33554432,
// ...}); K names setup's caller.
TEST_P(SmallProgramFrames, ALocalArrayPassedToACalleeReadsAtSp) {
  CopyFixtures(kFolder, {"optframes.c"});
  DisplayRadix = 10;
  const u32 line = runtest::LineHolding(kFolder + "optframes.c", "/* stop here */");
  ASSERT_NE(0u, line);
  Command("BP .optframes.c:" + std::to_string(line) + ",3");
  Command("G ,/W");
  Command("BC*");
  EXPECT_EQ("(uint [8]) " + std::string("@00") + Hex(RegisterFile.r[3]).substr(2) +
                " {16777216,33554432,67108864,134217728,268435456,536870912,1073741824,2147483648}",
            Command("? rcon"));
  EXPECT_NE(std::string::npos, Command("? &rcon").find("*00" + Hex(RegisterFile.r[3]).substr(2))) << Command("? &rcon");
  EXPECT_EQ((std::vector<std::string>{"main", "setup"}), BacktraceFunctions()) << Command("K");
}

// A function in two pieces (its cold part apart, GCC's "Work.cold"): at its
// first instruction its parameters read the call's values and K lists them
// as GDB does ("Work (n=10, m=3)"); in the cold part its frame is still
// Work's, with main its caller.
TEST_P(SmallProgramFrames, AFunctionInPiecesHasItsParameters) {
  DisplayRadix = 10;
  const u32 work = Symbol("_Work");
  RestartTo(work);
  ASSERT_EQ(work, ProgramCounter);
  EXPECT_EQ("(int ) 10 (0xa)", Command("? n"));
  EXPECT_EQ("(int ) 3 (0x3)", Command("? m"));
  const std::string k = Command("K");
  EXPECT_NE(std::string::npos, k.find(" Work(n=10,m=3)")) << k;
  u32 cold = 0;
  if (!image.FindSymbol("_Work.cold", &cold)) GTEST_SKIP() << "-Os keeps Work in one piece";
  Command("G " + Hex(cold));
  ASSERT_EQ(cold, ProgramCounter);
  EXPECT_EQ((std::vector<std::string>{"main", "Work"}), BacktraceFunctions()) << Command("K");
  EXPECT_EQ("(int ) 10 (0xa)", Command("? n"));
}

using LoopFrames = OptimisedFrames;

// drift.c's loops on their fifth pass: the pointer that walks the local
// array started as a copy of sp and has moved 16 bytes, while the frame
// stays where the prologue put it: the array reads what the loop before
// wrote, the parameters what main passed (seed from its entry value), and
// K names main. At -O3 GCC unrolls fill's loops and keeps no array.
TEST_P(LoopFrames, APointerCopiedFromSpLeavesTheFrameWhereThePrologueSetIt) {
  DisplayRadix = 10;
  CopyFixtures(kFolder, {"drift.c"});
  const struct {
    const char* marker;
    const char* function;
    const char* elements;  // the array's, from the first
    const char* parameter;
    const char* value;
    bool atO3;
  } kLoops[] = {
      {"/* stop here */", "fill", "{5,8,11,14,17,20,23,26}", "seed", "(uint ) 5 (0x5)", false},
      {"/* sum's loop */", "sum", "{7,8,9,10,11,12,13,14,15,16,", "n", "(int ) 10 (0xa)", true},
  };
  const bool o3 = std::string(GetParam()).find("_O3") != std::string::npos;
  for (const auto& loop : kLoops) {
    if (o3 && !loop.atO3) continue;
    SCOPED_TRACE(loop.function);
    ProgramCounter = entryPc;
    RegisterFile = entryRegisters;
    const u32 line = runtest::LineHolding(kFolder + "drift.c", loop.marker);
    ASSERT_NE(0u, line);
    Command("BP .drift.c:" + std::to_string(line) + ",5");
    Command("G ,/W");
    Command("BC*");
    EXPECT_NE(std::string::npos, Show("buf").find(loop.elements)) << Show("buf");
    EXPECT_EQ(loop.value, Show(loop.parameter));
    EXPECT_EQ((std::vector<std::string>{"main", loop.function}), BacktraceFunctions()) << Command("K");
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, LoopFrames,
                         ::testing::Values("drift_v850_O1.elf", "drift_v850_O3.elf", "drift_v850e_O1.elf",
                                           "drift_v850e_O3.elf"),
                         BuildName);

INSTANTIATE_TEST_SUITE_P(Builds, SmallProgramFrames,
                         ::testing::Values("optframes_v850_O2.elf", "optframes_v850_Os.elf", "optframes_v850e_O2.elf",
                                           "optframes_v850e_Os.elf"),
                         BuildName);

}  // namespace

namespace {

using FrameBasedArrays = OptimisedFrames;

// aes_encrypt (-O2, V850E) keeps BYTE state[4][4] at DW_OP_fbreg -48: the
// stack pointer at its entry less 48, where its body addresses it (sp once
// PREPARE has pushed 32 bytes and "add -16, sp" made the rest), at every
// instruction of its first call where its own state is in scope; its
// inlined ShiftRows' state parameter (r3) points there too. GCC's
// DW_AT_frame_base (sp + 16 in the body) leaves PREPARE's 32 bytes out, as
// its call-frame information does: GDB reads state 32 bytes lower, among
// the words its callees pushed.
TEST_P(FrameBasedArrays, AnArrayAtTheFrameBaseIsWhereTheBodyKeepsIt) {
  CopyFixtures(kFolder, {"aes.c", "aes.h", "crypto_main.c"});
  int placed = 0;
  bool first = true;
  for (const FrameRow& row : ReadFrameTable(GetParam())) {
    if (row.function != "aes_encrypt") continue;
    if (first) {
      RestartTo(row.pc);
      first = false;
    } else if (ProgramCounter != row.pc) {
      Command("G " + Hex(row.pc));
    }
    ASSERT_EQ(row.pc, ProgramCounter);
    const std::string where = "*00" + Hex(row.entrySp - 48).substr(2);
    const std::string address = Show("&state");
    if (address.find('*') == std::string::npos) continue;  // a register parameter of an inlined body
    EXPECT_NE(std::string::npos, address.find(where)) << Hex(row.pc) << ": " << address;
    ++placed;
  }
  EXPECT_GT(placed, 30);
  // The second round's ShiftRows, inlined: its parameter is sp.
  RestartTo(Symbol("_aes_encrypt") + 0x13E);
  EXPECT_EQ("(uchar []) *00" + Hex(RegisterFile.r[3]).substr(2), Show("state"));
  EXPECT_NE(std::string::npos, Command("K").find(" aes_encrypt+13E(")) << Command("K");
}

INSTANTIATE_TEST_SUITE_P(Builds, FrameBasedArrays, ::testing::Values("crypto_v850e_O2.elf"), BuildName);

using KeptRegisterFrames = OptimisedFrames;

// keeps.c at -Os: Gather(1) keeps its e (12 + round, 13) in r2 over its
// call of Spread, which saves r2 (st.w r2, 40[sp]) and then puts its own f
// there (9 ^ depth, 8), which it keeps over its call of Rotate; Rotate
// leaves r2 alone. At every instruction of Spread's and Rotate's first
// calls, Gather's e reads 13 (from the live r2 until Spread changes it,
// then from Spread's slot), and in Rotate Spread's f reads 8 (the live r2).
TEST_P(KeptRegisterFrames, ACallersVariableInR2ReadsRightFromItsCallees) {
  DisplayRadix = 10;
  CopyFixtures(kFolder, {"keeps.c"});
  const std::string gather = Hex(Symbol("_Gather")), spread = Hex(Symbol("_Spread"));
  std::string function;
  int checked = 0;
  for (const FrameRow& row : ReadFrameTable(GetParam())) {
    if (row.function != "Spread" && row.function != "Rotate") continue;
    if (row.function != function) {
      function = row.function;
      RestartTo(row.pc);
    } else if (ProgramCounter != row.pc) {
      Command("G " + Hex(row.pc));
    }
    ASSERT_EQ(row.pc, ProgramCounter) << function;
    EXPECT_EQ("(int ) 13 (0xd)", Show("e," + gather)) << function << " at " << Hex(row.pc);
    if (function == "Rotate") {
      EXPECT_EQ("(int ) 8 (0x8)", Show("f," + spread)) << Hex(row.pc);
    }
    ++checked;
  }
  EXPECT_GT(checked, 60);
}

// The caller's registers that its callee may have changed without saving
// them are unknown in the caller's frame, those it has not changed are the
// caller's: at Spread's first instruction Gather's frame knows every
// register but lp (the call changed it); at Rotate's, Spread has made a
// call, so in Gather's frame every register a call may change is unknown
// (those kept for the caller are known: saved or never changed), while in
// Spread's frame Rotate has changed nothing yet.
TEST_P(KeptRegisterFrames, ARegisterTheCalleeChangedWithoutSavingItIsUnknownInTheCaller) {
  const u32 gather = Symbol("_Gather"), spread = Symbol("_Spread"), rotate = Symbol("_Rotate");
  const std::vector<u32> kept = {2, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29};
  const std::vector<u32> changedByCall = {1, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 31};
  RestartTo(spread);
  ASSERT_TRUE(UnwindToFunction(gather));
  for (u32 r = 1; r < 31; ++r) EXPECT_TRUE(FrameRegisterKnown(r)) << "r" << r;
  EXPECT_FALSE(FrameRegisterKnown(31));
  RestartTo(rotate);
  ASSERT_TRUE(UnwindToFunction(gather));
  for (u32 r : kept) EXPECT_TRUE(FrameRegisterKnown(r)) << "Gather r" << r;
  for (u32 r : changedByCall) EXPECT_FALSE(FrameRegisterKnown(r)) << "Gather r" << r;
  ASSERT_TRUE(UnwindToFunction(spread));
  for (u32 r = 1; r < 31; ++r) EXPECT_TRUE(FrameRegisterKnown(r)) << "Spread r" << r;
  // Rotate's first instruction changes r10: from its second on Spread's r10
  // is unknown.
  u32 second = 0;
  for (const FrameRow& row : ReadFrameTable(GetParam()))
    if (row.function == "Rotate" && row.pc != rotate && second == 0) second = row.pc;
  Command("G " + Hex(second));
  ASSERT_EQ(second, ProgramCounter);
  ASSERT_TRUE(UnwindToFunction(spread));
  EXPECT_FALSE(FrameRegisterKnown(10));
  EXPECT_TRUE(FrameRegisterKnown(6));
  SelectInnermostFrame();
  EXPECT_TRUE(FrameRegisterKnown(10));
}

INSTANTIATE_TEST_SUITE_P(Builds, KeptRegisterFrames, ::testing::Values("keeps_v850_Os.elf", "keeps_v850e_Os.elf"),
                         BuildName);

}  // namespace
