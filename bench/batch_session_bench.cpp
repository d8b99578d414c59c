// Whole batch sessions of kestram-headless as a script runs them: typed
// lines of "? a+b*c" against GDB's "print a+b*c" on the same program (lines
// per CPU second; the aim is at least three times GDB's rate), and the peak
// memory of sessions of 10,000 and 100,000 lines of dumps (the aim: no
// growth with the session's length), and the CPU time of an empty session
// (start, EXIT; the aim: under 10 ms) beside that of /bin/true, the floor
// any process start has on this machine.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/child_run.h"
#include "bench/v850_tools.h"

namespace {

// The benchmarks share one scratch directory that Prepare fills on the first call and makes the
// working directory, so their scripts and abc.elf go by bare names. Each benchmark runs whole
// child processes through RunChild, takes CPU time or peak memory from the result and leaves the
// figure for the summary in the variables below. After the benchmarks main prints the summary
// lines whose figures were measured, then leaves the directory and removes it.
constexpr char kConfig[] = "MAP 0,3FFFF\r\nMAP FF8000,FFFFFF\r\nINIT_PC 0\r\nINIT_SP FFEF00\r\n";
constexpr char kProgram[] = "const int a = 2, b = 3, c = 4;\nint main(void) { return a + b * c; }\n";
constexpr int kTypedLines = 50'000;

// An empty Directory means that nothing is prepared yet. Problem keeps the reason of a failed
// preparation, which the later benchmarks then report without building again.
std::string Directory, Problem;
// Zero stands for not measured: main divides only when both figures of a pair are above zero, so a
// run filtered down to one benchmark prints no ratio.
double KestramRate = 0, GdbRate = 0;
long ShortPeakKb = 0, LongPeakKb = 0;
double EmptySessionCpu = 0, TrueCpu = 0;

using benchtools::ChildRun;
using benchtools::RunChild;

void WriteText(const std::string& path, const std::string& text) {
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
}

std::string Repeated(const std::string& line, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += line;
  return s;
}

bool Prepare() {
  if (!Directory.empty()) return Problem.empty();
  // RunChild passes environ on, so the children see this value; the 1 lets it replace one that is
  // already set.
  setenv("ZYN4W32_INI", "/nonexistent/zyn4w32.ini", 1);
  // mkdtemp writes the name over the X's, so the pattern has to be a writable array.
  char pattern[] = "/tmp/kestram-batch-bench-XXXXXX";
  Directory = mkdtemp(pattern);
  std::filesystem::current_path(Directory);
  WriteText("kstdruvo.cfg", kConfig);
  WriteText("abc.c", kProgram);
  const std::string gcc = benchtools::FindV850Tool("v850-elf-gcc");
  if (gcc.empty()) {
    Problem = "no V850 cross tools";
    return false;
  }
  const std::string fixtures = std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/debuginfo/";
  const std::string crt0 = fixtures + "crt0.S", script = fixtures + "v850.ld";
  const char* const build[] = {gcc.c_str(), "-mv850e", "-g", "-gdwarf-2", "-gstrict-dwarf", "-ffreestanding",
                               "-nostdlib", "-nostartfiles", "-T", script.c_str(), crt0.c_str(), "abc.c",
                               "-o", "abc.elf", nullptr};
  if (benchtools::RunQuietly(build) != 0) {
    Problem = "the program did not build";
    return false;
  }
  // The session loads the program by its first line, while GDB gets abc.elf as an argument. The
  // load costs CPU time but is not counted in kTypedLines.
  WriteText("typed.txt", "L abc.elf\n" + Repeated("? a+b*c\n", kTypedLines));
  WriteText("gdb.txt", Repeated("print a+b*c\n", kTypedLines));
  WriteText("short.txt", Repeated("D 0,FF\n", 10'000));
  WriteText("long.txt", Repeated("D 0,FF\n", 100'000));
  WriteText("exit.txt", "EXIT\n");
  return true;
}

void BM_TypedLinesBatch(benchmark::State& state) {
  if (!Prepare()) return state.SkipWithError(Problem.c_str());
  const char* const argv[] = {KESTRAM_HEADLESS_BINARY, "-XC", nullptr};
  for (auto _ : state) {
    const ChildRun run = RunChild(argv, "typed.txt");
    if (!run.ok) return state.SkipWithError("kestram-headless failed");
    // The summary keeps the best of the iterations, the counter the last one. 50,000 lines in 0.25
    // s of CPU time give 200,000 lines per second.
    KestramRate = std::max(KestramRate, kTypedLines / run.cpu);
    state.counters["lines_per_cpu_s"] = kTypedLines / run.cpu;
  }
}

void BM_GdbPrint(benchmark::State& state) {
  if (!Prepare()) return state.SkipWithError(Problem.c_str());
  const std::string gdb = benchtools::FindV850Gdb();
  if (gdb.empty()) return state.SkipWithError("no v850-elf-gdb");
  // With -nx GDB reads no init files, so a user's settings do not change the figure; -batch makes
  // it quit after the commands of gdb.txt, which is why standard input can be /dev/null.
  const char* const argv[] = {gdb.c_str(), "-nx", "-batch", "-x", "gdb.txt", "abc.elf", nullptr};
  for (auto _ : state) {
    const ChildRun run = RunChild(argv, "/dev/null");
    if (!run.ok) return state.SkipWithError("gdb failed");
    GdbRate = std::max(GdbRate, kTypedLines / run.cpu);
    state.counters["lines_per_cpu_s"] = kTypedLines / run.cpu;
  }
}

void BM_BatchMemory(benchmark::State& state) {
  if (!Prepare()) return state.SkipWithError(Problem.c_str());
  // The argument comes from the registration below: 0 is the session of 10,000 lines, 1 that of
  // 100,000.
  const bool longSession = state.range(0) != 0;
  const char* const argv[] = {KESTRAM_HEADLESS_BINARY, "-XC", nullptr};
  for (auto _ : state) {
    const ChildRun run = RunChild(argv, longSession ? "long.txt" : "short.txt");
    if (!run.ok) return state.SkipWithError("kestram-headless failed");
    (longSession ? LongPeakKb : ShortPeakKb) = run.peakKb;
    state.counters["peak_kb"] = double(run.peakKb);
  }
}

// The median CPU time of 21 processes.
double MedianCpu(const char* const* argv, const std::string& input) {
  std::vector<double> cpu;
  for (int i = 0; i < 21; ++i) {
    const ChildRun run = RunChild(argv, input);
    // One failed run gives up the whole median; 0 tells the caller so.
    if (!run.ok) return 0;
    cpu.push_back(run.cpu);
  }
  std::sort(cpu.begin(), cpu.end());
  // Of the 21 sorted times this is index 10, with ten on either side, so a few slow starts do not
  // move it.
  return cpu[cpu.size() / 2];
}

void BM_EmptySession(benchmark::State& state) {
  if (!Prepare()) return state.SkipWithError(Problem.c_str());
  const char* const argv[] = {KESTRAM_HEADLESS_BINARY, "-XC", nullptr};
  const char* const floor[] = {"/bin/true", nullptr};
  for (auto _ : state) {
    EmptySessionCpu = MedianCpu(argv, "exit.txt");
    TrueCpu = MedianCpu(floor, "/dev/null");
    if (EmptySessionCpu == 0) return state.SkipWithError("kestram-headless failed");
    state.counters["session_cpu_ms"] = EmptySessionCpu * 1e3;
    state.counters["true_cpu_ms"] = TrueCpu * 1e3;
  }
}

}  // namespace

// One iteration is enough, as it already runs 21 processes of each kind. Real time is used because
// the work is done in child processes, whose CPU time is not the bench's own; the counters carry
// the CPU figures.
BENCHMARK(BM_EmptySession)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_TypedLinesBatch)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_GdbPrint)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_BatchMemory)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  if (KestramRate > 0 && GdbRate > 0)
    std::printf("typed \"? a+b*c\": %.0f lines per CPU second, GDB's print %.0f: ratio %.2f (aim >= 3)\n",
                KestramRate, GdbRate, KestramRate / GdbRate);
  if (ShortPeakKb > 0 && LongPeakKb > 0)
    std::printf("peak memory: 10,000 lines %ld KB, 100,000 lines %ld KB: ratio %.2f (aim: about 1)\n", ShortPeakKb,
                LongPeakKb, double(LongPeakKb) / double(ShortPeakKb));
  if (EmptySessionCpu > 0)
    std::printf("empty session (start, EXIT): %.1f ms CPU, /bin/true %.1f ms (aim: under 10 ms)\n",
                EmptySessionCpu * 1e3, TrueCpu * 1e3);
  benchmark::Shutdown();
  std::error_code ignored;
  // The working directory is left before it is removed. Errors of both steps go into ignored, so a
  // failed cleanup does not change the exit code.
  std::filesystem::current_path("/tmp", ignored);
  if (!Directory.empty()) std::filesystem::remove_all(Directory, ignored);
  return 0;
}
