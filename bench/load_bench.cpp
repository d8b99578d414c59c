// Loading the generated big programs (symbols, and line tables where the
// debug readers give them) against v850-elf-readelf --syms
// --debug-dump=line on the same files; two sizes show how the time grows.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/v850_tools.h"
#include "core/runtime/startup_options.h"
#include "debuginfo/loaders/elf_reader.h"
#include "core/program/load_driver.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/global_symbols.h"
#include "debuginfo/store/source_modules.h"

namespace {

std::string BigProgram(int64_t functions) {
  return std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/debuginfo/big_" + std::to_string(functions) + ".elf";
}

void BM_LoadSymbolsAndLines(benchmark::State& state) {
  const std::string path = BigProgram(state.range(0));
  ObjectKind = 1;                  // "-XC"
  LoadFlags = LoadSymbolsOnly;     // nothing goes to a target
  DebugAreaScale = 64;
  for (auto _ : state) {
    ResetDebugInfoStore();
    if (LoadElfFile(path.c_str(), 1) != 0) {
      state.SkipWithError("the program did not load");
      return;
    }
    SortSymbols();
  }
  state.counters["symbols"] = SymbolCount;
  state.counters["modules"] = ModuleCount;
  state.SetItemsProcessed(state.iterations() * SymbolCount);
}
BENCHMARK(BM_LoadSymbolsAndLines)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

void BM_ReadelfSymsAndLines(benchmark::State& state) {
  const std::string readelf = benchtools::FindV850Tool("v850-elf-readelf");
  if (readelf.empty()) {
    state.SkipWithError("v850-elf-readelf not found");
    return;
  }
  const std::string path = BigProgram(state.range(0));
  const char* argv[] = {readelf.c_str(), "--syms", "--debug-dump=line", path.c_str(), nullptr};
  for (auto _ : state)
    if (benchtools::RunQuietly(argv) != 0) state.SkipWithError("readelf failed");
}
BENCHMARK(BM_ReadelfSymsAndLines)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
