// Break points on lines and steps by source line beside GDB 13.1 on the
// statement-rows programs (tests/fixtures/statements: a loop whose set-up
// GCC hoists, a helper inlined into a loop, calls through registers, at -Os
// and -O2 for the V850 and the V850E, and TinyCrypt's CBC encryption at
// -O1): where GDB's "break FILE:LINE", "continue", "next" and "step" stopped
// (NAME.stops.tsv, written by gdb_stops.sh), the debugger's BP, G, P and T
// stop too, on every pass of a loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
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

const std::string kFolder = std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/statements/";

// One stop of GDB's: a row of NAME.stops.tsv.
struct GdbStop {
  u32 stop;
  u32 pc;
  std::string function;
  std::string file;  // its name alone, upper case as the modules keep it
  u32 line;
  std::string counter1, counter2;
};

std::string UpperName(const std::string& path) {
  std::string name = path.substr(path.find_last_of('/') + 1);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

// The scenarios in the order of the file, each with its stops.
std::vector<std::pair<std::string, std::vector<GdbStop>>> ReadStops(const std::string& path) {
  std::vector<std::pair<std::string, std::vector<GdbStop>>> scenarios;
  std::ifstream in(path);
  std::string text;
  std::getline(in, text);  // the heading
  while (std::getline(in, text)) {
    std::vector<std::string> f;
    std::stringstream fields(text);
    for (std::string field; std::getline(fields, field, '\t');) f.push_back(field);
    if (f.size() != 9) continue;
    GdbStop s{static_cast<u32>(std::stoul(f[2])), static_cast<u32>(std::stoul(f[3], nullptr, 16)), f[4],
              f[5] == "-" ? "" : UpperName(f[5]), f[6] == "-" ? 0u : static_cast<u32>(std::stoul(f[6])), f[7], f[8]};
    if (scenarios.empty() || scenarios.back().first != f[1]) scenarios.push_back({f[1], {}});
    scenarios.back().second.push_back(s);
  }
  return scenarios;
}

// Where a program keeps the two counters GDB printed: a symbol, an offset
// and the size.
struct Counter {
  const char* symbol;
  u32 offset, size;
};
struct ProgramCounters {
  const char* prefix;
  Counter counters[2];
};
constexpr ProgramCounters kCounters[] = {
    {"rows_", {{"_isr_count", 0, 4}, {"_tank", 32, 4}}},      // isr_count, tank.head
    {"crypto_", {{"_cipher", 16, 1}, {"_cipher", 32, 1}}},  // cipher[16], cipher[32]
};

class StatementRows : public runtest::FixtureProgramCore, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    runtest::FixtureProgramCore::SetUp();
    if (HasFatalFailure()) return;
    ObjectKind = 1;  // "-XC"
    CopyFixtures(kFolder, {"rows.c", "pump.c", "pump.h", "cbc_main.c", GetParam()});
    std::filesystem::copy_file(kFolder + "tinycrypt/lib/source/cbc_mode.c", directory_ + "/cbc_mode.c");
    Command(std::string("L ") + GetParam());
    ASSERT_EQ(0u, LoadResult);
    std::string error;
    ASSERT_TRUE(image.LoadFile(kFolder + GetParam(), &error)) << error;
    ASSERT_EQ(2, SourceStepMode);
    const std::string stem = std::string(GetParam()).substr(0, std::string(GetParam()).rfind('.'));
    scenarios_ = ReadStops(kFolder + stem + ".stops.tsv");
    ASSERT_FALSE(scenarios_.empty());
    for (const ProgramCounters& p : kCounters)
      if (std::string(GetParam()).rfind(p.prefix, 0) == 0) counters_ = &p;
    ASSERT_NE(nullptr, counters_);
  }

  std::string CounterValue(int n) {
    const Counter& c = counters_->counters[n];
    const u32 address = Symbol(c.symbol) + c.offset;
    return std::to_string(c.size == 1 ? EmuReadByte(address) : EmuReadWord(address));
  }

  // The function whose code holds the address: the nearest function symbol
  // at or below it.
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

  // The line the debugger shows for a stop.
  std::string ShownLine(u32 pc) {
    u32 line = 0;
    const char* file = AddressToLine(pc, &line);
    return file == nullptr ? std::string("none") : std::string(file) + ":" + std::to_string(line);
  }
  static std::string GdbLine(const GdbStop& s) { return s.file + ":" + std::to_string(s.line); }

  // A break point on GDB's line: its address is GDB's; each stop is GDB's,
  // with the program's counters as GDB saw them, shown at GDB's line.
  void CheckBreak(const std::string& scenario, const std::vector<GdbStop>& stops) {
    const GdbStop& where = stops.front();
    ASSERT_EQ(0u, where.stop) << scenario;
    ASSERT_EQ(1u, std::count_if(stops.begin(), stops.end(), [](const GdbStop& s) { return s.stop == 0; }))
        << scenario << ": GDB set one location";
    Command("BP ." + where.file + ":" + std::to_string(where.line));
    ASSERT_EQ(1, BreakCount) << scenario;
    EXPECT_EQ(where.pc, BreakTable[0].address) << scenario;
    for (size_t i = 1; i < stops.size(); ++i) {
      const GdbStop& s = stops[i];
      Command("G ,/W");
      ASSERT_EQ(s.pc, ProgramCounter) << scenario << ", stop " << s.stop;
      EXPECT_EQ(s.counter1, CounterValue(0)) << scenario << ", stop " << s.stop;
      EXPECT_EQ(s.counter2, CounterValue(1)) << scenario << ", stop " << s.stop;
      EXPECT_EQ(GdbLine(s), ShownLine(ProgramCounter)) << scenario << ", stop " << s.stop;
    }
  }

  // The line a stop shows for the PC (the code area, K).
  std::string PcLine(u32 pc) {
    u32 line = 0;
    const char* file = AddressToPcLine(pc, &line);
    return file == nullptr ? std::string("none") : std::string(file) + ":" + std::to_string(line);
  }

  // P stops where GDB's "next" stopped and shows GDB's line there: at a
  // statement row, and where the code enters a piece of an inlined body
  // (again) at a row that is no statement, where GDB shows the body's call.
  void CheckNext(const std::string& scenario, const std::vector<GdbStop>& stops) {
    for (const GdbStop& s : stops) {
      if (s.stop != 0) Command("P");
      ASSERT_EQ(s.pc, ProgramCounter) << scenario << ", stop " << s.stop;
      EXPECT_EQ(s.counter1, CounterValue(0)) << scenario << ", stop " << s.stop;
      if (s.stop != 0) {
        EXPECT_EQ(GdbLine(s), PcLine(ProgramCounter)) << scenario << ", stop " << s.stop;
      }
    }
  }

  // T stops where GDB's "step" stopped, in the same function; in a
  // function it has just entered or returned to, GDB stops after the
  // function's prologue, the debugger at the function's first statement
  // row, so that only the function is compared there (not where, nor what
  // the prologue's statements changed).
  void CheckStep(const std::string& scenario, const std::vector<GdbStop>& stops) {
    for (size_t i = 0; i < stops.size(); ++i) {
      const GdbStop& s = stops[i];
      if (s.stop != 0) Command("T");
      ASSERT_EQ(s.function, FunctionAt(ProgramCounter)) << scenario << ", stop " << s.stop;
      if (i == 0 || stops[i - 1].function == s.function) {
        EXPECT_EQ(s.pc, ProgramCounter) << scenario << ", stop " << s.stop;
        EXPECT_EQ(GdbLine(s), ShownLine(ProgramCounter)) << scenario << ", stop " << s.stop;
        EXPECT_EQ(s.counter1, CounterValue(0)) << scenario << ", stop " << s.stop;
      }
    }
  }

  std::vector<std::pair<std::string, std::vector<GdbStop>>> scenarios_;
  const ProgramCounters* counters_ = nullptr;
};

TEST_P(StatementRows, BreakPointsAndStepsStopWhereGdbStops) {
  for (const auto& [scenario, stops] : scenarios_) {
    SCOPED_TRACE(scenario);
    // Each scenario from the program's start.
    ClearBreakTable();
    Command(std::string("L ") + GetParam());
    ASSERT_EQ(0u, LoadResult);
    const std::string kind = scenario.substr(0, scenario.find(' '));
    if (kind == "break") {
      CheckBreak(scenario, stops);
      continue;
    }
    // The steps start where GDB's did: at a function's first instruction,
    // or at a break point on a line.
    Command("G " + Hex(stops.front().pc));
    ASSERT_EQ(stops.front().pc, ProgramCounter) << scenario;
    if (kind == "next")
      CheckNext(scenario, stops);
    else
      CheckStep(scenario, stops);
  }
}

// GCC calls through a register with "jarl .+4, lp; add 4, lp; jmp [reg]"
// (for the V850 and the V850E alike: a pointer, or a function's address
// kept in a register over a loop): P by instruction steps over the three as
// over one call, from the first, and over the jump from the last.
TEST_P(StatementRows, PByInstructionStepsOverACallThroughARegisterAsOneCall) {
  // The sequences of the program's own code.
  std::vector<u32> calls;
  for (const char* function : {"_main", "_tc_cbc_mode_encrypt"}) {
    u32 start = 0;
    if (!image.FindSymbol(function, &start)) continue;
    for (u32 a = start; a < start + 0x100; a += 2)
      if ((EmuReadHalf(a) & 0xFFC0) == 0xFF80 && EmuReadHalf(a + 2) == 4 && EmuReadHalf(a + 4) == 0xFA44 &&
          (EmuReadHalf(a + 6) & 0xFFE0) == 0x0060)
        calls.push_back(a);
  }
  ASSERT_FALSE(calls.empty());
  struct Case {
    u32 from, to;  // offsets from the JARL
  } cases[] = {{0, 8}, {4, 6}, {6, 8}};
  for (const u32 call : calls) {
    for (const Case& c : cases) {
      ClearBreakTable();
      Command(std::string("L ") + GetParam());
      Command("G " + Hex(call));
      ASSERT_EQ(call, ProgramCounter) << std::hex << call;
      SourceStepMode = 0;
      while (ProgramCounter != call + c.from) Command("T");
      const u32 sp = RegisterFile.r[3];
      Command("P");
      SourceStepMode = 2;
      EXPECT_EQ(call + c.to, ProgramCounter) << "P from " << std::hex << call + c.from;
      EXPECT_EQ(sp, RegisterFile.r[3]) << "P from " << std::hex << call + c.from;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, StatementRows,
                         ::testing::Values("rows_v850_Os.elf", "rows_v850_O2.elf", "rows_v850e_Os.elf",
                                           "rows_v850e_O2.elf", "crypto_v850e_O1.elf"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
