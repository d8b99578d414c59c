// Reading the DWARF of a function whose block lies in 1,024 pieces
// (DW_AT_ranges) with four variables sharing one location list of 4,000
// entries, against the same list in a block of one piece: the reading's
// cost grows with the list and the pieces added, not multiplied. Its aim:
// the 1,024 pieces cost at most a few times the single piece. The sections
// are made in memory (tests/support/pieced_block_dwarf.h); no tool is
// needed.
#include <benchmark/benchmark.h>

#include "core/runtime/startup_options.h"
#include "debuginfo/loaders/dwarf_info_section.h"
#include "debuginfo/loaders/dwarf_sections.h"
#include "debuginfo/store/debug_info_store.h"
#include "tests/support/pieced_block_dwarf.h"

namespace {

void BM_ReadPiecedBlock(benchmark::State& state) {
  EnsureDebugInfoStore();
  ObjectKind = 1;
  const Dwarf2SectionData sections =
      piecedblock::Sections(static_cast<u32>(state.range(0)), static_cast<u32>(state.range(1)), 4);
  for (auto _ : state) {
    state.PauseTiming();
    ResetDebugInfoStore();
    Dwarf2Sections = sections;
    state.ResumeTiming();
    benchmark::DoNotOptimize(ReadDwarf2InfoSections());
  }
  ResetDwarf2Sections();
  ResetDebugInfoStore();
  state.SetLabel(std::to_string(state.range(0)) + " pieces, " + std::to_string(state.range(1)) + " list entries");
}
BENCHMARK(BM_ReadPiecedBlock)->Args({1, 4000})->Args({1024, 4000})->Args({1024, 1000})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
