// Loading I/O definition files of 625 to 5,000 registers (groups of 50, three
// fields each): the preprocessor and the reader's first pass, then the
// second pass of the last register. The load should be linear in the file's
// size: the fitted complexity and the bytes per second say so.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/target/emulator_config.h"
#include "debuginfo/store/debug_info_store.h"
#include "iowindow/db/io_database.h"
#include "iowindow/db/io_reader.h"
#include "iowindow/db/io_tree.h"

namespace {

std::string Directory() {
  static std::string directory = [] {
    char pattern[] = "/tmp/kestram-io-bench-XXXXXX";
    const char* made = mkdtemp(pattern);
    std::string path = made ? made : "/tmp";
    setenv("TMP", path.c_str(), 1);
    return path;
  }();
  return directory;
}

// A definition file of n registers; its path and size.
std::string MakeFile(int registers, size_t* bytes) {
  // The count is part of the name, so each size has its own file.
  const std::string path = Directory() + "/BENCH" + std::to_string(registers) + ".IO";
  std::string text = "// generated for the load benchmark\r\n#define WIDE 1\r\n";
  char line[256];
  for (int r = 0; r < registers; ++r) {
    // A group opens at every 50th register and closes after its 50th or the last one: 625
    // registers make 12 full groups and one of 25.
    if (r % 50 == 0) {
      std::snprintf(line, sizeof line, "$GROUP%d : \"group %d\" = {\r\n", r / 50, r / 50);
      text += line;
    }
    // Registers are two bytes apart and the mask keeps three hex digits, so offsets start again at
    // 0x000 from register 2048.
    std::snprintf(line, sizeof line,
                  "  REG%d : \"register %d\" = { offset 0x%03X; size word; default 0; valid 0xFFFF, 0xFFFF; }, {\r\n",
                  r, r, (r * 2) & 0xFFF);
    text += line;
    text += "    flag (15) \"EN\" = 0:\"off\", 1:\"on\";\r\n";
    text += "    flag:S (14-12) \"MODE\" = 0:\"a\", 1:\"b\", 2:\"c\", 3:\"d\";\r\n";
    // The three fields cover bits 15, 14-12 and 11-0, all 16 of the word. This text is appended as
    // it stands, not formatted, so %03x reaches the file.
    text += "#if WIDE\r\n    value (11-0) \"COUNT\" = put:[%03x], get:[H:0-11];\r\n#endif\r\n";
    text += "  };\r\n";
    if (r % 50 == 49 || r + 1 == registers) text += "};\r\n";
  }
  // The temporary stream closes at the end of the statement, so the file is complete before its
  // path is returned.
  std::ofstream(path, std::ios::binary) << text;
  *bytes = text.size();
  return path;
}

void BM_LoadDefinitionFile(benchmark::State& state) {
  EnsureDebugInfoStore();
  PeripheralIoBase = 0xFFF000;
  size_t bytes = 0;
  const std::string path = MakeFile(static_cast<int>(state.range(0)), &bytes);
  u32 lines = 0;
  for (auto _ : state) {
    lines = IoLoadDefinitionPath(path.c_str());
    benchmark::DoNotOptimize(lines);
  }
  if (IoErrorState().code != 0) state.SkipWithError("the file did not load");
  // N is the file's size in bytes, not the register count, so the fit is against size.
  state.SetComplexityN(static_cast<int64_t>(bytes));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
  state.counters["registers"] = static_cast<double>(state.range(0));
  state.counters["file_kb"] = static_cast<double>(bytes) / 1024.0;
  IoCloseDefinition();
}
// The range gives both ends and the powers of two between them: 625, 1024, 2048, 4096 and 5000.
BENCHMARK(BM_LoadDefinitionFile)->RangeMultiplier(2)->Range(625, 5000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_SecondPassOfTheLastRegister(benchmark::State& state) {
  EnsureDebugInfoStore();
  size_t bytes = 0;
  const std::string path = MakeFile(static_cast<int>(state.range(0)), &bytes);
  IoLoadDefinitionPath(path.c_str());
  // Read after the load, which builds the tree; the loop then parses this one entry again and
  // again.
  const u32 last = IoNodeHighId;
  for (auto _ : state) benchmark::DoNotOptimize(IoParseEntryDetails(last, true));
  if (IoErrorState().code != 0) state.SkipWithError("the entry did not read");
  IoCloseDefinition();
}
// Both sizes parse a single entry, so a longer time at 5,000 would mean the pass depends on the
// file's size.
BENCHMARK(BM_SecondPassOfTheLastRegister)->Arg(625)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // With an error code remove_all does not throw, so a failed clean-up leaves the exit status at
  // 0.
  std::error_code ignored;
  std::filesystem::remove_all(Directory(), ignored);
  return 0;
}
