// "L" of a large C program in whole processes of kestram-headless started
// without "-B": a generated program of 1,000 units of 20 functions and 60
// globals (about 18 MB of ELF with DWARF 2, built with the V850 cross tools
// at run time), and its first 250 and 500 units to show how the time grows.
// The load's CPU time (the session with "L" less the same session without
// it) goes beside GDB reading every symbol table ("gdb -batch -readnow") and
// "objdump --dwarf=decodedline" on the same file. The aims: the default
// store holds the program, the load takes at most 0.35x gdb -readnow's
// time and less than objdump's, its time per MB stays the same from 250 to
// 1,000 units, and the session's peak memory stays at or below 35 MB.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/generated_c_program.h"
#include "bench/child_run.h"
#include "bench/v850_tools.h"

namespace {

constexpr int kUnits = 1000;
constexpr int kRounds = 3;

std::string Directory, Problem;

using benchtools::ChildRun;
using benchtools::RunChild;

std::string ProgramName(int units) { return "big" + std::to_string(units); }
std::string ProgramPath(int units) { return Directory + "/" + ProgramName(units) + ".elf"; }

double FileMb(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 ? double(st.st_size) / 1e6 : 0;
}

bool Prepare() {
  if (!Directory.empty()) return Problem.empty();
  setenv("ZYN4W32_INI", "/nonexistent/zyn4w32.ini", 1);
  char pattern[] = "/tmp/kestram-large-load-XXXXXX";
  Directory = mkdtemp(pattern);
  std::filesystem::current_path(Directory);  // the sessions run here
  benchtools::WriteTextFile(Directory + "/kstdruvo.cfg", benchtools::kGeneratedConfig);
  Problem = benchtools::BuildGeneratedCProgram(Directory, ProgramName(kUnits), kUnits, 20, 60);
  for (int units : {kUnits / 4, kUnits / 2})
    if (Problem.empty()) Problem = benchtools::LinkGeneratedCProgram(Directory, ProgramName(units), units);
  return Problem.empty();
}

struct LoadFigure {
  double cpu = 0;      // the load alone, best round
  long peakKb = 0;     // the whole session's peak
  bool loaded = false;  // "Complete" without "-B"
};
std::map<int, LoadFigure> Loads;
double GdbCpu = 0, ObjdumpCpu = 0;

// A session of kestram-headless on the script; its CPU time and peak, and
// whether its output holds the text.
ChildRun Session(const std::string& script, const std::string& expect, bool* found) {
  const std::string input = Directory + "/session.cmd", output = Directory + "/session.txt";
  std::ofstream(input, std::ios::binary) << script;
  const ChildRun run = RunChild({KESTRAM_HEADLESS_BINARY, "-XC", "--inline"}, input, output);
  if (found) {
    std::ifstream in(output, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    *found = text.find(expect) != std::string::npos;
  }
  return run;
}

void BM_LoadWithoutB(benchmark::State& state) {
  if (!Prepare()) return state.SkipWithError(Problem.c_str());
  const int units = static_cast<int>(state.range(0));
  const std::string start = "ALLOC 100000,CFFFFF,RAM\n";
  LoadFigure& figure = Loads[units];
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      bool complete = false;
      const ChildRun load = Session(start + "L " + ProgramName(units) + ".elf\nEXIT\n", "Complete", &complete);
      const ChildRun empty = Session(start + "EXIT\n", "", nullptr);
      if (!load.ok || !empty.ok) return state.SkipWithError("kestram-headless failed");
      figure.loaded = complete;
      const double cpu = load.cpu - empty.cpu;
      if (figure.cpu == 0 || cpu < figure.cpu) figure.cpu = cpu;
      if (load.peakKb > figure.peakKb) figure.peakKb = load.peakKb;
    }
  }
  state.counters["cpu_s"] = figure.cpu;
  state.counters["peak_MB"] = double(figure.peakKb) / 1024;
  state.counters["MB"] = FileMb(ProgramPath(units));
  if (!figure.loaded) state.SkipWithError("the program did not load with the default store");
}
BENCHMARK(BM_LoadWithoutB)->Arg(kUnits / 4)->Arg(kUnits / 2)->Arg(kUnits)->Unit(benchmark::kMillisecond)->Iterations(1);

// The best of the rounds of a tool's whole process on the full program.
double ToolCpu(const std::vector<std::string>& args) {
  double best = 0;
  for (int round = 0; round < kRounds; ++round) {
    const ChildRun run = RunChild(args);
    if (!run.ok) return 0;
    if (best == 0 || run.cpu < best) best = run.cpu;
  }
  return best;
}

void BM_GdbReadnow(benchmark::State& state) {
  if (!Prepare()) return state.SkipWithError(Problem.c_str());
  const std::string gdb = benchtools::FindV850Gdb();
  if (gdb.empty()) return state.SkipWithError("no v850-elf-gdb");
  for (auto _ : state) GdbCpu = ToolCpu({gdb, "-nx", "-batch", "-readnow", ProgramPath(kUnits)});
  if (GdbCpu == 0) return state.SkipWithError("gdb failed");
  state.counters["cpu_s"] = GdbCpu;
}
BENCHMARK(BM_GdbReadnow)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ObjdumpDecodedLine(benchmark::State& state) {
  if (!Prepare()) return state.SkipWithError(Problem.c_str());
  const std::string objdump = benchtools::FindV850Tool("v850-elf-objdump");
  if (objdump.empty()) return state.SkipWithError("no v850-elf-objdump");
  for (auto _ : state) ObjdumpCpu = ToolCpu({objdump, "--dwarf=decodedline", ProgramPath(kUnits)});
  if (ObjdumpCpu == 0) return state.SkipWithError("objdump failed");
  state.counters["cpu_s"] = ObjdumpCpu;
}
BENCHMARK(BM_ObjdumpDecodedLine)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  const LoadFigure& full = Loads[kUnits];
  if (full.cpu > 0) {
    std::printf("L without -B of %d units (%.1f MB): %s, peak memory %.1f MB (aim: loads, <= 35 MB)\n", kUnits,
                FileMb(ProgramPath(kUnits)), full.loaded ? "loaded" : "NOT loaded", double(full.peakKb) / 1024);
    for (const auto& [units, figure] : Loads)
      if (figure.cpu > 0)
        std::printf("  %4d units: load CPU %.3f s, %.1f ms per MB\n", units, figure.cpu,
                    figure.cpu * 1e3 / FileMb(ProgramPath(units)));
    std::printf("per MB at %d units against %d: %.2fx (aim: linear, about 1.00x)\n", kUnits, kUnits / 4,
                Loads[kUnits / 4].cpu > 0 ? (full.cpu / FileMb(ProgramPath(kUnits))) /
                                                 (Loads[kUnits / 4].cpu / FileMb(ProgramPath(kUnits / 4)))
                                           : 0.0);
    if (GdbCpu > 0)
      std::printf("load CPU %.3f s, gdb -readnow %.3f s: ratio %.2f (aim <= 0.35)\n", full.cpu, GdbCpu,
                  full.cpu / GdbCpu);
    if (ObjdumpCpu > 0)
      std::printf("load CPU %.3f s, objdump --dwarf=decodedline %.3f s: ratio %.2f (aim < 1.00)\n", full.cpu,
                  ObjdumpCpu, full.cpu / ObjdumpCpu);
  }
  benchmark::Shutdown();
  std::error_code ignored;
  if (!Directory.empty()) {
    std::filesystem::current_path("/", ignored);
    std::filesystem::remove_all(Directory, ignored);
  }
  return 0;
}
