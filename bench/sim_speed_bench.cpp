// Speed of the V850 simulator: a compiled loop-heavy program (CRC-32 and an
// insertion sort, tests/fixtures/v850/bench_loop.c) run to its exit call, in
// millions of simulated instructions per second. Where the GNU V850 simulator
// is available (V850_TOOLCHAIN_DIR, /opt/v850-elf, the shared toolchain or
// v850-elf-run on PATH), the same programs run on it in the same process and
// the summary prints both figures and their ratio. The same programs also run
// through the emulator library's C interface (ZynRun, then ZynInfo polled
// until the target stops, as the debugger does), with the trace off and on.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "elf_image.h"
#include "emulator/zyn4w32.h"
#include "fixture_runner.h"
#include "v850_tools.h"

namespace {

const std::string kDir = std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/v850/";
const char* const kPrograms[] = {"bench_loop_v850e_O2.elf", "bench_loop_v850_O0.elf"};

std::map<std::string, double> g_ours_mips, g_gnu_mips, g_lib_mips, g_lib_traced_mips;

uint64_t ExpectedInstructions(const std::string& elf) {
  std::ifstream f(kDir + "expected.txt");
  std::string line;
  while (std::getline(f, line)) {
    std::istringstream in(line);
    std::string name, isa;
    unsigned status;
    uint64_t insns;
    if (in >> name >> isa >> status >> insns && name == elf) return insns;
  }
  return 0;
}

const std::string& GnuSimulator() {
  static const std::string path = benchtools::FindV850Tool("v850-elf-run");
  return path;
}

// Runs the GNU simulator on elf; returns its exit status or -1.
int RunGnu(const std::string& sim, const std::string& elf) {
  static const std::vector<std::string> memory = benchtools::GnuSimMemoryWords();
  std::vector<const char*> argv = {sim.c_str()};
  for (const std::string& w : memory) argv.push_back(w.c_str());
  argv.push_back(elf.c_str());
  argv.push_back(nullptr);
  return benchtools::RunQuietly(argv.data());
}

// Loads a test program; false, with the benchmark skipped, when it cannot.
bool LoadProgram(benchmark::State& state, const char* program, ElfImage* image) {
  std::string error;
  if (image->LoadFile(kDir + program, &error)) return true;
  state.SkipWithError(error.c_str());
  return false;
}

// True for the programs built for the base V850 core (named *_v850_*).
bool IsBaseIsaProgram(const char* program) { return std::string(program).find("_v850_") != std::string::npos; }

// An observer that only counts, to show the cost of the instrumented loop
// the trace and hardware events use.
struct CountingObserver : v850sim::Observer {
  uint64_t fetches = 0, accesses = 0;
  void OnFetch(uint32_t, uint32_t) override { ++fetches; }
  bool OnAccess(uint32_t, uint32_t, unsigned, bool) override {
    ++accesses;
    return false;
  }
};

void BM_OurSimulator(benchmark::State& state, const char* program, bool observed) {
  ElfImage image;
  if (!LoadProgram(state, program, &image)) return;
  const bool base = IsBaseIsaProgram(program);
  v850sim::Memory mem;
  v850sim::Cpu cpu(mem, base ? v850sim::Cpu::Isa::V850 : v850sim::Cpu::Isa::V850E);
  MapFixtureMemory(mem);
  LoadFixture(image, mem);
  CountingObserver observer;
  if (observed) cpu.SetObserver(&observer);
  uint64_t total = 0;
  double best = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    FixtureResult r = RunFixture(cpu, mem, image.entry, 1'000'000'000);
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (r.stop != v850sim::Stop::Trap31Exit) {
      state.SkipWithError("the program did not reach its exit call");
      return;
    }
    total += r.instructions;
    best = std::max(best, double(r.instructions) / secs / 1e6);
  }
  state.counters["MIPS"] = benchmark::Counter(double(total) / 1e6, benchmark::Counter::kIsRate);
  if (!observed) g_ours_mips[program] = best;
}

void BM_GnuSimulator(benchmark::State& state, const char* program) {
  const std::string& sim = GnuSimulator();
  if (sim.empty()) {
    state.SkipWithError("GNU V850 simulator not found");
    return;
  }
  uint64_t insns = ExpectedInstructions(program);
  uint64_t total = 0;
  double best = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    int status = RunGnu(sim, kDir + program);
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (status < 0) {
      state.SkipWithError("the GNU simulator failed");
      return;
    }
    total += insns;
    best = std::max(best, double(insns) / secs / 1e6);
  }
  state.counters["MIPS"] = benchmark::Counter(double(total) / 1e6, benchmark::Counter::kIsRate);
  g_gnu_mips[program] = best;
}

// Opens the library with the default settings for the program's core; 0 on
// failure.
uint32_t OpenLibrary(bool base_isa) {
  for (const char* name : {"ZYN4W32_CHIP", "ZYN4W32_ROM_KB", "ZYN4W32_RAM_KB", "ZYN4W32_MODE",
                           "ZYN4W32_CLOCK_MHZ", "ZYN4W32_FAULT"})
    unsetenv(name);
  setenv("ZYN4W32_INI", "/nonexistent/zyn4w32.ini", 1);
  setenv("ZYN4W32_CORE", base_isa ? "V850" : "V850E", 1);
  ZynOpenBlock block{};
  block.version = 1;
  uint32_t h = ZynOpen(&block);
  if (h != 0 && ZynInit(h) != ZYN_OK) {
    ZynClose(h);
    return 0;
  }
  return h;
}

bool LoadThroughLibrary(uint32_t h, const ElfImage& image) {
  for (const ElfSegment& seg : image.segments) {
    uint32_t done = 0, size = static_cast<uint32_t>(seg.bytes.size());
    while (done < size) {
      ZynMemDesc d{1, 0, seg.addr + done};
      uint32_t len = size - done;
      if (ZynWriteMemory(h, &d, &len, seg.bytes.data() + done) != ZYN_OK || len == 0) return false;
      done += len;
    }
  }
  return true;
}

// The program run through the library: reloaded before every run, started
// with ZynRun (after ZynTrace(1) when traced, as a plain go does) and polled
// with ZynInfo in a tight loop until it stops.
void BM_Library(benchmark::State& state, const char* program, bool traced) {
  ElfImage image;
  if (!LoadProgram(state, program, &image)) return;
  const bool base = IsBaseIsaProgram(program);
  uint32_t h = OpenLibrary(base);
  if (h == 0) {
    state.SkipWithError("the emulator library did not open");
    return;
  }
  const ZynTraceMode mode{0x4000, 3, 0};
  uint64_t total = 0;
  double best = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bool ok = LoadThroughLibrary(h, image) && ZynSetReg(h, ZYN_REG_PC, image.entry) == ZYN_OK &&
              ZynSetTraceMode(h, &mode) == ZYN_OK && ZynTrace(h, traced ? 1 : 0) == ZYN_OK;
    state.ResumeTiming();
    auto t0 = std::chrono::steady_clock::now();
    ZynRunInfo info{};
    if (ok) ok = ZynRun(h) == ZYN_OK;
    while (ok) {
      ok = ZynInfo(h, &info) == ZYN_OK;
      if ((info.state & ZYN_INFO_RUNNING) == 0) break;
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!ok || info.break_status != ZYN_STOP_EXIT) {
      state.SkipWithError("the program did not reach its exit call through the library");
      break;
    }
    // A traced run of this length fills the trace memory.
    ZynTracePos last{ZYN_TRACE_FRAMES - 1, 0};
    if (traced && ZynOpenTrace(h, &last) != ZYN_OK) {
      state.SkipWithError("the trace memory did not fill");
      break;
    }
    total += info.instructions;
    best = std::max(best, double(info.instructions) / secs / 1e6);
  }
  ZynTrace(h, 0);
  ZynClose(h);
  state.counters["MIPS"] = benchmark::Counter(double(total) / 1e6, benchmark::Counter::kIsRate);
  if (best > 0) (traced ? g_lib_traced_mips : g_lib_mips)[program] = best;
}

void RegisterAll() {
  for (const char* p : kPrograms) {
    benchmark::RegisterBenchmark((std::string("OurSimulator/") + p).c_str(), BM_OurSimulator, p, false)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark((std::string("OurSimulatorObserved/") + p).c_str(), BM_OurSimulator, p,
                                 true)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark((std::string("GnuSimulator/") + p).c_str(), BM_GnuSimulator, p)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark((std::string("LibraryRun/") + p).c_str(), BM_Library, p, false)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark((std::string("LibraryRunTraced/") + p).c_str(), BM_Library, p, true)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
}

void PrintSummary() {
  std::printf("\nSimulated instructions per second (best run), ours vs the GNU V850 simulator:\n");
  for (const char* p : kPrograms) {
    auto ours = g_ours_mips.find(p);
    auto gnu = g_gnu_mips.find(p);
    if (ours == g_ours_mips.end()) continue;
    if (gnu == g_gnu_mips.end() || gnu->second <= 0) {
      std::printf("  %-26s ours %8.1f MIPS   GNU: not available\n", p, ours->second);
    } else {
      std::printf("  %-26s ours %8.1f MIPS   GNU %8.1f MIPS   ratio %.1fx\n", p, ours->second,
                  gnu->second, ours->second / gnu->second);
    }
  }
  std::printf("\nThrough the emulator library (ZynRun, ZynInfo polled until the stop), best run:\n");
  auto figure = [](const std::map<std::string, double>& m, const char* p) {
    auto it = m.find(p);
    char text[32] = "     n/a";
    if (it != m.end()) std::snprintf(text, sizeof text, "%8.1f", it->second);
    return std::string(text);
  };
  for (const char* p : kPrograms) {
    if (!g_lib_mips.count(p) && !g_lib_traced_mips.count(p)) continue;
    std::printf("  %-26s trace off %8s MIPS   trace on %8s MIPS\n", p, figure(g_lib_mips, p).c_str(),
                figure(g_lib_traced_mips, p).c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  RegisterAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintSummary();
  return 0;
}
