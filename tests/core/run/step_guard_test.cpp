// Steps by source line and the back trace beside GDB 13.1 on every
// source-level fixture program: from the stops tests/fixtures/steps/
// gdb_steps.py chose (functions' first and second passes, loop lines), T and
// P stop where GDB's step and next stopped, on the line GDB shows, with K's
// chain of functions and lines GDB's frames give (a function's inlined
// bodies fold into its frame, as K lists no frames of them). Every
// difference must stand in known_differences.tsv with its reason, and every
// row there must still be a difference.
//
// KESTRAM_STEP_GUARD_OUT=DIR writes each program's differences there as
// table rows (the table's reason where the row stands in it, else "new");
// tests/fixtures/steps/differences.py collects them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/program/load_driver.h"
#include "core/run/break_table.h"
#include "core/runtime/code_view_state.h"
#include "core/runtime/parse.h"
#include "core/runtime/startup_options.h"
#include "core/stack/frame_walker.h"
#include "core/target/register_file.h"
#include "debuginfo/store/source_modules.h"
#include "tests/support/fixture_program.h"

namespace {

const std::string kFixtures = std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/";
const std::string kSteps = kFixtures + "steps/";

std::vector<std::string> Fields(const std::string& text, char separator) {
  std::vector<std::string> fields;
  std::stringstream in(text);
  for (std::string field; std::getline(in, field, separator);) fields.push_back(field);
  return fields;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string HexText(u32 value) {
  char text[16];
  std::snprintf(text, sizeof text, "%x", value);
  return text;
}

// The programs of programs.txt, paths under tests/fixtures.
std::vector<std::string> Programs() {
  std::vector<std::string> programs;
  std::ifstream in(kSteps + "programs.txt");
  for (std::string line; std::getline(in, line);) {
    line = line.substr(0, line.find('#'));
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    if (!line.empty()) programs.push_back(line);
  }
  return programs;
}

// One of GDB's stops: a row of answers/FOLDER/PROGRAM.tsv.
struct GdbStop {
  u32 pc = 0, sp = 0, sum = 0;
  bool exited = false;
  std::string where;                  // FILE:LINE, "-" none
  std::vector<std::string> frames;    // "FUNCTION FILE:LINE", innermost first, "*" an inlined body's
  bool cut = false;                   // GDB listed its most frames
};
struct Sequence {
  std::string label;  // "KIND START"
  char kind = 'T';
  u32 start = 0, pass = 1;
  std::vector<GdbStop> stops;
};

std::vector<Sequence> ReadAnswers(const std::string& path) {
  std::vector<Sequence> sequences;
  std::ifstream in(path);
  std::string text;
  std::getline(in, text);  // the heading
  std::string current;
  while (std::getline(in, text)) {
    const std::vector<std::string> f = Fields(text, '\t');
    if (f.size() != 10) continue;
    if (f[0] != current) {
      current = f[0];
      Sequence s;
      s.kind = f[1][0];
      s.label = f[1] + " " + f[2];
      const size_t hash = f[2].rfind('#'), at = f[2].rfind('@');
      s.pass = static_cast<u32>(std::stoul(f[2].substr(hash + 1, at - hash - 1)));
      s.start = static_cast<u32>(std::stoul(f[2].substr(at + 1), nullptr, 16));
      sequences.push_back(s);
    }
    GdbStop stop;
    stop.pc = static_cast<u32>(std::stoul(f[4], nullptr, 16));
    stop.sp = static_cast<u32>(std::stoul(f[5], nullptr, 16));
    stop.sum = static_cast<u32>(std::stoul(f[6], nullptr, 16));
    stop.exited = f[7] == "exit";
    stop.where = Lower(f[7]);
    if (!stop.exited) {
      stop.frames.push_back(f[8].substr(0, f[8].find(';')) + " " + stop.where);
      if (f[9] != "-")
        for (std::string frame : Fields(f[9], '|')) {
          frame = frame.substr(frame.find_first_not_of(' '));
          frame = frame.substr(0, frame.find_last_not_of(' ') + 1);
          if (frame == "...") {
            stop.cut = true;
            break;
          }
          const size_t space = frame.rfind(' ');
          stop.frames.push_back(frame.substr(0, std::min(space, frame.find(';'))) + " " +
                                Lower(frame.substr(space + 1)));
        }
    }
    sequences.back().stops.push_back(stop);
  }
  return sequences;
}

// GDB's frames as K lists them: each run of inlined bodies folds into the
// function that holds them; the innermost frame keeps the stop's line, a
// caller its own line (the outermost body's call). A chain GDB cut short
// loses its last, maybe partial, frame.
std::vector<std::string> FoldedFrames(const GdbStop& stop) {
  std::vector<std::string> folded;
  std::string innermostLine;
  for (const std::string& frame : stop.frames) {
    const size_t space = frame.rfind(' ');
    if (folded.empty() && innermostLine.empty()) innermostLine = frame.substr(space + 1);
    if (frame[0] == '*') continue;
    folded.push_back(frame.substr(0, space) + " " + (folded.empty() ? innermostLine : frame.substr(space + 1)));
  }
  if (stop.cut && !folded.empty()) folded.pop_back();
  return folded;
}

// What a stop shows, as the table writes it: "PC FILE:LINE K: FRAME < ...".
std::string StopText(u32 pc, const std::string& where, const std::vector<std::string>& frames) {
  std::string text = HexText(pc) + " " + where + " K:";
  for (size_t i = 0; i < frames.size(); ++i) text += (i ? " < " : " ") + frames[i];
  return text;
}

// A row of known_differences.tsv: program, sequence, stop, GDB's answer,
// ours, reason.
struct Difference {
  std::string program, sequence;
  u32 stop = 0;
  std::string gdb, ours, reason;
  std::string Key() const { return program + "\t" + sequence + "\t" + std::to_string(stop); }
  std::string Row() const {
    return program + "\t" + sequence + "\t" + std::to_string(stop) + "\t" + gdb + "\t" + ours + "\t" + reason;
  }
};

std::map<std::string, Difference> KnownDifferences(const std::string& program) {
  std::map<std::string, Difference> known;
  std::ifstream in(kSteps + "known_differences.tsv");
  for (std::string text; std::getline(in, text);) {
    const std::vector<std::string> f = Fields(text, '\t');
    if (f.size() != 6 || f[0] != program) continue;
    Difference d{f[0], f[1], static_cast<u32>(std::stoul(f[2])), f[3], f[4], f[5]};
    known[d.Key()] = d;
  }
  return known;
}

class StepGuard : public runtest::FixtureProgramCore, public ::testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override {
    runtest::FixtureProgramCore::SetUp();
    if (HasFatalFailure()) return;
    ObjectKind = 1;  // "-XC"
    CommandAreaRows = 0;
  }
  void TearDown() override {
    SourceStepMode = 0;
    runtest::FixtureProgramCore::TearDown();
  }

  // Loads the program as GDB's recorder starts each sequence, in a fresh
  // simulator: the RAM all zero and the registers too, so that no sequence
  // starts from what an earlier one left.
  bool Load() {
    ClearBreakTable();
    static const std::vector<u8> zeros(emutest::kIoBase - emutest::kRamBase);
    EmuWriteBlock(zeros.data(), emutest::kRamBase, static_cast<u32>(zeros.size()));
    for (u32 r = 1; r < 32; ++r) EmuSetRegister(r, 0);
    ReadAllRegisters();
    Command("L " + kFixtures + GetParam());
    SourceStepMode = 2;
    return LoadResult == 0;
  }

  bool Exited() {
    const bool exited = driver.statusTexts.size() > statusSeen_ &&
                        driver.statusTexts.back().find("program exit") != std::string::npos;
    statusSeen_ = driver.statusTexts.size();
    return exited;
  }

  // Runs the command and waits for its end; whether the program ended.
  bool Run(const std::string& command) {
    statusSeen_ = driver.statusTexts.size();
    Command(command);
    WaitUntilStopped(20000);
    return Exited();
  }

  u32 RegisterSum() {
    u32 sum = 0;
    for (int r = 1; r < 32; ++r)
      if (r != 3) sum += RegisterFile.r[r];
    return sum;
  }
  bool At(const GdbStop& s) {
    return ProgramCounter == s.pc && RegisterFile.r[3] == s.sp && (!sumsAgree_ || RegisterSum() == s.sum);
  }

  // K's frames: "FUNCTION FILE:LINE" (FILE:LINE "-" where K shows none),
  // innermost first.
  std::vector<std::string> OurFrames() {
    std::vector<std::string> frames;
    const int count = BuildBacktrace();
    for (int n = 0; n < count; ++n) {
      char text[BacktraceLineSize];
      GetBacktraceLine(text, sizeof text, n);
      std::string line;
      for (const char* c = text; *c; ++c)
        if (static_cast<unsigned char>(*c) >= 0x20) line += *c;
      // " FILE : LINE : ADDRESS NAME+OFFSET(ARGUMENTS)" or, without a
      // line, "   : ADDRESS NAME(...)".
      const std::vector<std::string> parts = Fields(line, ':');
      std::string where = "-", rest = line;
      if (parts.size() >= 3) {
        auto trim = [](std::string s) {
          s.erase(0, s.find_first_not_of(' '));
          return s.substr(0, s.find_last_not_of(' ') + 1);
        };
        where = Lower(trim(parts[0])) + ":" + trim(parts[1]);
        rest = line.substr(line.find(':', line.find(':') + 1) + 1);
      } else if (parts.size() == 2) {
        rest = parts[1];
      }
      rest.erase(0, rest.find_first_not_of(' '));
      rest.erase(0, rest.find(' ') + 1);  // the address
      std::string name = rest.substr(0, rest.find_first_of("+("));
      frames.push_back(name + " " + where);
    }
    return frames;
  }
  // The stop's line as the code area and K's innermost frame show it: its
  // row's (or, where a step over lines stopped on an inlined body's first
  // address, the body's call line), between rows the closest row's below.
  std::string OurWhere() {
    u32 line = 0;
    const char* file = AddressToPcLine(ProgramCounter, &line);
    if (file == nullptr) file = AddressToNearestLine(ProgramCounter, &line);
    if (file == nullptr) return "-";
    std::string name = file;
    name = name.substr(name.find_last_of("/\\") + 1);
    return Lower(name) + ":" + std::to_string(line);
  }

  // Replays one sequence; its differences.
  void Replay(const Sequence& sequence, std::vector<Difference>* differences) {
    auto differ = [&](u32 stop, const std::string& gdb, const std::string& ours) {
      differences->push_back({GetParam(), sequence.label, stop, gdb, ours, ""});
    };
    if (!Load()) {
      differ(0, "-", "the program does not load");
      return;
    }
    Command("BP " + Hex(sequence.start) + "," + std::to_string(sequence.pass));
    const bool exited = Run("G ,/W");
    ClearBreakTable();
    const GdbStop& first = sequence.stops.front();
    if (exited || ProgramCounter != first.pc || RegisterFile.r[3] != first.sp) {
      differ(0, HexText(first.pc), "start not reached: " + HexText(ProgramCounter));
      return;
    }
    sumsAgree_ = RegisterSum() == first.sum;
    bool ended = false;
    for (size_t i = 0;;) {
      const GdbStop& gdb = sequence.stops[i];
      const std::string gdbText = gdb.exited ? "exit" : StopText(gdb.pc, gdb.where, FoldedFrames(gdb));
      std::string ours = "exit";
      if (!ended) {
        std::vector<std::string> frames = OurFrames();
        if (gdb.cut && frames.size() > FoldedFrames(gdb).size()) frames.resize(FoldedFrames(gdb).size());
        ours = StopText(ProgramCounter, OurWhere(), frames);
      }
      if (ours != gdbText) {
        // Where GDB stopped but shown otherwise: the steps go on. Else back
        // in step at a later stop of GDB's where this one is, or at GDB's
        // stop by running on to it; else the sequence ends here.
        if (!ended && !gdb.exited && At(gdb)) {
          differ(static_cast<u32>(i), gdbText, ours);
        } else {
          size_t later = i + 1;
          while (!ended && later < sequence.stops.size() &&
                 (sequence.stops[later].exited || !At(sequence.stops[later])))
            ++later;
          if (!ended && later < sequence.stops.size()) {
            differ(static_cast<u32>(i), gdbText, ours);
            i = later;
            continue;
          }
          bool again = false;
          for (int tries = 0; tries < 4 && !again && !ended && !gdb.exited; ++tries) {
            Command("BP " + Hex(gdb.pc));
            ended = Run("G ,/W");
            ClearBreakTable();
            again = !ended && At(gdb);
          }
          differ(static_cast<u32>(i), gdbText, again ? ours : ours + " (the rest not compared)");
          if (!again) return;
        }
      }
      if (gdb.exited || i + 1 >= sequence.stops.size()) return;
      ended = Run(sequence.kind == 'T' ? "T" : "P");
      ++i;
    }
  }

  size_t statusSeen_ = 0;
  bool sumsAgree_ = false;
};

}  // namespace

TEST_P(StepGuard, StepsAndFramesAreGdbsOrKnownDifferences) {
  const std::string stem = GetParam().substr(0, GetParam().rfind('.'));
  const std::vector<Sequence> sequences = ReadAnswers(kSteps + "answers/" + stem + ".tsv");
  ASSERT_FALSE(sequences.empty()) << "no answers recorded for " << GetParam();
  std::vector<Difference> found;
  for (const Sequence& sequence : sequences) Replay(sequence, &found);
  std::map<std::string, Difference> known = KnownDifferences(GetParam());
  std::string unexpected, stale, out;
  std::set<std::string> seen;
  for (Difference& d : found) {
    const auto row = known.find(d.Key());
    const bool listed = row != known.end() && row->second.gdb == d.gdb && row->second.ours == d.ours;
    d.reason = listed ? row->second.reason : "new";
    if (listed) seen.insert(d.Key());
    if (!listed) unexpected += d.Row() + "\n";
    out += d.Row() + "\n";
  }
  for (const auto& [key, d] : known)
    if (!seen.count(key)) stale += d.Row() + "\n";
  if (const char* dir = std::getenv("KESTRAM_STEP_GUARD_OUT")) {
    std::string name = stem;
    std::replace(name.begin(), name.end(), '/', '+');
    std::ofstream(std::string(dir) + "/" + name + ".tsv") << out;
  }
  EXPECT_EQ("", unexpected) << "differences from GDB that known_differences.tsv does not list";
  EXPECT_EQ("", stale) << "rows of known_differences.tsv that are no longer differences";
}

INSTANTIATE_TEST_SUITE_P(Programs, StepGuard, ::testing::ValuesIn(Programs()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name;
                           for (char c : info.param.substr(0, info.param.rfind('.')))
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });
