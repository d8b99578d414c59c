// A frame's line (K, the stop line, the Back Trace window) lists exactly
// its function's parameters, in the order its declaration gives them, each
// with its value or "???": never one of its locals, never a parameter of a
// body inlined into it. A function with a variable argument list finds its
// last named argument where GCC's call left it, on the stack.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/stack/frame_walker.h"
#include "core/watch/display_lines.h"
#include "core/watch/local_window_lines.h"
#include "tests/support/command_output.h"
#include "tests/support/folder_program.h"

namespace {

class FrameLineParameters : public runtest::FolderProgram {
 protected:
  void Load(const char* program) {
    LoadFolderProgram("arguments", {"walk_main.c", "fixstr_main.c", "variadic.c", "dropped.c", "spare.c"}, program);
  }
  void TearDown() override {
    ClearDisplayLines();
    ResetLocalLineCache();
    runtest::FolderProgram::TearDown();
  }
  // The frames of K, innermost first, each from its function's name on.
  std::vector<std::string> KFrames() {
    std::vector<std::string> frames;
    const std::string k = Command("K");
    for (size_t begin = 0; begin < k.size();) {
      size_t end = k.find('\n', begin);
      if (end == std::string::npos) end = k.size();
      const std::string line = k.substr(begin, end - begin);
      begin = end + 1;
      const size_t colon = line.rfind(" : ");
      if (colon != std::string::npos) frames.insert(frames.begin(), line.substr(colon + 12));  // " : " and "%08X "
    }
    return frames;
  }
  // The Back Trace window's lines, innermost first, each from its
  // function's name on.
  static std::vector<std::string> BacktraceWindowFrames() {
    std::vector<std::string> frames;
    const int count = BuildBacktrace();
    for (int n = 0; n < count; ++n) {
      char line[BacktraceLineSize];
      GetBacktraceLine(line, sizeof line, n);
      const std::string text = line;
      const size_t colon = text.rfind(" : ");
      frames.push_back(colon == std::string::npos ? text : text.substr(colon + 12));
    }
    return frames;
  }
  // The Local window's lines after a refresh.
  static std::vector<std::string> LocalLines() {
    u16 top = 0, selected = 0;
    const int count = RefreshLocalLines(&top, &selected);
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) {
      char text[DisplayLineWidth];
      GetLocalLine(text, sizeof text, static_cast<u32>(i));
      lines.push_back(text);
    }
    return lines;
  }
  static std::string Pointer(u32 address) {
    char text[16];
    std::snprintf(text, sizeof text, "*%08X", address);
    return text;
  }
};

// The text with every pointer's address ("*" and eight hex digits) left
// out, its "*" kept.
std::string WithoutPointers(std::string text) {
  for (size_t at = text.find('*'); at != std::string::npos; at = text.find('*', at + 1)) {
    size_t end = at + 1;
    while (end < text.size() && end - at <= 8 && std::isxdigit(static_cast<unsigned char>(text[end]))) ++end;
    if (end - at == 9) text.erase(at + 1, 8);
  }
  return text;
}

// A frame's text from its function's name on, without the offset into it.
std::string WithoutOffset(std::string frame) {
  const size_t plus = frame.find('+'), open = frame.find('(');
  if (plus != std::string::npos && plus < open) frame.erase(plus, open - plus);
  return frame;
}

// GDB 13.1 at the third call (-O2): "walk (t=0xff8028 <tokens+32>,
// depth=1, js=0x85c <json> ...)" under "walk (t=0xff8008 <tokens>,
// depth=0, js=...)" under "main ()": GCC's copy of walk for the one js
// every call passes names t and depth before its locals, and js behind
// them. The -O0 build gives the same arguments in the declaration's order;
// walk's local "used" and main's locals are no arguments.
struct WalkBuild {
  const char* program;
  const char* walk;  // the symbol of walk's code (-O2: GCC's copy for the one js all calls pass)
};

class WalkFrames : public FrameLineParameters, public ::testing::WithParamInterface<WalkBuild> {};

TEST_P(WalkFrames, AFunctionsOwnParametersInTheDeclarationsOrder) {
  Load(GetParam().program);
  const u32 walk = Symbol(GetParam().walk);
  const std::string js = "js=" + Pointer(Symbol("_json")) +
                         " \"{\"name\": \"kestram\", \"tags\": [\"v850\", \"dwarf\"], \"size\": {\"w\": 3, \"h\": 4}}\"";
  const u32 tokens = Symbol("_tokens");
  for (int call = 1; call <= 2; ++call) {
    Command("G " + Hex(walk));
    ASSERT_EQ(walk, ProgramCounter);
  }
  const std::string stop = Command("G " + Hex(walk));
  const std::vector<std::string> expected = {
      "walk(" + js + ",t=" + Pointer(tokens + 32) + ",depth=1)",
      "walk(" + js + ",t=" + Pointer(tokens) + ",depth=0)",
      "main()",
  };
  EXPECT_NE(std::string::npos, stop.find("\n" + expected[0] + "\n")) << stop;
  std::vector<std::string> frames = KFrames();
  for (std::string& frame : frames) frame = WithoutOffset(frame);
  EXPECT_EQ(expected, frames);
  std::vector<std::string> window = BacktraceWindowFrames();
  for (std::string& frame : window) frame = WithoutOffset(frame);
  EXPECT_EQ(expected, window);
}

INSTANTIATE_TEST_SUITE_P(Builds, WalkFrames,
                         ::testing::Values(WalkBuild{"walk_v850_O0.elf", "_walk"},
                                           WalkBuild{"walk_v850_O2.elf", "_walk.constprop___0"}),
                         [](const ::testing::TestParamInfo<WalkBuild>& info) {
                           return std::string(info.param.program).substr(5, 7);
                         });

// Inside the body of itoa_loop inlined into fix16_to_str (its loop, on the
// integer part of 3.25): the line is fix16_to_str's, whose value and
// decimals are what main's call passed (their entry values: 3.25 is
// 212992, 3 decimals) and whose buf has no place there; itoa_loop's value
// (3) and buf are not fix16_to_str's. Its local uvalue is no argument.
TEST_F(FrameLineParameters, NotTheParametersOfABodyInlinedIntoIt) {
  Load("fixstr_v850e_O2.elf");
  RunToFunction("fix16_to_str", 0x4E);
  const std::vector<std::string> frames = KFrames();
  ASSERT_EQ(2u, frames.size()) << Command("K");
  EXPECT_EQ("fix16_to_str+4E(value=212992,buf=???,decimals=3)", frames[0]);
  EXPECT_EQ("main()", WithoutOffset(frames[1]));
}

// With -gstrict-dwarf GCC marks where a body of itoa_loop begins with an
// empty range (fix16_to_str+32, low_pc == high_pc): the body holds no
// address there, so the frame's value and decimals are fix16_to_str's own,
// which have no place there (GDB: <optimized out>), never itoa_loop's
// value (3), whose location list starts there; `? value` is
// fix16_to_str's. Where the body's code is (the block nested in it, from
// +3A), its value is itoa_loop's, 3.
TEST_F(FrameLineParameters, AnEmptyInlinedBodyHoldsNoAddress) {
  Load("fixstr_v850e_O2_strict.elf");
  RunToFunction("fix16_to_str", 0x32);
  const std::vector<std::string> frames = KFrames();
  ASSERT_EQ(2u, frames.size()) << Command("K");
  EXPECT_EQ("fix16_to_str+32(value=???,buf=*00FF8000 \"\",decimals=???" ")", frames[0]);
  EXPECT_EQ("(int ) ???", Show("value"));
  Command("G " + Hex(Symbol("_fix16_to_str") + 0x3A));
  EXPECT_EQ("(uint ) 3 (0x3)", Show("value"));
}

// Each function's first instruction (-O0: the prologue has not stored the
// arguments yet; -O2: the places the debug information gives) in the
// caller's "scan("a", "ii", 1, 2)", "weigh(3, 4, "xyz", 5, 6, 7)" and
// "count("..", 0, 9)": the last named argument is read from the stack,
// the named ones before it from r6 and r7.
class VariadicCalls : public FrameLineParameters, public ::testing::WithParamInterface<const char*> {};

TEST_P(VariadicCalls, TheLastNamedArgumentIsOnTheStack) {
  const struct {
    const char* function;
    const char* line;                // pointers shown as "*"
    const char* name;                // its last named argument
    const char* shown;               // "? name", the pointer shown as "*"
  } kCalls[] = {
      {"scan", "scan(text=* \"a\",format=* \"ii\")", "format", "(char *) * \"ii\""},
      {"weigh", "weigh(base=3,scale=4,marks=* \"xyz\")", "marks", "(char *) * \"xyz\""},
      {"count", "count(marks=* \"..\")", "marks", "(char *) * \"..\""},
  };
  Load(GetParam());
  for (const auto& c : kCalls) {
    SCOPED_TRACE(c.function);
    const std::string stop = WithoutPointers(Command("G " + Hex(Symbol(std::string("_") + c.function))));
    EXPECT_NE(std::string::npos, stop.find(std::string("\n") + c.line + "\n")) << stop;
    EXPECT_EQ(c.line, WithoutPointers(KFrames().at(0)));
    EXPECT_EQ(c.shown, WithoutPointers(Show(c.name)));
    // The Local window reads it from the same place.
    bool listed = false;
    for (const std::string& line : LocalLines())
      if (line.compare(2, std::strlen(c.name) + 3, std::string(c.name) + " = ") == 0) {
        listed = true;
        EXPECT_NE(std::string::npos, WithoutPointers(line).find(std::string(c.shown).substr(9))) << line;
      }
    EXPECT_TRUE(listed) << c.name << ::testing::PrintToString(LocalLines());
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, VariadicCalls,
                         ::testing::Values("variadic_v850_O0.elf", "variadic_v850e_O0.elf", "variadic_v850_O2.elf",
                                           "variadic_v850e_O2.elf"));

}  // namespace
