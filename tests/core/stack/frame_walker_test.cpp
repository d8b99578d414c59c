// The stack walker on compiled programs (V850 and V850E, -O0 and -O2): a
// recursion with six arguments per call, stopped in its leaf. K lists the
// chain, "G @" runs to the caller, the frames' saved registers read back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "core/stack/decoding_cache.h"
#include "core/stack/epilogue_decoder.h"
#include "core/stack/frame_walker.h"
#include "core/stack/prologue_decoder.h"
#include "core/v850/decode_state.h"
#include "core/v850/disassembler.h"
#include "core/runtime/startup_options.h"
#include "core/target/cpu_features.h"
#include "core/target/memory_map.h"
#include "core/target/target_memory.h"
#include "core/console/text_screen.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/global_symbols.h"
#include "debuginfo/store/scope_records.h"
#include "tests/support/run_test_support.h"
#include "tests/support/type_builder.h"

namespace {

class FrameWalker : public runtest::RunCore, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    runtest::RunCore::SetUp();
    savedKind = ObjectKind;
    ObjectKind = 1;  // "-XC"
    // A V850E program: the debugger built with the V850E extensions.
    if (std::string(GetParam()).find("v850e") != std::string::npos) CpuFeatureFlags = 0xC0;
  }
  void TearDown() override {
    ObjectKind = savedKind;
    CpuFeatureFlags = kCpuFeaturesOfBuild;
    for (const auto& [symbol, value] : image.symbols) DeleteSymbol(symbol.c_str());
    runtest::RunCore::TearDown();
    ResetDebugInfoStore();
  }
  // Loads the program and its symbols.
  void LoadFrames(const std::string& name) {
    std::string error;
    ASSERT_TRUE(image.LoadFile(std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/stack/" + name, &error)) << error;
    for (const ElfSegment& segment : image.segments)
      if (!segment.bytes.empty())
        EmuWriteBlock(segment.bytes.data(), segment.addr, static_cast<u32>(segment.bytes.size()));
    ProgramCounter = image.entry;
    for (const auto& [symbol, value] : image.symbols) AddSymbolSorted(symbol.c_str(), value, 0);
    // The code range a load sets: the program's ROM segment.
    CodeRangeBase = image.segments.front().addr;
    CodeRangeSize = static_cast<u32>(image.segments.front().bytes.size());
  }
  // Runs to the address (a break point there, the go in the background).
  void RunTo(u32 address) {
    char line[32];
    std::snprintf(line, sizeof line, "BP %X", address);
    Command(line);
    Command("G");
    ASSERT_TRUE(WaitUntilStopped());
    Command("BC*");
    ASSERT_EQ(address, ProgramCounter);
  }
  // The functions of K's lines, outermost first.
  std::vector<std::string> BacktraceFunctions() {
    std::vector<std::string> names;
    std::stringstream lines(Command("K"));
    std::string line;
    while (std::getline(lines, line)) {
      if (line.empty()) continue;
      // " file:line : address name+offset()"
      const size_t colon = line.find(" : ");
      const size_t begin = colon == std::string::npos ? 1 : colon + 12;
      const size_t end = line.find_first_of("+(", begin);
      names.push_back(line.substr(begin, end - begin));
    }
    return names;
  }

  i16 savedKind = 0;
};

const std::vector<std::string> kChain = {"_main", "_Recurse", "_Recurse", "_Recurse", "_Recurse", "_Leaf"};

TEST_P(FrameWalker, BacktraceFromTheLeafsEntryAndBody) {
  LoadFrames(GetParam());
  const u32 leaf = Symbol("_Leaf");
  RunTo(leaf);
  EXPECT_EQ(kChain, BacktraceFunctions());
  // The innermost line: the leaf at its first instruction.
  const std::string k = Command("K");
  char innermost[64];
  std::snprintf(innermost, sizeof innermost, " : %08X _Leaf()", leaf);
  EXPECT_EQ(k.size() - std::strlen(innermost), k.rfind(innermost)) << k;
  // A few instructions into the body: the prologue has run.
  for (int i = 0; i < 6; ++i) Command("T");
  ASSERT_NE(leaf, ProgramCounter);
  EXPECT_EQ(kChain, BacktraceFunctions()) << std::hex << ProgramCounter;
}

TEST_P(FrameWalker, GoToTheCallerReturnsIntoRecurse) {
  LoadFrames(GetParam());
  RunTo(Symbol("_Leaf"));
  for (int i = 0; i < 4; ++i) Command("T");
  u32 caller = 0;
  ASSERT_TRUE(WalkCallerReturnAddress(&caller));
  Command("G @");
  EXPECT_EQ(caller, ProgramCounter);
  u32 start = 0;
  char name[32];
  ASSERT_TRUE(FindFrameFunction(ProgramCounter, &start, name, sizeof name));
  EXPECT_STREQ("_Recurse", name);
  // The leaf returned its sum: the program's own result register holds it.
  const u32 keep = 0 * 100 + 4;  // depth 0, a = 4
  EXPECT_EQ(4 + 2 * 2 + 3 * 3 + 4 * 4 + 5 * 5 + 6 * keep, RegisterFile.r[10]);
}

TEST_P(FrameWalker, OuterFramesSavedRegistersComeFromTheirSlots) {
  LoadFrames(GetParam());
  RunTo(Symbol("_Leaf"));
  ASSERT_TRUE(UnwindToFunction(Symbol("_main")));
  EXPECT_EQ(Symbol("_main"), FrameContext.functionStart);
  // Every register an inner frame saved reads back from its slot.
  int saved = 0;
  for (int r = 1; r < 32; ++r) {
    if (!FrameContext.savedRegAddrs[r]) continue;
    ++saved;
    EXPECT_EQ(FrameContext.savedRegs[r], ReadTargetWord(FrameContext.savedRegAddrs[r])) << "r" << r;
  }
  EXPECT_GT(saved, 0);
  // main's frame lies above every inner one, below the initial stack.
  EXPECT_GT(FrameContext.frameBase, RegisterFile.r[3]);
  EXPECT_LE(FrameContext.frameBase, 0xFFF000u);
  EXPECT_FALSE(UnwindToFunction(0x30));  // no function there
}

// Functions that have a type with argument words but no variables: each
// frame shows that many raw words from its caller's stack, where the fifth
// and sixth arguments of the call lie, and never more than the line holds.
TEST_P(FrameWalker, WithoutVariablesTheArgumentsAreRawStackWords) {
  LoadFrames(GetParam());
  const TypeId sixWords = typetest::Bytes().Byte(TagFunction).Byte(0x80).TypeRef(0x82).Byte('d').Byte(6).Add();
  ASSERT_NE(0u, sixWords);
  ASSERT_EQ(6u, FunctionArgumentWords(sixWords));
  for (const char* name : {"_Leaf", "_Recurse"}) SymbolAt(FindSymbol(name, 0) - 1)->aux = sixWords;
  RunTo(Symbol("_Leaf"));
  ASSERT_EQ(static_cast<int>(kChain.size()), BuildBacktrace());
  char line[BacktraceLineSize];
  // Leaf(a, b, c, d, e = 5, f = keep = 4); Recurse(depth, a, b, c, d = 4, e = 5).
  GetBacktraceLine(line, sizeof line, 0);
  EXPECT_NE(nullptr, std::strstr(line, "_Leaf(00000005,00000004,")) << line;
  for (int n = 1; n <= 4; ++n) {
    GetBacktraceLine(line, sizeof line, n);
    EXPECT_NE(nullptr, std::strstr(line, "_Recurse+")) << line;
    EXPECT_NE(nullptr, std::strstr(line, "(00000004,00000005,")) << line;
    const char* open = std::strchr(line, '(');
    ASSERT_NE(nullptr, open);
    EXPECT_EQ(6u * 8 + 5 + 2, std::strlen(open)) << line;  // six words, five commas, the parentheses
  }
  GetBacktraceLine(line, sizeof line, 5);
  EXPECT_NE(nullptr, std::strstr(line, "_main+")) << line;
  EXPECT_NE(nullptr, std::strstr(line, "()")) << line;  // main's type has no words
  // Narrower screens (the symbol text still fits): whole words only, the
  // line closed, nothing past the width.
  const i16 savedColumns = ScreenColumns;
  for (i16 columns : {i16{50}, i16{60}, i16{70}}) {
    ScreenColumns = columns;
    BuildBacktrace();
    for (int n = 0; n < BacktraceCount; ++n) {
      GetBacktraceLine(line, sizeof line, n);
      const std::string text = line;
      EXPECT_LE(text.size(), static_cast<size_t>(columns - 1)) << text;
      ASSERT_EQ(')', text.back()) << text;
      const size_t open = text.find('(');
      ASSERT_NE(std::string::npos, open) << text;
      const std::string words = text.substr(open + 1, text.size() - open - 2);
      if (!words.empty()) {
        EXPECT_EQ(0u, (words.size() + 1) % 9) << text;  // "%08lx" words joined by ','
      }
      if (columns == 60 && n >= 1 && n <= 4) {
        EXPECT_EQ("00000004", words) << text;  // one word fits
      }
    }
  }
  ScreenColumns = savedColumns;
}

// A return address overwritten with rubbish: the walker searches the stack
// above for a code address (at most 32 words) and the listing still ends.
TEST_P(FrameWalker, ACorruptedReturnAddressIsSearchedPast) {
  if (std::string(GetParam()) != "frames_v850_O0.elf") GTEST_SKIP() << "the slot's place is known for -O0";
  LoadFrames(GetParam());
  RunTo(Symbol("_Leaf"));
  ASSERT_TRUE(UnwindToFunction(Symbol("_Recurse")));
  EmuWriteWord(FrameContext.frameBase - 4, 0x00000003);  // the innermost Recurse's saved lp
  const std::vector<std::string> names = BacktraceFunctions();
  ASSERT_GE(names.size(), 2u);
  EXPECT_LT(names.size(), kChain.size()) << Command("K");
  EXPECT_EQ("_Leaf", names.back());
  EXPECT_EQ("_Recurse", names[names.size() - 2]);
}

// Stops inside epilogues, where the frame is partly gone: between the
// register reloads, after the stack was released (sp already the
// caller's, the return address in lp), on the return itself, and in the
// run-time library's restore routine a -O2 V850 function jumps to. K lists
// the callers a stop in the function's body lists.
TEST_P(FrameWalker, BacktraceFromEpilogues) {
  const std::vector<std::string> recurseChain(kChain.begin(), kChain.end() - 1);
  const std::vector<std::string> mainChain = {"_main"};
  // A restore routine runs in the innermost Recurse's frame.
  std::vector<std::string> routineChain(kChain.begin(), kChain.end() - 2);
  routineChain.push_back("__return_r25_r31");
  struct Case {
    const char* program;
    u32 address;
    const std::vector<std::string>* chain;
    const char* where;
  } cases[] = {
      {"frames_v850_O0.elf", 0x15C, &kChain, "Leaf: sp from the frame pointer, nothing reloaded"},
      {"frames_v850_O0.elf", 0x160, &kChain, "Leaf: between the reloads"},
      {"frames_v850_O0.elf", 0x164, &kChain, "Leaf: frame pointer reloaded, frame not released"},
      {"frames_v850_O0.elf", 0x168, &kChain, "Leaf: jmp [lp] after the release"},
      {"frames_v850_O0.elf", 0x248, &recurseChain, "Recurse: lp reloaded"},
      {"frames_v850_O0.elf", 0x250, &recurseChain, "Recurse: all reloaded"},
      {"frames_v850_O0.elf", 0x254, &recurseChain, "Recurse: jmp [lp]"},
      {"frames_v850_O0.elf", 0x296, &mainChain, "main: all reloaded"},
      {"frames_v850_O0.elf", 0x29A, &mainChain, "main: jmp [lp]"},
      {"frames_v850_O2.elf", 0x11A, &kChain, "Leaf: jmp [lp] of a frameless function"},
      {"frames_v850_O2.elf", 0x172, &recurseChain, "Recurse: argument area released"},
      {"frames_v850_O2.elf", 0x178, &recurseChain, "Recurse: jr to the restore routine"},
      {"frames_v850_O2.elf", 0x23C, &routineChain, "restore routine: between the reloads"},
      {"frames_v850_O2.elf", 0x24C, &routineChain, "restore routine: all reloaded"},
      {"frames_v850_O2.elf", 0x250, &routineChain, "restore routine: jmp [lp]"},
      {"frames_v850_O2.elf", 0x1D2, &mainChain, "main: jr to the restore routine"},
      {"frames_v850e_O0.elf", 0x158, &kChain, "Leaf: sp from the frame pointer"},
      {"frames_v850e_O0.elf", 0x15C, &kChain, "Leaf: between the reloads"},
      {"frames_v850e_O0.elf", 0x160, &kChain, "Leaf: frame pointer reloaded"},
      {"frames_v850e_O0.elf", 0x164, &kChain, "Leaf: jmp [lp]"},
      {"frames_v850e_O0.elf", 0x22E, &recurseChain, "Recurse: lp reloaded"},
      {"frames_v850e_O0.elf", 0x236, &recurseChain, "Recurse: all reloaded"},
      {"frames_v850e_O0.elf", 0x23A, &recurseChain, "Recurse: jmp [lp]"},
      {"frames_v850e_O0.elf", 0x27E, &mainChain, "main: jmp [lp]"},
      {"frames_v850e_O2.elf", 0x122, &kChain, "Leaf: jmp [lp] of a frameless function"},
      {"frames_v850e_O2.elf", 0x15C, &recurseChain, "Recurse: argument area released"},
      {"frames_v850e_O2.elf", 0x160, &recurseChain, "Recurse: before DISPOSE"},
      {"frames_v850e_O2.elf", 0x162, &recurseChain, "Recurse: DISPOSE"},
      {"frames_v850e_O2.elf", 0x1A4, &mainChain, "main: argument area released"},
      {"frames_v850e_O2.elf", 0x1A6, &mainChain, "main: DISPOSE"},
  };
  LoadFrames(GetParam());
  const u32 entry = ProgramCounter;
  const RegisterFileRecord initial = RegisterFile;
  for (const Case& c : cases) {
    if (std::string(GetParam()) != c.program) continue;
    ProgramCounter = entry;
    RegisterFile = initial;
    RunTo(c.address);
    EXPECT_EQ(*c.chain, BacktraceFunctions()) << c.where << "\n" << Command("K");
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, FrameWalker,
                         ::testing::Values("frames_v850_O0.elf", "frames_v850_O2.elf", "frames_v850e_O0.elf",
                                           "frames_v850e_O2.elf"));

// Hand-made code: jarl/jr displacements from both halfwords, and branches
// that loop never hang the decoder.
TEST(PrologueDecoder, DisplacementsUseBothHalfwords) {
  EXPECT_EQ(0x20, Displacement22(0xFF80 & 0xFFC0, 0x0020));
  EXPECT_EQ(0x10020, Displacement22(0x0781, 0x0020));
  EXPECT_EQ(-2, Displacement22(0x07BF, 0xFFFE));
  EXPECT_EQ(-0x200000, Displacement22(0x07A0, 0x0000));
  // br: bits 15-11 and 6-4 of the one halfword
  EXPECT_EQ(0, Displacement9(0x0585));
  EXPECT_EQ(-2, Displacement9(0xFDF5));
  EXPECT_EQ(254, Displacement9(0x7DF5));
  EXPECT_EQ(-256, Displacement9(0x8585));
}

class PrologueOnTarget : public runtest::RunCore {};

TEST_F(PrologueOnTarget, PatternsAndBranchLoops) {
  using runtest::B;
  const i16 savedKind = ObjectKind;
  struct Case {
    i16 kind;
    std::vector<u16> code;
    i32 spDelta;
    std::vector<std::pair<int, i32>> saves;
  } cases[] = {
      // GCC -O0: add -8, sp; st.w lp, 4[sp]; st.w r29, 0[sp]; addi -24, sp, sp; mov sp, r29
      {1, {0x1A58, 0xFF63, 0x0005, 0xEF63, 0x0001, 0x1E03, 0xFFE8, 0xE803, 0x0000}, -32, {{31, -4}, {29, -8}}},
      // movea 0x100, r0, r1; sub r1, sp; st.w r20, 0[sp]
      {1, {0x0E20, 0x0100, 0x19A1, 0xA763, 0x0001, 0x0000}, -0x100, {{20, -0x100}}},
      // prepare {r29, lp}, 2 (V850E): r29 at -4, lp at -8, then 8 bytes more
      {1, {0x0784, 0x0061, 0x0000}, -16, {{29, -4}, {31, -8}}},
      // mov sp, ep; sst.w r28, 4[ep] (after add -16, sp)
      {1, {0x1A50, 0xF003, 0xE503, 0x0000}, -16, {{28, -12}}},
      // object kind 3: br . never ends the decoder's steps
      {3, {0x0585}, 0, {}},
      // object kind 3: jr to itself
      {3, {0x0780, 0x0000}, 0, {}},
      // object kind 3: br +4 over a halfword, then add -4, sp
      {3, {0x05A5, 0xFFFF, 0x1A5C, 0x0000}, -4, {}},
  };
  for (const Case& c : cases) {
    ObjectKind = c.kind;
    for (size_t i = 0; i < c.code.size(); ++i) EmuWriteHalf(B + 2 * static_cast<u32>(i), c.code[i]);
    PrologueLayout layout;
    DecodePrologue(B, B + 0x100, &layout);
    EXPECT_EQ(c.spDelta, layout.spDelta) << std::hex << c.code[0];
    EXPECT_LE(layout.steps, PrologueWalkLimit + PrologueStepLimit);
    for (const auto& [reg, offset] : c.saves) {
      EXPECT_TRUE(layout.saved[reg]) << "r" << reg;
      EXPECT_EQ(offset, layout.savedOffset[reg]) << "r" << reg;
    }
  }
  ObjectKind = savedKind;
}

}  // namespace

namespace {
// A V850E prologue routine reached through CALLT: the routine's body
// (add -8, sp; st.w r29, 4[sp]; st.w r28, 0[sp]; ctret) counts as prologue,
// decoding goes on behind the callt.
TEST_F(PrologueOnTarget, CalltPrologueRoutines) {
  using runtest::B;
  const u32 table = B + 0x80;
  const std::vector<std::pair<u32, u16>> code = {
      {B + 0x00, 0x0201},  // callt 1
      {B + 0x02, 0x1A50},  // add -16, sp
      {B + 0x04, 0x0040},  // jmp [r0]: no prologue
      {table + 2, 0x0040},  // entry 1: the routine at table + 0x40
      {table + 0x40, 0x1A58}, {table + 0x42, 0xEF63}, {table + 0x44, 0x0005},
      {table + 0x46, 0xE763}, {table + 0x48, 0x0001}, {table + 0x4A, 0x07E0}, {table + 0x4C, 0x0144},
      {B + 0x200, 0xA7E6}, {B + 0x202, 0x0020},  // ldsr r6, ctbp
  };
  for (const auto& [address, half] : code) EmuWriteHalf(address, half);
  // The program loads CTBP itself.
  RegisterFile.r[6] = table;
  ProgramCounter = B + 0x200;
  Command("T");
  ASSERT_EQ(B + 0x204, ProgramCounter);
  CpuFeatureFlags = 0xC0;
  PrologueLayout layout;
  DecodePrologue(B, B + 0x100, &layout);
  EXPECT_EQ(-24, layout.spDelta);
  EXPECT_TRUE(layout.saved[29]);
  EXPECT_EQ(-4, layout.savedOffset[29]);
  EXPECT_TRUE(layout.saved[28]);
  EXPECT_EQ(-8, layout.savedOffset[28]);
  // The disassembly names where the callt goes.
  char routine[16];
  std::snprintf(routine, sizeof routine, " ; %X", table + 0x40);
  char listing[kDisassemblyTextSize];
  DecodeState.first = static_cast<u16>(ReadTargetHalf(B));
  DecodeState.second = static_cast<u16>(ReadTargetHalf(B + 2));
  DisassembleInstruction(B, listing, sizeof listing);
  EXPECT_NE(nullptr, std::strstr(listing, routine)) << listing;
  // The V850 has no callt: its "mov 1, r0" calls no routine.
  CpuFeatureFlags = kCpuFeaturesOfBuild & ~kCpuFeatureV850E;
  DecodePrologue(B, B + 0x100, &layout);
  EXPECT_EQ(-16, layout.spDelta);
  EXPECT_FALSE(layout.saved[29]);
  CpuFeatureFlags = kCpuFeaturesOfBuild;
}
}  // namespace

namespace {
// Hand-made epilogues decoded from the stop: what is left of the frame, and
// the code that is no epilogue (or reloads a register some way not known
// here) left to the prologue's decoding.
TEST_F(PrologueOnTarget, EpiloguesFromTheStop) {
  using runtest::B;
  struct Case {
    const char* what;
    std::vector<u16> code;
    bool recognised;
    u16 base;
    i32 baseOffset;  // entry sp = base at the stop - baseOffset
    std::vector<std::pair<int, i32>> saves;
  } cases[] = {
      // ld.w 0[sp], r29; addi 8, sp, sp; jmp [lp] (r25 reloaded before)
      {"between reloads", {0xEF23, 0x0001, 0x1E03, 0x0008, 0x007F}, true, 3, -8, {{29, -8}}},
      // mov r29, sp; ld.w 4[sp], lp; addi 8, sp, sp; jmp [lp]
      {"frame pointer", {0x181D, 0xFF23, 0x0005, 0x1E03, 0x0008, 0x007F}, true, 29, -8, {{31, -4}}},
      // dispose 2, {r29, lp}, [lp]
      {"dispose", {0x0644, 0x007F}, true, 3, -16, {{29, -4}, {31, -8}}},
      // add r10, r11; add 4, sp; jr .+6 over a halfword; jmp [lp]
      {"passed over, jumped", {0x59CA, 0x1A44, 0x0780, 0x0006, 0xFFFF, 0x007F}, true, 3, -4, {}},
      // ld.w 4[r29], r25; jmp [lp]: r25 comes back from no slot known here
      {"reload through another register", {0xCF3D, 0x0005, 0x007F}, false, 0, 0, {}},
      // bne; jmp [lp]
      {"conditional branch", {0x1DBA, 0x007F}, false, 0, 0, {}},
      // dispose 0, {lp}, [r10]
      {"dispose to another register", {0x0640, 0x002A}, false, 0, 0, {}},
      // add r10, r10; mov r10, sp; jmp [lp]: sp from a changed register
      {"sp from a changed register", {0x51CA, 0x180A, 0x007F}, false, 0, 0, {}},
      // prepare {r29, lp}, 0; jmp [lp]
      {"prepare", {0x0780, 0x0061, 0x007F}, false, 0, 0, {}},
      // st.w r10, 0[sp]; jmp [lp]
      {"store on the stack", {0x5763, 0x0001, 0x007F}, false, 0, 0, {}},
      // br . (a loop ends the decoding)
      {"loop", {0x0585}, false, 0, 0, {}},
  };
  for (const Case& c : cases) {
    for (size_t i = 0; i < c.code.size(); ++i) EmuWriteHalf(B + 2 * static_cast<u32>(i), c.code[i]);
    PrologueLayout layout;
    ASSERT_EQ(c.recognised, DecodeEpilogue(B, &layout)) << c.what;
    EXPECT_LE(layout.steps, EpilogueStepLimit) << c.what;
    if (!c.recognised) continue;
    EXPECT_TRUE(layout.framePointerSet) << c.what;
    EXPECT_EQ(c.base, layout.framePointer) << c.what;
    EXPECT_EQ(c.baseOffset, layout.framePointerOffset) << c.what;
    int saved = 0;
    for (bool s : layout.saved) saved += s ? 1 : 0;
    EXPECT_EQ(static_cast<int>(c.saves.size()), saved) << c.what;
    for (const auto& [reg, offset] : c.saves) {
      EXPECT_TRUE(layout.saved[reg]) << c.what << " r" << reg;
      EXPECT_EQ(offset, layout.savedOffset[reg]) << c.what << " r" << reg;
    }
  }
}

// Epilogues decoded one after the other, each after its halfwords are
// written (none: the target as the one before left it).
struct EpilogueStep {
  const char* what;
  u32 address;
  std::vector<u16> write;
  bool recognised;
  i16 fault;  // 3: an unmapped halfword was read
};

void DecodeEpilogues(const std::vector<EpilogueStep>& steps) {
  for (const EpilogueStep& step : steps) {
    for (size_t i = 0; i < step.write.size(); ++i) EmuWriteHalf(step.address + 2 * static_cast<u32>(i), step.write[i]);
    PrologueLayout layout;
    MemoryFault = 0;
    EXPECT_EQ(step.recognised, DecodeEpilogue(step.address, &layout)) << step.what;
    EXPECT_EQ(step.fault, MemoryFault) << step.what;
    MemoryFault = 0;
  }
}

// Inside a refresh's scope a decoding is kept: the same again answers the
// same, a write to the target drops it, and one that read unmapped code
// sets the memory fault every time as it did the first.
TEST_F(PrologueOnTarget, DecodingsKeptInsideARefreshFollowTheTarget) {
  using runtest::B;
  const u32 top = 0x3FFFC;  // the last word of MAP 0,3FFFF
  const DecodingCacheScope scope;
  DecodeEpilogues({
      {"dispose", B, {0x0644, 0x007F}, true, 0},
      {"dispose again", B, {}, true, 0},
      {"written over with a loop", B, {0x0585}, false, 0},
      {"the loop again", B, {}, false, 0},
      {"running off the map", top, {0x59CA, 0x1A44}, false, 3},
      {"off the map again", top, {}, false, 3},
  });
}

// Code that ends at the top of a mapped range reads as it does elsewhere,
// and the code read by one decode is read again by the next after a write.
TEST_F(PrologueOnTarget, EpiloguesAtTheEndOfTheMapAndAfterAWrite) {
  const u32 top = 0x3FFFC;  // the last word of MAP 0,3FFFF
  DecodeEpilogues({
      // dispose 2, {r29, lp}, [lp] in the range's last word
      {"dispose at the top", top, {0x0644, 0x007F}, true, 0},
      // add r10, r11; add 4, sp; then the unmapped halfwords beyond
      {"running off the map", top, {0x59CA, 0x1A44}, false, 3},
      // the same address again: the dispose written over the adds
      {"written again", top, {0x0644, 0x007F}, true, 0},
      // add 4, sp in the last halfword, jmp [lp] unmapped beyond
      {"last halfword", top + 2, {0x1A44}, false, 3},
  });
}
}  // namespace
