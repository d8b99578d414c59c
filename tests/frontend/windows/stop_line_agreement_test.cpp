// Every stop names one source line in every view: the real application
// driven with the keys a user presses (F10 step over, F8 trace, F5 go) on
// the fixture programs whose lines are hardest (an inlined body's first
// address reached by F10, a loop line whose condition is a later row of the
// line, returns through libgcc's shared epilogue and from a recursive
// call's last line, functions placed in the reverse of their sequences'
// order). At each stop the code window's highlighted row (and its file),
// K's innermost frame, the Back Trace window's top line and `UX` at the PC
// name the same file and line, the Back Trace window's callers are K's, and
// the status bar's address is the PC. The core prints no stop line of its
// own in the command area after a step by source line; K and UX are typed
// there as a user would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/codeview/source_view.h"
#include "core/runtime/code_view_state.h"
#include "core/runtime/front_end_protocol.h"
#include "core/target/register_file.h"
#include "core/target/target_run_state.h"
#include "debuginfo/store/source_modules.h"
#include "frontend/app/ks_frame.h"
#include "frontend/app/mdi_client.h"
#include "frontend/app/status_bar.h"
#include "frontend/windows/tbtrace_window.h"
#include "frontend/windows/tcode_window.h"
#include "frontend/windows/window_table.h"
#include "tests/frontend/support/data_window_test_support.h"

namespace {

// A program, where it starts (a break point's operand, run to with G and
// cleared), the break points F5 runs to (set before the first F5), the keys
// (P F10, T F8, G F5) and the stop each key makes: "PC:LINE" in the line's
// file (the innermost frame's file), "PC:-" in code without lines. "/N" after the line: UX
// shows line N at the PC (the row's line where F10 stopped on an inlined
// body's first address and the stop shows the body's call line); "/-": no
// line starts at the PC (a stop in the middle of a line after a return), so
// UX shows no source row there.
struct StopCase {
  const char* name;
  const char* folder;
  std::vector<const char*> files;
  const char* program;
  const char* start;
  std::vector<const char*> breaks;
  const char* keys;
  const char* stops;
};

const StopCase kCases[] = {
    // F10 from "if (port >= 0) {" onto find_route's first address shows
    // the call line 25 (UX the body's for line 15); F5 to a break point
    // there (the third call) shows the row's line.
    {"InlinedBodyFirstAddress", "lines", {"net-route.c", "route_v850e_O2.elf"}, "route_v850e_O2.elf", "0xF4",
     {"0x100"}, "PPPPTTTGTPP",
     "100:25/15 114:26 15e:34 148:35 f4:24 128:28 15e:34 100:15 12a:17 114:26 15e:34"},
    // Line 14's condition is a later row of the line than its body: every
    // pass stops there from line 13.
    {"LoopConditionRow", "lines", {"loops.c", "loops_v850e_O0.elf"}, "loops_v850e_O0.elf", ".loops.c:12",
     {}, "PPPPPPTTTT", "106:13 112:14 128:15 142:16 156:13 112:14 128:15 142:16 156:13 15e:18"},
    // f returns by a jump to libgcc's __return_r29_r31: F10 from its last
    // line stops in main, in the middle of main's one line; from there
    // into the start-up code, which has no lines.
    {"SharedEpilogueReturn", "returns", {"ret.c", "ret_v850_O1.elf"}, "ret_v850_O1.elf", "0x10C", {}, "TPTPPP",
     "f6:4 102:6 f0:2 106:7 118:9/- c6:-"},
    // F8 from the innermost call's last line stops at its caller's line 7,
    // in each frame out.
    {"RecursiveCallsLastLine", "returns", {"walk.c", "walk_v850e_O0.elf"}, "walk_v850e_O0.elf", "0x10E", {"0x146"},
     "TTTTTTGTTT", "128:5 130:6 fc:3 10e:4 128:5 130:6 146:7 146:7 146:7 172:8"},
    // Functions placed in the reverse of their sequences' order; step2 and
    // step3 share line 12. The returns stop right after the calls, one
    // frame out at most: step4 can run no statement row after its call.
    {"ReversedSequences", "lines", {"chain.c", "chain_v850e_O2.elf"}, "chain_v850e_O2.elf", "0x14E", {},
     "TTTTTTPT", "f4:15 104:16 10e:12 11e:12 13c:10 136:12/- 118:12/- 108:17"},
    // The same at -Os over two files: T down through write_type_marker,
    // buffer_write and memcpy and back.
    {"ReversedSequencesOs", "optimised", {"pack_main.c", "cmp.c", "cmp.h", "pack_v850e_Os.elf"},
     "pack_v850e_Os.elf", "0xFC4", {}, "TTTTTTTTTTTP",
     "1002:913 f74:895 57a:256 588:225 13e:70 146:71 158:72 124:41 126:44 12e:45 15e:73 168:74"},
};

struct ExpectedStop {
  u32 pc = 0;
  u32 line = 0;          // 0: code without lines
  u32 listedLine = 0;    // UX's line at the PC; 0 none
};

std::vector<ExpectedStop> ParseStops(const std::string& text) {
  std::vector<ExpectedStop> stops;
  std::istringstream in(text);
  for (std::string word; in >> word;) {
    ExpectedStop s;
    s.pc = static_cast<u32>(std::stoul(word.substr(0, word.find(':')), nullptr, 16));
    const std::string rest = word.substr(word.find(':') + 1);
    if (rest != "-") {
      s.line = static_cast<u32>(std::stoul(rest));
      const size_t slash = rest.find('/');
      s.listedLine = slash == std::string::npos ? s.line
                     : rest.substr(slash + 1) == "-" ? 0
                                                     : static_cast<u32>(std::stoul(rest.substr(slash + 1)));
    }
    stops.push_back(s);
  }
  return stops;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string Trim(std::string s) {
  s.erase(0, s.find_first_not_of(" \t"));
  return s.substr(0, s.find_last_not_of(" \t") + 1);
}

// A frame's line as K and the Back Trace window write it with the source
// column: " FILE : LINE : ADDRESS NAME+OFFSET(ARGUMENTS)".
struct FrameLine {
  std::string file;  // "" none
  u32 line = 0;
  u32 address = 0;
  bool parsed = false;
};

FrameLine ParseFrame(const std::string& text) {
  FrameLine f;
  const size_t first = text.find(" : "), second = first == std::string::npos ? first : text.find(" : ", first + 3);
  if (first == std::string::npos) return f;
  std::string file = Trim(text.substr(0, first));
  if (second == std::string::npos) {  // "   : ADDRESS NAME": no line
    f.address = static_cast<u32>(std::stoul(Trim(text.substr(first + 1)).substr(1), nullptr, 16));
    f.parsed = file.empty();
    return f;
  }
  f.file = file;
  f.line = static_cast<u32>(std::stoul(Trim(text.substr(first + 3, second - first - 3))));
  f.address = static_cast<u32>(std::stoul(text.substr(second + 3, 8), nullptr, 16));
  f.parsed = true;
  return f;
}

class StopLineAgreement : public DataWindowTest, public ::testing::WithParamInterface<StopCase> {
 protected:
  void SetUp() override {
    DataWindowTest::SetUp();
    StartDemo();
    BacktraceViewFlags = 3;  // the source column and the address, as K writes them
    const StopCase& c = GetParam();
    for (const char* name : c.files)
      std::filesystem::copy_file(std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/" + c.folder + "/" + name,
                                 dir + "/" + name);
    trace = Window(KindBackTrace);
    ASSERT_TRUE(trace);
  }
  void TearDown() override {
    BacktraceViewFlags = 0;
    DataWindowTest::TearDown();
  }
  // A key pressed in the code window, as the user does.
  void Press(char key) {
    TCODEWindow* code = AsCodeWindow(WindowOfKind(KindCode));
    Frame()->activateWindow();
    QApplication::setActiveWindow(Frame());
    Frame()->Client()->setActiveSubWindow(code);
    code->View()->setFocus();
    code->ViewFocusIn();
    Settle();
    QTest::keyClick(QApplication::focusWidget(), key == 'P' ? Qt::Key_F10 : key == 'T' ? Qt::Key_F8 : Qt::Key_F5);
    Settle();
    TickUntilStopped();
  }
  // The command area's rows that a typed command printed.
  std::vector<std::string> Output(const std::string& command) {
    TypeLine(command);
    const std::vector<std::string> rows = CommandRows();
    size_t at = rows.size();
    while (at > 0 && rows[at - 1] != ">" + command) --at;
    std::vector<std::string> out;
    for (; at < rows.size() && rows[at] != ">"; ++at)
      if (!rows[at].empty()) out.push_back(rows[at]);
    return out;
  }
  // Line n of a fixture's source.
  std::string SourceLine(const std::string& file, u32 n) {
    for (const char* name : GetParam().files) {
      if (Upper(name) != Upper(file)) continue;
      std::ifstream in(std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/" + GetParam().folder + "/" + name);
      std::string text;
      for (u32 i = 0; i < n && std::getline(in, text); ++i) {
      }
      return text;
    }
    return "";
  }

  // What every view shows at the stop, against the expected stop.
  void CheckStop(const std::string& where, const ExpectedStop& expected) {
    SCOPED_TRACE(where);
    ASSERT_EQ(expected.pc, ProgramCounter) << std::hex << ProgramCounter;
    char pcText[16];
    std::snprintf(pcText, sizeof pcText, "%08X", ProgramCounter);
    // The status bar's address pane: the PC.
    auto* bar = static_cast<TKSStatusBar*>(Frame()->statusBar());
    EXPECT_EQ(pcText, bar->AddressPane()->Text().toStdString());
    // K: outermost first, the innermost frame last.
    const std::vector<std::string> k = Output("K");
    ASSERT_FALSE(k.empty());
    const FrameLine inner = ParseFrame(k.back());
    ASSERT_TRUE(inner.parsed) << k.back();
    EXPECT_EQ(ProgramCounter, inner.address) << k.back();
    // The Back Trace window (refreshed by the stop): K's lines, innermost
    // first.
    ASSERT_EQ(k.size(), trace->LineCount);
    for (size_t n = 0; n < k.size(); ++n) EXPECT_EQ(k[k.size() - 1 - n], Line(trace, n)) << "back trace line " << n;
    // The code window: the highlighted row, its file.
    const std::vector<std::string> rows = CodeRows();
    const int pcRow = PcRow();
    ASSERT_GE(pcRow, 0) << "no highlighted row";
    if (expected.line == 0) {
      EXPECT_EQ("", inner.file) << k.back();
      EXPECT_EQ(1, CodeViewMode) << "code without lines shows its instructions";
      EXPECT_EQ(0u, rows[pcRow].find(pcText)) << rows[pcRow];
    } else {
      char prefix[16];
      std::snprintf(prefix, sizeof prefix, "%04u|", expected.line % 10000);
      EXPECT_EQ(expected.line, inner.line) << k.back();
      EXPECT_EQ(2, CodeViewMode) << "the stop's line, not the disassembly: " << rows[pcRow];
      EXPECT_EQ(0u, rows[pcRow].find(prefix)) << rows[pcRow];
      EXPECT_EQ(expected.line, SourceViewPcLine);
      EXPECT_EQ(Upper(inner.file), Upper(CurrentSourceFile));
      EXPECT_EQ(Upper(inner.file), Upper(Code()->windowTitle().toStdString()));
    }
    // UX at the PC: its first rows (after the function's label) are the
    // source line that starts at the PC, then the PC's instruction.
    const std::vector<std::string> listed = Output("UX");
    size_t row = 0;
    if (row < listed.size() && listed[row].back() == ':' && listed[row].find(' ') == std::string::npos) ++row;
    ASSERT_LT(row, listed.size());
    if (expected.listedLine == 0) {
      EXPECT_EQ(0u, listed[row].find(pcText)) << listed[row] << ": no line starts at the PC";
    } else {
      // (a long line cut at the command area's edge)
      const std::string line = Trim(SourceLine(inner.file, expected.listedLine)), shown = Trim(listed[row]);
      EXPECT_TRUE(!shown.empty() && line.rfind(shown, 0) == 0 && (shown == line || shown.size() >= 60))
          << "UX shows \"" << shown << "\", not line " << expected.listedLine << ": " << line;
      ASSERT_LT(row + 1, listed.size());
      EXPECT_EQ(0u, listed[row + 1].find(pcText)) << listed[row + 1];
    }
  }

  TSubWindow* trace = nullptr;
};

TEST_P(StopLineAgreement, EveryViewNamesTheStopsLine) {
  const StopCase& c = GetParam();
  const std::vector<ExpectedStop> stops = ParseStops(c.stops);
  ASSERT_EQ(std::string(c.keys).size(), stops.size());
  TypeLine(std::string("L ") + c.program);
  TypeLine(std::string("BP ") + c.start);
  TypeLine("G ,/W");
  TickUntilStopped();
  TypeLine("BC *");
  for (size_t i = 0; c.keys[i]; ++i) {
    if (c.keys[i] == 'G' && std::string(c.keys).find('G') == i)
      for (const char* b : c.breaks) TypeLine(std::string("BP ") + b);
    Press(c.keys[i]);
    CheckStop(std::string("key ") + std::to_string(i + 1) + " (" + c.keys[i] + ")", stops[i]);
    if (HasFatalFailure()) break;
  }
  SaveGrab(Frame(), std::string("stop_line_agreement_") + c.name);
}

INSTANTIATE_TEST_SUITE_P(Programs, StopLineAgreement, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

}  // namespace
