// The walker on the loaded stack fixtures (debug information included): a
// stop on a function's first instruction names it with its arguments, K
// lists every frame's arguments, and an outer frame's variables, its
// callee-saved register variable among them, read and write where that
// frame keeps them.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/runtime/code_view_state.h"
#include "core/run/break_table.h"
#include "core/runtime/startup_options.h"
#include "core/stack/frame_walker.h"
#include "core/target/cpu_features.h"
#include "core/target/emulator_interface.h"
#include "core/target/register_file.h"
#include "core/target/target_memory.h"
#include "core/program/load_driver.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/global_symbols.h"
#include "debuginfo/store/type_table.h"
#include "tests/support/run_test_support.h"
#include "tests/support/type_builder.h"

namespace {

const std::string kStackFixtures = std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/stack/";

class LoadedFrames : public runtest::RunCore, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    runtest::RunCore::SetUp();
    if (HasFatalFailure()) return;
    ObjectKind = 1;  // "-XC"
    if (std::string(GetParam()).find("v850e") != std::string::npos) CpuFeatureFlags = 0xC0;
    std::filesystem::copy_file(kStackFixtures + GetParam(), directory_ + "/" + GetParam());
    Command(std::string("L ") + GetParam());
    ASSERT_EQ(0u, LoadResult);
    std::string error;
    ASSERT_TRUE(image.LoadFile(kStackFixtures + GetParam(), &error)) << error;
  }
  void TearDown() override {
    ObjectKind = 16;
    CpuFeatureFlags = kCpuFeaturesOfBuild;
    TypeRecordStyle = 0;
    LoadFileName[0] = 0;
    LoadFileGiven = 0;
    runtest::RunCore::TearDown();
    ResetDebugInfoStore();
  }
  // The first halfword equal to value from the address on (at most 0x100
  // bytes); 0 when there is none.
  u32 FindHalfword(u32 from, u16 value) {
    for (u32 a = from; a < from + 0x100; a += 2)
      if (ReadTargetHalf(a) == value) return a;
    return 0;
  }
  std::string Hex(u32 value) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", value);
    return text;
  }
  bool IsO0() const { return std::string(GetParam()).find("_O0") != std::string::npos; }
};

TEST_P(LoadedFrames, AStopOnAFunctionsFirstInstructionNamesIt) {
  const std::string stop = Command("G " + Hex(Symbol("_Leaf")));
  ASSERT_EQ(Symbol("_Leaf"), ProgramCounter);
  const size_t line = stop.find(IsO0() ? "\nLeaf(a=4,b=2,c=3,d=4,e=5,f=4)\n" : "\nLeaf(a=4,");
  ASSERT_NE(std::string::npos, line) << stop;
  // The function's line stands where the instruction line would (a tab,
  // shown as blanks).
  EXPECT_EQ(std::string::npos, stop.find("\n        ")) << stop;
  // One instruction further (disassembly view) the instruction is shown.
  const i16 savedMode = SourceStepMode;
  SourceStepMode = 0;
  const std::string step = Command("T");
  SourceStepMode = savedMode;
  EXPECT_EQ(std::string::npos, step.find("Leaf(")) << step;
  EXPECT_NE(std::string::npos, step.find("\n        ")) << step;
}

// At the first instruction every parameter reads the value the call passed:
// at -O0 from r6 to r9 and the stack (the frame homes are not filled yet),
// at -O2 from the registers and location lists the compiler names.
TEST_P(LoadedFrames, ParametersAtTheFirstInstructionReadTheCallsValues) {
  const std::string stop = Command("G " + Hex(Symbol("_Leaf")));
  ASSERT_EQ(Symbol("_Leaf"), ProgramCounter);
  // The stop line's arguments: every one it shows has the value passed
  // (at -O2 the parameters in location lists are not listed).
  const size_t open = stop.find("\nLeaf(");
  ASSERT_NE(std::string::npos, open) << stop;
  const std::string arguments = stop.substr(open + 6, stop.find(')', open) - open - 6);
  const std::map<std::string, std::string> passed = {{"a", "4"}, {"b", "2"}, {"c", "3"},
                                                      {"d", "4"}, {"e", "5"}, {"f", "4"}};
  std::stringstream items(arguments);
  for (std::string item; std::getline(items, item, ',');) {
    const size_t equals = item.find('=');
    ASSERT_NE(std::string::npos, equals) << arguments;
    const auto expected = passed.find(item.substr(0, equals));
    ASSERT_NE(passed.end(), expected) << arguments;
    EXPECT_EQ(expected->second, item.substr(equals + 1)) << arguments;
  }
  const struct {
    const char* name;
    const char* shown;
  } kCases[] = {{"a", "(int ) 4 (0x4)"}, {"b", "(int ) 2 (0x2)"}, {"c", "(int ) 3 (0x3)"},
                {"e", "(int ) 5 (0x5)"}, {"f", "(int ) 4 (0x4)"}};
  for (const auto& c : kCases) {
    const std::string out = Command(std::string("? ") + c.name);
    EXPECT_NE(std::string::npos, out.find(c.shown)) << c.name << ": " << out;
  }
}

// Stopped in the leaf after it saved r25 and loaded its own value into it:
// Recurse's register variable "keep" lives in the leaf's save slot.
TEST_P(LoadedFrames, AnOuterFramesVariablesReadAndWriteWhereThatFrameKeepsThem) {
  if (!IsO0()) GTEST_SKIP() << "at -O2 the leaf saves no register and keep lives in a location list";
  const u32 leaf = Symbol("_Leaf");
  // mov r25, r11: right after "local" was computed into r25.
  const u32 stop = FindHalfword(leaf, 0x5819);
  ASSERT_NE(0u, stop);
  Command("G " + Hex(stop));
  ASSERT_EQ(stop, ProgramCounter);
  const u32 local = 4 + 2 * 2 + 3 * 3 + 4 * 4 + 5 * 5 + 6 * 4;  // Leaf(4, 2, 3, 4, 5, keep = 4)
  ASSERT_EQ(local, RegisterFile.r[25]);
  const std::string inRecurse = "," + Hex(Symbol("_Recurse") + 0x40);
  struct {
    std::string command, output;
  } reads[] = {
      {"? local", "(int ) 82 (0x52)"},            // the innermost frame: the live r25
      {"? keep" + inRecurse, "(int ) 4 (0x4)"},   // depth 0 * 100 + a
      {"? depth" + inRecurse, "(int ) 0 (0x0)"},  // in the frame
      {"? a" + inRecurse, "(int ) 4 (0x4)"},      // a register argument stored in the frame
      {"? e" + inRecurse, "(int ) 5 (0x5)"},      // on the caller's stack
      {"? f", "(int ) 4 (0x4)"},
  };
  for (const auto& c : reads) EXPECT_EQ(c.output, Command(c.command)) << c.command;
  // The write goes to the leaf's save slot of r25; the live r25 stays.
  EXPECT_EQ("(int ) 7 (0x7)", Command("VAL keep = 7" + inRecurse));
  ASSERT_TRUE(UnwindToFunction(Symbol("_Recurse")));
  const u32 slot = SelectedFrame.savedRegAddrs[25];
  ASSERT_NE(0u, slot);
  EXPECT_EQ(7u, ReadTargetWord(slot));
  EXPECT_EQ(local, RegisterFile.r[25]);
  EXPECT_EQ("(int ) 7 (0x7)", Command("? keep" + inRecurse));
  EXPECT_EQ("(int ) 82 (0x52)", Command("? local"));
  // A register the user names is the live one, whatever frame the line
  // before selected.
  Command("? keep" + inRecurse);
  Command("VAL _r25 = 82");
  EXPECT_EQ(7u, ReadTargetWord(slot));
  EXPECT_EQ(local, RegisterFile.r[25]);
  // The leaf restores it on return: Recurse sees the new value.
  Command("G @");
  EXPECT_EQ(7u, RegisterFile.r[25]);
  EXPECT_EQ("(int ) 7 (0x7)", Command("? keep"));
}

// K's frames, outermost first, as "function(arguments)": each line's text
// after the address with the offset taken out.
std::vector<std::string> KFrames(const std::string& k) {
  std::vector<std::string> frames;
  size_t begin = 0;
  while (begin < k.size()) {
    size_t end = k.find('\n', begin);
    if (end == std::string::npos) end = k.size();
    const std::string line = k.substr(begin, end - begin);
    begin = end + 1;
    const size_t colon = line.rfind(" : ");
    if (line.empty() || colon == std::string::npos) continue;
    std::string frame = line.substr(colon + 12);  // " : " and "%08X "
    const size_t plus = frame.find('+');
    const size_t open = frame.find('(');
    if (plus != std::string::npos && plus < open) frame.erase(plus, open - plus);
    frames.push_back(frame);
  }
  return frames;
}

// At -O0 every frame shows its arguments (compact form, radix 16), and
// only those: the locals ("keep" in r25, "r", the leaf's "local") are the
// Local window's and "?"'s. K reads the callers' arguments in their frames.
TEST_P(LoadedFrames, KShowsTheCallChainWithArguments) {
  Command("G " + Hex(Symbol("_Leaf")));
  const std::vector<std::string> frames = KFrames(Command("K"));
  ASSERT_EQ(6u, frames.size()) << Command("K");
  EXPECT_EQ("main()", frames[0]);
  // main is the file's last line: its code behind that line's first entry
  // is still that line.
  EXPECT_NE(std::string::npos, Command("K").find("FRAMES.C    :  26 : ")) << Command("K");
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(0u, frames[n].find("Recurse(")) << frames[n];
  if (!IsO0()) {
    // -O2: the leaf's arguments still come from r6 to r9 and the stack at
    // its first instruction; the callers' variables live in location lists.
    EXPECT_EQ(0u, frames[5].find("Leaf(a=4,")) << frames[5];
    return;
  }
  const std::vector<std::string> atEntry = {
      "main()",
      "Recurse(depth=3,a=1,b=2,c=3,d=4,e=5)",
      "Recurse(depth=2,a=2,b=2,c=3,d=4,e=5)",
      "Recurse(depth=1,a=3,b=2,c=3,d=4,e=5)",
      "Recurse(depth=0,a=4,b=2,c=3,d=4,e=5)",
      "Leaf(a=4,b=2,c=3,d=4,e=5,f=4)",
  };
  EXPECT_EQ(atEntry, frames);
  // Further in (the leaf's r25 holds its own "local", Recurse's "keep" is
  // in the leaf's save slot) the arguments are the same.
  const u32 stop = FindHalfword(Symbol("_Leaf"), 0x5819);  // mov r25, r11
  ASSERT_NE(0u, stop);
  Command("G " + Hex(stop));
  ASSERT_EQ(stop, ProgramCounter);
  EXPECT_EQ(atEntry, KFrames(Command("K")));
}

// Before the program has run the registers and the stack hold anything:
// K shows the entry's frame and no caller that cannot be one of the
// program's (a return address outside its code, on a function's first
// instruction, odd; a stack pointer outside memory).
TEST_P(LoadedFrames, KBeforeTheProgramRanShowsNoGarbageFrames) {
  ASSERT_EQ(Symbol("_start"), ProgramCounter);
  const u32 codeEnd = Symbol("_Leaf") + 0x2000;  // ROM behind the code, still in the map
  struct Case {
    const char* name;
    u32 lp, sp;
    std::vector<u32> stack;
  };
  const Case cases[] = {
      {"words behind the code", 0xDEADBEEE, 0xFF9000, {codeEnd, codeEnd + 0x40, codeEnd + 0x80, codeEnd + 0xC0}},
      {"function entries", 0xDEADBEEE, 0xFF9000, {Symbol("_Leaf"), Symbol("_Recurse"), Symbol("_main")}},
      {"odd addresses", Symbol("_Recurse") + 3, 0xFF9000, {Symbol("_Leaf") + 5, Symbol("_main") + 7}},
      {"a stack pointer outside memory", Symbol("_Recurse") + 8, 0x800000, {}},
  };
  for (const Case& c : cases) {
    for (u32 i = 0; i < 64; ++i) {
      const u32 word = c.stack.empty() ? 0 : c.stack[i % c.stack.size()];
      EmuWriteWord(0xFF9000 + 4 * i, word);
    }
    RegisterFile.r[31] = c.lp;
    RegisterFile.r[3] = c.sp;
    ProgramCounter = Symbol("_start");
    const std::vector<std::string> frames = KFrames(Command("K"));
    ASSERT_EQ(1u, frames.size()) << c.name << "\n" << Command("K");
    EXPECT_EQ(0u, frames[0].find("start")) << c.name << ": " << frames[0];
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, LoadedFrames,
                         ::testing::Values("frames_v850_O0.elf", "frames_v850_O2.elf", "frames_v850e_O0.elf",
                                           "frames_v850e_O2.elf"));

}  // namespace
