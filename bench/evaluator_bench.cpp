// Speed of the expression evaluator: a mix of typical watch and break-point
// condition expressions over a GCC-built program (tests/fixtures/debuginfo)
// loaded with "L" into the simulated target and run to main, with the types
// of its globals as a DWARF reader describes them. Prints expressions per
// second; a conditional break point evaluates one at every hit, so the aim
// is at least a million simple expressions per second.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/runtime/parse.h"
#include "core/runtime/front_end_protocol.h"
#include "core/runtime/startup_options.h"
#include "core/target/emulator_interface.h"
#include "core/target/register_file.h"
#include "debuginfo/evaluator/evaluate.h"
#include "debuginfo/store/global_symbols.h"
#include "debuginfo/store/type_table.h"
#include "debuginfo/types/member_list.h"
#include "debuginfo/types/type_records.h"
#include "batch/headless_driver.h"
#include "tests/support/type_builder.h"

namespace {
using namespace typetest;

const std::string kFixture = std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/debuginfo/dbg_v850_O0.elf";
constexpr char kConfig[] = "MAP 0,3FFFF\r\nMAP FF8000,FFFFFF\r\nINIT_PC 0\r\nINIT_SP FFEF00\r\n";

// Stays null until StartProgram creates it, so it tells both whether a session exists and whether
// main has one to stop.
HeadlessDriver* Driver = nullptr;
std::string Directory;

// The program's globals get the types of types.c.
void DescribeGlobals() {
  TypeRecordStyle = 1;
  const TypeId point = AddStruct("point", 4, {{"x", 0x81, 0}, {"y", 0x81, 2}}, true);
  // The id is worked out before the type exists, because the next member points at the record
  // itself. AddStruct must then give this id and MakePointerType record + 1, so no type may be
  // added between these lines.
  const TypeId record = TypeIdsUsed + 512;
  // A bit field's last two numbers are its width and first bit: at offset 20, sign takes bits 0 to
  // 6 and wide the 25 bits from 7, filling the 32-bit word that ends the 24 bytes.
  AddStruct("record", 24,
            {{"tag", 0x80, 0}, {"value", 0x82, 4}, {"where", point, 8}, {"next", record + 1, 12},
             {"flags", 0x84, 16, 3, 0}, {"mode", 0x84, 16, 5, 3}, {"low", 0x85, 17, 4, 0},
             {"high", 0x85, 18, 12, 0}, {"sign", 0x82, 20, 7, 0}, {"wide", 0x86, 20, 25, 7}},
            true);
  MakePointerType(record, 0x73);
  // The row is made first: 4 ints, then 3 such rows, so g_matrix[2][3] is the last element.
  const struct {
    const char* name;
    TypeId type;
  } globals[] = {
      {"counter", 0x82},
      {"g_record", record},
      {"g_colour", AddEnum("colour", 0x82, {{"RED", 0}, {"GREEN", 2}, {"BLUE", 7}})},
      {"g_matrix", AddArray(AddArray(0x82, 4), 3)},
      {"g_points", AddArray(point, 5)},
      {"g_int_ptr", MakePointerType(0x82, 0x73)},
  };
  // FindSymbol gives the index plus one and 0 for an unknown name, hence the - 1; a name not found
  // is skipped.
  for (const auto& g : globals) {
    if (const u32 index = FindSymbol(g.name, 0)) SymbolAt(index - 1)->aux = g.type;
  }
}

// Once Driver is set, later calls return at once, so the benchmarks share one session and its
// types are added once.
bool StartProgram() {
  if (Driver) return true;
  setenv("ZYN4W32_INI", "/nonexistent/zyn4w32.ini", 1);
  char pattern[] = "/tmp/kestram-eval-bench-XXXXXX";
  // mkdtemp writes the final name over the X's, so pattern has to be a writable array.
  Directory = mkdtemp(pattern);
  if (FILE* f = std::fopen((Directory + "/kstdruvo.cfg").c_str(), "wb")) {
    std::fputs(kConfig, f);
    std::fclose(f);
  }
  // The copy lies beside the configuration, which lets "L" name it without a path.
  std::filesystem::copy_file(kFixture, Directory + "/dbg_v850_O0.elf");
  SharedTextBuffer[0] = 0;
  if (OpenEmulator() != 0) return false;
  Driver = new HeadlessDriver;
  if (!Driver->Start("", Directory)) return false;
  ObjectKind = 1;  // "-XC"
  Driver->TypeLine("L dbg_v850_O0.elf");
  Driver->TypeLine("G main");
  // Has to follow "L", whose symbols it looks up. The typed lines return nothing that is checked
  // here, so finding g_record stands for a successful load.
  DescribeGlobals();
  return FindSymbol("g_record", 0) != 0;
}

struct Expression {
  const char* name;
  const char* text;
  bool typed;  // a C expression; otherwise a command-language operand
};

// Typed rows go through EvaluateExpression, the last three through EvaluateAtCursor. The
// benchmarks registered below keep pointers to these rows, so the table must outlive them.
const Expression kMix[] = {
    {"variable", "counter", true},
    {"condition", "counter == 8", true},
    {"member", "g_record.value", true},
    {"nested member", "g_record.where.y", true},
    {"bit field", "g_record.sign", true},
    {"array of arrays", "g_matrix[2][3]", true},
    {"array of structs", "g_points[2].y", true},
    {"pointer", "*g_int_ptr + 1", true},
    {"enum condition", "g_colour == 7 || counter < 0", true},
    {"compound condition", "g_record.value > 40 && g_matrix[1][2] != 0", true},
    {"arithmetic", "g_matrix[2][3] * 2 - g_record.where.x", true},
    {"literal", "1 + 2 * 3", true},
    {"operand", "counter+10", false},
    {"target word", "*counter", false},
    {"typed bracket", "VAL(counter == 7)", false},
};

u32 EvaluateOne(const Expression& e) {
  // Cleared first, so that afterwards it speaks for this expression alone; BM_Expression relies on
  // that.
  ErrorWord = 0;
  if (e.typed) {
    ValueRecord v{};
    EvaluateExpression(&v, ProgramCounter, e.text, 0);
    return v.value;
  }
  // EvaluateAtCursor gets the address of this local pointer, so e.text still points at the start
  // for the next iteration.
  const char* p = e.text;
  return EvaluateAtCursor(&p);
}

void BM_Expression(benchmark::State& state, const Expression* e) {
  if (!StartProgram()) {
    state.SkipWithError("the fixture could not be loaded");
    return;
  }
  // The comma runs the expression once, untimed, and then tests ErrorWord, so that an error path
  // is not measured as a result.
  if (EvaluateOne(*e), ErrorWord != 0) {
    state.SkipWithError("the expression does not evaluate");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(EvaluateOne(*e));
  state.counters["expr/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_WatchAndConditionMix(benchmark::State& state) {
  if (!StartProgram()) {
    state.SkipWithError("the fixture could not be loaded");
    return;
  }
  u64 count = 0;
  for (auto _ : state) {
    for (const Expression& e : kMix) benchmark::DoNotOptimize(EvaluateOne(e));
    // Counts expressions, not passes: with 15 rows, 100 iterations add 1,500.
    count += sizeof kMix / sizeof kMix[0];
  }
  state.counters["expr/s"] = benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WatchAndConditionMix);

// The initialiser runs before main, so these benchmarks are registered by the time
// RunSpecifiedBenchmarks looks for them.
const int kRegistered = [] {
  for (const Expression& e : kMix) {
    benchmark::RegisterBenchmark((std::string("BM_Expression/") + e.name).c_str(), BM_Expression, &e);
  }
  return 0;
}();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Null when a filter matched no benchmark, as then nothing called StartProgram.
  if (Driver) {
    Driver->Stop();
    CloseEmulator();
    std::filesystem::remove_all(Directory);
  }
  return 0;
}
