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
#include <utility>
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
    LoadFolderProgram("arguments",
                      {"walk_main.c", "fixstr_main.c", "variadic.c", "placed.c", "parted.c", "dropped.c", "spare.c"},
                      program);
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

// Each function's first instruction in placed.c's calls, where GCC's V850
// calls leave the arguments (-O0: the prologue has not stored them yet;
// -O2: the debug information's places, a frame home below the frame base
// not written yet): widen returns a structure, so r6 holds the address of
// main's result and r from r7 on, its last words on the stack; pick's
// unnamed first parameter takes r6, b is in r7 (the line leaves the unnamed
// one out, and never its local twice); f5's d and scale's d start in r9 and
// end on the stack; spread's s fills r6 to r9 and the first stack word, k
// is in the next. -O1: no place holds widen's r at its entry, it is where
// the call left it. -O2 calls GCC's copies of widen and pick made for the
// constant they always take: widen's r has no place at its entry there,
// and the copy's calls need not pass what it declares.
struct PlacedCall {
  const char* function;
  const char* line;                 // the frame's line, -O0 and -O2 alike unless below
  const char* lineO2;               // or null
  std::vector<std::pair<const char*, const char*>> shown;  // "? name" and its answer
};

class PlacedArguments : public FrameLineParameters, public ::testing::WithParamInterface<const char*> {};

TEST_P(PlacedArguments, AtTheFirstInstructionAsGccsCallLeftThem) {
  const std::vector<PlacedCall> kCalls = {
      {"widen", "widen(r= {lo=5.000000000000000e+000,hi=1.250000000000000e+001,n=2},v=-1.500000000000000e+001)",
       "widen(r=???,v=-1.500000000000000e+001)",
       {{"v", "(double ) -1.500000000000000e+001"}}},
      {"wrap", "wrap(v=6,w=7)", nullptr, {{"v", "(int ) 6 (0x6)"}, {"w", "(int ) 7 (0x7)"}}},
      {"pick", "pick(b=4)", nullptr, {{"b", "(int ) 4 (0x4)"}}},
      {"f5", "f5(a=1,b=2,c=3,d=-6144092017055948237,e=5)", nullptr,
       {{"d", "(long long ) -6144092017055948237 (0xaabbccdd00112233)"}, {"e", "(int ) 5 (0x5)"}}},
      {"scale", "scale(a=2,b=3,c=4,d=1.500000000000000e+000,e=6)", nullptr,
       {{"d", "(double ) 1.500000000000000e+000"}, {"e", "(int ) 6 (0x6)"}}},
      {"spread", "spread(s= {a=5,b=9,c=1,d=2,e=3},k=9)", nullptr,
       {{"k", "(int ) 9 (0x9)"}, {"s.d", "(int ) 2 (0x2)"}, {"s.e", "(int ) 3 (0x3)"}}},
  };
  Load(GetParam());
  const bool optimised = std::string(GetParam()).find("O2") != std::string::npos;
  for (const PlacedCall& c : kCalls) {
    SCOPED_TRACE(c.function);
    u32 entry = 0;
    if (!image.FindSymbol(std::string("_") + c.function, &entry)) {
      ASSERT_TRUE(image.FindSymbol(std::string("_") + c.function + ".constprop___0", &entry));
    }
    Command("G " + Hex(entry));
    ASSERT_EQ(entry, ProgramCounter);
    const std::string line = optimised && c.lineO2 != nullptr ? c.lineO2 : c.line;
    EXPECT_EQ(line, WithoutOffset(KFrames().at(0)));
    EXPECT_EQ(line, WithoutOffset(BacktraceWindowFrames().at(0)));
    for (const auto& [name, answer] : c.shown) EXPECT_EQ(answer, Show(name)) << name;
  }
}

// f5's d (r9 and the first stack word) and spread's s (r6 to r9 and one
// stack word) have a frame home below the frame base whose register words
// only the function's own stores fill (GCC -O0 in its prologue, -O1 and -O2
// anywhere in the body, -O2's f5 just before it returns): after the first
// instruction a word is read from the home only once the code has stored
// its register there, before that it is "???", never what the home held.
// Each stop: its offset into the function, and "? name" with the answer.
struct SplitHomeStop {
  const char* function;
  u32 offset;
  std::vector<std::pair<const char*, const char*>> shown;
};
struct SplitHomeBuild {
  const char* program;
  std::vector<SplitHomeStop> stops;  // in the order the calls run
};

class SplitArgumentHomes : public FrameLineParameters, public ::testing::WithParamInterface<SplitHomeBuild> {};

constexpr const char* kD = "(long long ) -6144092017055948237 (0xaabbccdd00112233)";
constexpr const char* kUnknownD = "(long long ) ???";

TEST_P(SplitArgumentHomes, HoldTheArgumentOnlyOnceTheCodeStoredIt) {
  Load(GetParam().program);
  for (const SplitHomeStop& stop : GetParam().stops) {
    SCOPED_TRACE(std::string(stop.function) + "+" + Hex(stop.offset));
    RunToFunction(stop.function, stop.offset);
    // the frame's line and the Local window show the same
    const auto& [name, answer] = stop.shown.front();
    std::string value = answer[0] == ' ' ? answer : std::strchr(answer, ')') + 2;  // without the type
    value = value.substr(0, value.find(" (0x"));                                     // and the hex number
    const std::string item = std::string(name) + "=" + value;
    const std::string frame = KFrames().at(0);
    EXPECT_NE(std::string::npos, frame.find(item)) << frame;
    EXPECT_NE(std::string::npos, BacktraceWindowFrames().at(0).find(item)) << BacktraceWindowFrames().at(0);
    bool listed = false;
    for (const std::string& line : LocalLines())
      if (line.compare(2, std::strlen(name) + 3, std::string(name) + " = ") == 0) {
        listed = true;
        EXPECT_NE(std::string::npos, line.find(answer[0] == ' ' ? answer + 1 : value)) << line;
      }
    EXPECT_TRUE(listed) << ::testing::PrintToString(LocalLines());
    for (const auto& [name, answer] : stop.shown) {
      // a structure's members (from " {" on), wherever it is
      const std::string shown = Show(name);
      const size_t members = answer[0] == ' ' ? shown.find(" {") : 0;
      EXPECT_EQ(answer, members == std::string::npos ? shown : shown.substr(members)) << name;
    }
  }
}

constexpr const char* kS = " {a=5,b=9,c=1,d=2,e=3}";
constexpr const char* kSNoneStored = " {a=???,b=???,c=???,d=???,e=3}";
constexpr const char* kSOneStored = " {a=5,b=???,c=???,d=???,e=3}";

// The stops: f5 at its first instruction, its second, after its store of
// r9 (and just before it where one lies between) and at its return; spread
// at its first and second instruction, after its store of r6, after the
// last of r6 to r9 and at its return.
std::vector<SplitHomeStop> SplitStops(u32 f5Stored, u32 f5End, u32 spreadOne, u32 spreadAll, u32 spreadEnd,
                                      u32 f5BeforeStore = 0) {
  std::vector<SplitHomeStop> stops = {{"f5", 0, {{"d", kD}}}, {"f5", 2, {{"d", kUnknownD}}}};
  if (f5BeforeStore != 0) stops.push_back({"f5", f5BeforeStore, {{"d", kUnknownD}}});
  const std::vector<SplitHomeStop> rest = {
      {"f5", f5Stored, {{"d", kD}}},
      {"f5", f5End, {{"d", kD}}},
      {"spread", 0, {{"s", kS}}},
      {"spread", 2, {{"s", kSNoneStored}, {"s.a", "(int ) ???"}, {"s.e", "(int ) 3 (0x3)"}}},
      {"spread", spreadOne, {{"s", kSOneStored}, {"s.a", "(int ) 5 (0x5)"}, {"s.b", "(int ) ???"}}},
      {"spread", spreadAll, {{"s", kS}, {"s.d", "(int ) 2 (0x2)"}}},
      {"spread", spreadEnd, {{"s", kS}}},
  };
  stops.insert(stops.end(), rest.begin(), rest.end());
  return stops;
}

INSTANTIATE_TEST_SUITE_P(Builds, SplitArgumentHomes,
                         ::testing::Values(SplitHomeBuild{"placed_v850_O0.elf", SplitStops(0x1e, 0x19c, 0xe, 0x1a, 0x34)},
                                           SplitHomeBuild{"placed_v850_O1.elf", SplitStops(6, 0x62, 6, 0x12, 0x22)},
                                           SplitHomeBuild{"placed_v850e_O0.elf",
                                                          SplitStops(0x1e, 0x19a, 0xe, 0x1a, 0x34)},
                                           SplitHomeBuild{"placed_v850e_O2.elf",
                                                          SplitStops(0x5a, 0x64, 0x12, 0x20, 0x24, 0x56)}),
                         [](const ::testing::TestParamInfo<SplitHomeBuild>& info) {
                           const std::string name = info.param.program;
                           return name.substr(7, name.find('.') - 7);
                         });

// The -O0 build's widen: r's members each from the register or stack word
// that holds them, hi from r9 and the stack's first word.
TEST_F(FrameLineParameters, AStructureFromTheRegistersAndTheStack) {
  Load("placed_v850_O0.elf");
  RunToFunction("widen");
  EXPECT_EQ("(double ) 5.000000000000000e+000", Show("r.lo"));
  EXPECT_EQ("(double ) 1.250000000000000e+001", Show("r.hi"));
  EXPECT_EQ("(int ) 2 (0x2)", Show("r.n"));
  bool listed = false;
  for (const std::string& line : LocalLines())
    if (line.compare(2, 4, "r = ") == 0) {
      listed = true;
      EXPECT_NE(std::string::npos, line.find("{lo=5.000000000000000e+000,hi=1.250000000000000e+001,n=2}")) << line;
    }
  EXPECT_TRUE(listed) << ::testing::PrintToString(LocalLines());
}

// Mix called from Feed.part.0, which Feed called (-Os: GCC split Feed's
// body off; both copies have Feed's name, and Keyed's call names Feed's
// abstract entry): the call instruction says which copy Keyed called, so
// that Feed's frame has the entry values of Keyed's call (s is Keyed's
// local state, as Mix's s says; data is text, size 300).
TEST_F(FrameLineParameters, TheCallOfOneOfTwoCopiesGivesItsEntryValues) {
  Load("parted_v850_Os.elf");
  RunToFunction("Mix");
  const std::vector<std::string> frames = KFrames();
  ASSERT_EQ(5u, frames.size()) << Command("K");
  const u32 state = RegisterFile.r[6];
  EXPECT_EQ("Mix(s=" + Pointer(state) + ",last=0)", frames[0]);
  EXPECT_EQ(0u, WithoutOffset(frames[1]).rfind("Feed(s=" + Pointer(state) + ",", 0)) << frames[1];
  EXPECT_EQ("Feed(s=" + Pointer(state) + ",data=" + Pointer(Symbol("_text")) + " \"\",size=300)",
            WithoutOffset(frames[2]));
  EXPECT_EQ("Keyed(data=" + Pointer(Symbol("_text")) + " \"\",size=300)", WithoutOffset(frames[3]));
}

INSTANTIATE_TEST_SUITE_P(Builds, PlacedArguments,
                         ::testing::Values("placed_v850_O0.elf", "placed_v850_O1.elf", "placed_v850e_O0.elf",
                                           "placed_v850e_O2.elf"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           const std::string name = info.param;
                           return name.substr(7, name.find('.') - 7);
                         });

}  // namespace
