// Cost of run control while the target runs: the CPU time the whole process
// spends on a long foreground "G ,/W" (the core's run loop beside the
// simulating thread) against the same run on the emulator library alone,
// and the time of "P" by source line in the demo program (a step over a
// call is two runs) beside GDB's "next" over the same lines. The summary
// prints the CPU ratio, which should stay at or below 1.1: the core sleeps
// on the emulator's stop instead of polling; the step times, where "P"
// should be no slower than "next", also on a loaded machine (run with
// KESTRAM_BENCH_BUSY=8 for eight busy processes beside the steps); and what
// trace sampling adds to a plain "G" of a loop with memory accesses, which
// should stay at or below 1.3 times "G ,/W".
#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "batch/headless_driver.h"
#include "bench/v850_tools.h"
#include "core/runtime/startup_options.h"
#include "core/target/emulator_interface.h"
#include "core/target/register_file.h"
#include "core/run/run_control.h"
#include "core/target/run_state.h"

namespace {

constexpr char kConfig[] = "MAP 0,3FFFF\r\nMAP FF8000,FFFFFF\r\nINIT_PC 0\r\nINIT_SP FFEF00\r\n";
constexpr u32 kLoop = 0xFF8000;
// count to r11: mov 0,r10 / add 1,r10 / cmp r11,r10 / bne -4 / halt
constexpr u16 kCountTo[] = {0x5200, 0x5241, 0x51eb, 0xfdea, 0x07e0, 0x0120};
constexpr u32 kLoopTrips = 100'000'000;  // 300 million instructions
// the same with a store and a load on every trip: mov 0,r10 / add 1,r10 /
// st.w r10,0[sp] / ld.w 0[sp],r12 / cmp r11,r10 / bne -12 / halt
constexpr u16 kTouchingCountTo[] = {0x5200, 0x5241, 0x5763, 0x0001, 0x6723, 0x0001, 0x51eb, 0xfdaa, 0x07e0, 0x0120};
constexpr u32 kTouchingTrips = 20'000'000;  // 100 million instructions

HeadlessDriver* Driver = nullptr;
std::string Directory;
double AloneCpu = 0, DebuggerCpu = 0, UntracedCpu = 0, TracedCpu = 0;
double StepUs = 0, GdbNextUs = 0;

// Processes that keep cores busy while they live, as many as
// KESTRAM_BENCH_BUSY asks for (none by default).
class BusyMachine {
 public:
  BusyMachine() {
    const char* count = std::getenv("KESTRAM_BENCH_BUSY");
    for (int i = 0, n = count ? std::atoi(count) : 0; i < n && i < 64; ++i) {
      const pid_t pid = fork();
      if (pid == 0) {
        std::atomic<unsigned> spins{0};
        for (;;) spins.fetch_add(1, std::memory_order_relaxed);
      }
      if (pid > 0) pids_.push_back(pid);
    }
  }
  ~BusyMachine() {
    for (pid_t pid : pids_) kill(pid, SIGKILL);
    for (pid_t pid : pids_) waitpid(pid, nullptr, 0);
  }
  BusyMachine(const BusyMachine&) = delete;
  BusyMachine& operator=(const BusyMachine&) = delete;

 private:
  std::vector<pid_t> pids_;
};

double ProcessCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

bool StartCore() {
  if (Driver) return true;
  setenv("ZYN4W32_INI", "/nonexistent/zyn4w32.ini", 1);
  char pattern[] = "/tmp/kestram-run-bench-XXXXXX";
  Directory = mkdtemp(pattern);
  if (FILE* f = std::fopen((Directory + "/kstdruvo.cfg").c_str(), "wb")) {
    std::fputs(kConfig, f);
    std::fclose(f);
  }
  std::filesystem::copy_file(std::string(KESTRAM_SOURCE_DIR) + "/examples/demo/demo.elf", Directory + "/demo.elf");
  SharedTextBuffer[0] = 0;
  if (OpenEmulator() != 0) return false;
  Driver = new HeadlessDriver;
  Driver->realTimeClock = true;
  if (!Driver->Start("", Directory)) return false;
  ObjectKind = 1;  // "-XC"
  return true;
}

void LoadLoop() {
  for (u32 i = 0; i < sizeof kCountTo / sizeof kCountTo[0]; ++i) EmuWriteHalf(kLoop + 2 * i, kCountTo[i]);
}

void LoadTouchingLoop() {
  for (u32 i = 0; i < sizeof kTouchingCountTo / sizeof kTouchingCountTo[0]; ++i)
    EmuWriteHalf(kLoop + 2 * i, kTouchingCountTo[i]);
}

// The counting loop run by the library alone: ZynRun, then a look every
// millisecond until it stops.
void BM_LibraryAlone(benchmark::State& state) {
  if (!StartCore()) return state.SkipWithError("the core did not start");
  LoadLoop();
  for (auto _ : state) {
    ZynSetReg(EmulatorHandle, 10, 0);
    ZynSetReg(EmulatorHandle, 11, kLoopTrips);
    ZynSetReg(EmulatorHandle, ZYN_REG_PC, kLoop);
    const double cpu0 = ProcessCpuSeconds();
    ZynRun(EmulatorHandle);
    for (;;) {
      ZynRunInfo info{};
      ZynInfo(EmulatorHandle, &info);
      if (!(info.state & ZYN_INFO_RUNNING)) break;
      usleep(1000);
    }
    AloneCpu = ProcessCpuSeconds() - cpu0;
    state.counters["cpu_s"] = AloneCpu;
  }
  ReadAllRegisters();
}

// The same loop as a foreground "G ,/W" typed to the core.
void BM_DebuggerGoWait(benchmark::State& state) {
  if (!StartCore()) return state.SkipWithError("the core did not start");
  LoadLoop();
  for (auto _ : state) {
    RegisterFile.r[10] = 0;
    RegisterFile.r[11] = kLoopTrips;
    ProgramCounter = kLoop;
    const double cpu0 = ProcessCpuSeconds();
    Driver->TypeLine("G ,/W");
    Driver->AwaitIdle();
    DebuggerCpu = ProcessCpuSeconds() - cpu0;
    if (RegisterFile.r[10] != kLoopTrips) return state.SkipWithError("the loop did not run to its end");
    state.counters["cpu_s"] = DebuggerCpu;
  }
}

// The loop with memory accesses run to its end by "G ,/W" (no trace) or by
// a plain "G" (the trace samples every instruction): the CPU time of the
// run.
double TouchingLoopCpu(bool traced) {
  RegisterFile.r[10] = 0;
  RegisterFile.r[11] = kTouchingTrips;
  RegisterFile.r[3] = 0xFFEF00;
  ProgramCounter = kLoop;
  const double cpu0 = ProcessCpuSeconds();
  Driver->TypeLine(traced ? "G" : "G ,/W");
  Driver->AwaitIdle();
  for (int beat = 0; TargetRunning() && beat < 3000; ++beat) {
    usleep(20'000);
    Driver->Heartbeat();
  }
  Driver->Heartbeat();  // the stop is reported
  Driver->AwaitIdle();
  const double cpu = ProcessCpuSeconds() - cpu0;
  return RegisterFile.r[10] == kTouchingTrips ? cpu : 0;
}

// Both runs, one after the other in each round, so that a slower spell of
// a shared machine falls on both alike: the best round of each.
void BM_TouchingLoop(benchmark::State& state) {
  if (!StartCore()) return state.SkipWithError("the core did not start");
  LoadTouchingLoop();
  for (auto _ : state) {
    for (bool traced : {false, true}) {
      const double cpu = TouchingLoopCpu(traced);
      if (cpu == 0) return state.SkipWithError("the loop did not run to its end");
      double& best = traced ? TracedCpu : UntracedCpu;
      if (best == 0 || cpu < best) best = cpu;
    }
  }
  state.counters["untraced_cpu_s"] = UntracedCpu;
  state.counters["traced_cpu_s"] = TracedCpu;
}

// "P" by source line through the demo's Fill (a call on every trip of its
// loop): the program is loaded and run to Fill outside the timing.
void BM_StepOverSourceLine(benchmark::State& state) {
  if (!StartCore()) return state.SkipWithError("the core did not start");
  Driver->TypeLine("L demo.elf");
  Driver->AwaitIdle();
  BusyMachine busy;
  int steps = 0;
  std::chrono::steady_clock::duration stepping{};
  for (auto _ : state) {
    if (steps % 30 == 0) {
      state.PauseTiming();
      Driver->TypeLine("RESET");
      Driver->AwaitIdle();
      Driver->TypeLine("G Fill");
      Driver->AwaitIdle();
      state.ResumeTiming();
    }
    const auto t0 = std::chrono::steady_clock::now();
    Driver->TypeLine("P");
    Driver->AwaitIdle();
    stepping += std::chrono::steady_clock::now() - t0;
    ++steps;
  }
  state.counters["steps"] = steps;
  if (steps > 0) StepUs = std::chrono::duration<double, std::micro>(stepping).count() / steps;
}

// The wall time of the whole GDB process that stops at Fill and steps over
// `nexts` lines of it, showing each as "P" does.
double GdbSeconds(const std::string& gdb, int nexts) {
  const std::string script = Directory + "/next" + std::to_string(nexts) + ".gdb";
  if (FILE* f = std::fopen(script.c_str(), "wb")) {
    std::fprintf(f, "directory %s/examples/demo\ntarget sim %s\nload\nbreak Fill\nrun\n", KESTRAM_SOURCE_DIR,
                 benchtools::GnuSimMemory().c_str());
    for (int i = 0; i < nexts; ++i) std::fputs("next\n", f);
    std::fclose(f);
  }
  const std::string elf = Directory + "/demo.elf";
  const char* const argv[] = {gdb.c_str(), "-nx", "-batch", "-x", script.c_str(), elf.c_str(), nullptr};
  const auto t0 = std::chrono::steady_clock::now();
  if (benchtools::RunQuietly(argv) != 0) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// GDB's "next" over the lines "P" steps: a process that steps 30 lines
// against one that stops at Fill only, the median of eleven pairs.
void BM_GdbNext(benchmark::State& state) {
  if (!StartCore()) return state.SkipWithError("the core did not start");
  const std::string gdb = benchtools::FindV850Gdb();
  if (gdb.empty()) return state.SkipWithError("no v850-elf-gdb");
  constexpr int kNexts = 30;
  BusyMachine busy;
  for (auto _ : state) {
    std::vector<double> perNext;
    for (int i = 0; i < 11; ++i) {
      const double bare = GdbSeconds(gdb, 0), stepping = GdbSeconds(gdb, kNexts);
      if (bare < 0 || stepping < 0) return state.SkipWithError("gdb failed");
      perNext.push_back((stepping - bare) / kNexts);
    }
    std::sort(perNext.begin(), perNext.end());
    GdbNextUs = perNext[perNext.size() / 2] * 1e6;
    state.counters["next_us"] = GdbNextUs;
  }
}

}  // namespace

BENCHMARK(BM_LibraryAlone)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DebuggerGoWait)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TouchingLoop)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_StepOverSourceLine)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_GdbNext)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  if (AloneCpu > 0 && DebuggerCpu > 0)
    std::printf("G ,/W CPU %.3f s, library alone %.3f s: ratio %.2f (aim <= 1.10)\n", DebuggerCpu, AloneCpu,
                DebuggerCpu / AloneCpu);
  if (StepUs > 0 && GdbNextUs > 0)
    std::printf("P by source line %.0f us, GDB's next %.0f us: ratio %.2f (aim <= 1.00)%s\n", StepUs, GdbNextUs,
                StepUs / GdbNextUs, std::getenv("KESTRAM_BENCH_BUSY") ? ", beside busy processes" : "");
  if (UntracedCpu > 0 && TracedCpu > 0)
    std::printf("loop with accesses: G CPU %.3f s (trace sampling), G ,/W %.3f s: ratio %.2f (aim <= 1.30)\n",
                TracedCpu, UntracedCpu, TracedCpu / UntracedCpu);
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(Directory, ignored);
  return 0;
}
