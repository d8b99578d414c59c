// "UX" over the whole .text of a generated program of about 250,000
// instructions (12,000 functions, assembled with line information by the
// V850 cross tools), through the headless driver with its transcript
// streamed as the batch debugger streams it, against v850-elf-objdump -d on
// the same file. Both are timed in CPU seconds (objdump's as a child
// process's); the summary prints their ratio, which should stay at or below
// 1.0. Then the same on a generated C program with debug information
// (units, functions, globals, line tables; about 250,000 instructions; its
// sources removed, as where a program is debugged without them) in
// whole processes of kestram-headless: the listing alone (the session with
// "UX" less the same session without it; aim at most 0.5x objdump -d) and
// the whole process (start, load, list, exit; aim at most objdump -d's
// time). Both run on one CPU, the one the bench starts on: the CPUs of a
// virtual machine can differ in speed by half, and a comparison whose two
// sides landed on different ones measured the CPUs.
#include <benchmark/benchmark.h>
#include <sched.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>
#include <string>

#include "batch/headless_driver.h"
#include "bench/generated_c_program.h"
#include "bench/v850_tools.h"
#include "core/runtime/startup_options.h"
#include "core/target/emulator_interface.h"

namespace {

constexpr char kConfig[] = "MAP 0,3FFFF\r\nMAP 100000,1FFFFF\r\nMAP FF8000,FFFFFF\r\nINIT_PC 0\r\nINIT_SP FFEF00\r\n";
constexpr char kLinkerScript[] =
    "ENTRY(f00000)\nMEMORY { EXT (rx) : ORIGIN = 0x100000, LENGTH = 1M }\nSECTIONS { .text : { *(.text) } > EXT }\n";
constexpr int kFunctions = 12000;
constexpr int kInstructionsPerFunction = 20;

HeadlessDriver* Driver = nullptr;
std::string Directory, Program, ListCommand, Problem;
size_t ListedBytes = 0;
double ListingCpu = 0, ObjdumpCpu = 0;

double ProcessCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

double ChildrenCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void WriteText(const std::string& path, const std::string& text) {
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
}

// Functions of register moves, arithmetic, loads, stores and 32-bit
// immediates in a fixed pseudo-random mix, each ending in a return.
std::string GeneratedAssembly() {
  static const char* const kPairs[] = {"mov", "add", "sub", "and", "or", "xor", "cmp"};
  u32 seed = 12345;
  auto next = [&seed](u32 n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  std::string s = "\t.text\n";
  char line[96];
  for (int f = 0; f < kFunctions; ++f) {
    std::snprintf(line, sizeof line, "\t.globl f%05d\n\t.type f%05d, @function\nf%05d:\n", f, f, f);
    s += line;
    for (int k = 0; k < kInstructionsPerFunction; ++k) {
      const u32 kind = next(10), a = 1 + next(29), b = 1 + next(29);
      if (kind < 5)
        std::snprintf(line, sizeof line, "\t%s r%u, r%u\n", kPairs[next(7)], a, b);
      else if (kind < 7)
        std::snprintf(line, sizeof line, "\tmovea %d, r%u, r%u\n", int(next(6001)) - 3000, a, b);
      else if (kind < 8)
        std::snprintf(line, sizeof line, "\tld.w %u[r%u], r%u\n", 4 * next(100), a, b);
      else if (kind < 9)
        std::snprintf(line, sizeof line, "\tst.w r%u, %u[r%u]\n", a, 4 * next(100), b);
      else
        std::snprintf(line, sizeof line, "\tmovhi %u, r%u, r%u\n", next(3000), a, b);
      s += line;
    }
    std::snprintf(line, sizeof line, "\tjmp [r31]\n\t.size f%05d, .-f%05d\n", f, f);
    s += line;
  }
  return s;
}

// The program, built once; its .text's bounds make the listing command.
bool BuildProgram() {
  const std::string gcc = benchtools::FindV850Tool("v850-elf-gcc");
  const std::string nm = benchtools::FindV850Tool("v850-elf-nm");
  if (gcc.empty() || nm.empty()) {
    Problem = "no V850 cross tools";
    return false;
  }
  WriteText(Directory + "/big.S", GeneratedAssembly());
  WriteText(Directory + "/big.ld", kLinkerScript);
  Program = Directory + "/big.elf";
  const std::string script = Directory + "/big.ld", source = Directory + "/big.S";
  const char* const build[] = {gcc.c_str(), "-mv850e",          "-g", "-nostdlib", "-nostartfiles", "-T",
                               script.c_str(), source.c_str(), "-o", Program.c_str(), nullptr};
  if (benchtools::RunQuietly(build) != 0) {
    Problem = "the program did not build";
    return false;
  }
  // The last function's end: its address and size from nm.
  FILE* f = popen(("'" + nm + "' -S '" + Program + "' | grep ' f" + std::to_string(kFunctions - 1) + "$'").c_str(),
                  "r");
  unsigned address = 0, size = 0;
  const bool read = f && std::fscanf(f, "%x %x", &address, &size) == 2;
  if (f) pclose(f);
  if (!read) {
    Problem = "the program's symbols could not be read";
    return false;
  }
  char command[64];
  std::snprintf(command, sizeof command, "UX 100000,%X", address + size - 1);
  ListCommand = command;
  return true;
}

bool StartCore() {
  if (Driver) return true;
  if (!Problem.empty()) return false;
  setenv("ZYN4W32_INI", "/nonexistent/zyn4w32.ini", 1);
  char pattern[] = "/tmp/kestram-listing-bench-XXXXXX";
  Directory = mkdtemp(pattern);
  WriteText(Directory + "/kstdruvo.cfg", kConfig);
  if (!BuildProgram()) return false;
  SharedTextBuffer[0] = 0;
  if (OpenEmulator() != 0) {
    Problem = "the emulator did not open";
    return false;
  }
  Driver = new HeadlessDriver;
  Driver->realTimeClock = true;
  // The echo switch is read once: the transcript callback is part of the
  // time measured.
  static const bool echo = getenv("LISTING_BENCH_ECHO") != nullptr;
  Driver->StreamTranscript(
      [](const std::string& text) {
        ListedBytes += text.size();
        if (echo) fputs(text.c_str(), stderr);
      },
      false);
  if (!Driver->Start("-B20000", Directory)) {
    Problem = "the core did not start";
    return false;
  }
  ObjectKind = 1;  // "-XC"
  Driver->TypeLine("ALLOC 100000,1FFFFF,RAM");
  Driver->AwaitIdle();
  Driver->TypeLine("L big.elf");
  Driver->AwaitIdle();
  return true;
}

void BM_ListWholeText(benchmark::State& state) {
  if (!StartCore()) return state.SkipWithError(Problem.c_str());
  for (auto _ : state) {
    ListedBytes = 0;
    const double cpu0 = ProcessCpuSeconds();
    Driver->TypeLine(ListCommand);
    Driver->AwaitIdle();
    Driver->ForgetRecords();
    const double cpu = ProcessCpuSeconds() - cpu0;
    if (ListingCpu == 0 || cpu < ListingCpu) ListingCpu = cpu;
    state.counters["cpu_s"] = cpu;
  }
  state.counters["bytes"] = double(ListedBytes);
}

void BM_ObjdumpWholeText(benchmark::State& state) {
  if (!StartCore()) return state.SkipWithError(Problem.c_str());
  const std::string objdump = benchtools::FindV850Tool("v850-elf-objdump");
  if (objdump.empty()) return state.SkipWithError("no v850-elf-objdump");
  const char* const argv[] = {objdump.c_str(), "-d", Program.c_str(), nullptr};
  for (auto _ : state) {
    const double cpu0 = ChildrenCpuSeconds();
    if (benchtools::RunQuietly(argv) != 0) return state.SkipWithError("objdump failed");
    const double cpu = ChildrenCpuSeconds() - cpu0;
    if (ObjdumpCpu == 0 || cpu < ObjdumpCpu) ObjdumpCpu = cpu;
    state.counters["cpu_s"] = cpu;
  }
}

// The C program: units of 20 functions and 60 globals, built at run time.
constexpr int kCUnits = 150;
std::string CProblem, CListCommand;
double CListingCpu = 0, CWholeCpu = 0, CObjdumpCpu = 0;

bool BuildCProgram() {
  if (!CListCommand.empty()) return true;
  if (!CProblem.empty() || (!StartCore() && Directory.empty())) {
    if (CProblem.empty()) CProblem = Problem;
    return false;
  }
  const std::string dir = Directory + "/c";
  std::filesystem::create_directories(dir);
  WriteText(dir + "/kstdruvo.cfg", benchtools::kGeneratedConfig);
  CProblem = benchtools::BuildGeneratedCProgram(dir, "cprog", kCUnits, 20, 60);
  if (!CProblem.empty()) return false;
  const std::string nm = benchtools::FindV850Tool("v850-elf-nm");
  FILE* f = popen(("'" + nm + "' '" + dir + "/cprog.elf' | grep ' __text_end$'").c_str(), "r");
  unsigned end = 0;
  const bool read = f && std::fscanf(f, "%x", &end) == 1;
  if (f) pclose(f);
  if (!read || end <= 0x100000) {
    CProblem = "the C program's .text could not be found";
    return false;
  }
  // No sources on hand: the listing finds the lines but not their text.
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().extension() == ".c") std::filesystem::remove(entry.path());
  char command[64];
  std::snprintf(command, sizeof command, "UX 100000,%X", end - 1);
  CListCommand = command;
  return true;
}

// The CPU time of a child process in dir, standard input from a file.
double ChildCpu(const std::vector<std::string>& args, const std::string& dir, const std::string& input) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::error_code ignored;
  const std::filesystem::path here = std::filesystem::current_path(ignored);
  std::filesystem::current_path(dir, ignored);
  pid_t pid;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  std::filesystem::current_path(here, ignored);
  int status = 0;
  rusage usage{};
  if (rc != 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status)) return -1;
  auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Whole sessions of kestram-headless on the C program: with "UX" over its
// .text and without it.
void BM_ListCProgramWholeProcess(benchmark::State& state) {
  if (!BuildCProgram()) return state.SkipWithError(CProblem.c_str());
  const std::string dir = Directory + "/c";
  const std::string start = "ALLOC 100000,CFFFFF,RAM\nL cprog.elf\n";
  std::ofstream(dir + "/list.cmd", std::ios::binary) << start << CListCommand << "\nEXIT\n";
  std::ofstream(dir + "/load.cmd", std::ios::binary) << start << "EXIT\n";
  for (auto _ : state) {
    const double whole = ChildCpu({KESTRAM_HEADLESS_BINARY, "-XC"}, dir, dir + "/list.cmd");
    const double load = ChildCpu({KESTRAM_HEADLESS_BINARY, "-XC"}, dir, dir + "/load.cmd");
    if (whole < 0 || load < 0) return state.SkipWithError("kestram-headless failed");
    if (CWholeCpu == 0 || whole < CWholeCpu) CWholeCpu = whole;
    if (CListingCpu == 0 || whole - load < CListingCpu) CListingCpu = whole - load;
    state.counters["whole_cpu_s"] = whole;
    state.counters["listing_cpu_s"] = whole - load;
  }
}

void BM_ObjdumpCProgram(benchmark::State& state) {
  if (!BuildCProgram()) return state.SkipWithError(CProblem.c_str());
  const std::string objdump = benchtools::FindV850Tool("v850-elf-objdump");
  if (objdump.empty()) return state.SkipWithError("no v850-elf-objdump");
  const std::string dir = Directory + "/c";
  for (auto _ : state) {
    const double cpu = ChildCpu({objdump, "-d", "cprog.elf"}, dir, "/dev/null");
    if (cpu < 0) return state.SkipWithError("objdump failed");
    if (CObjdumpCpu == 0 || cpu < CObjdumpCpu) CObjdumpCpu = cpu;
    state.counters["cpu_s"] = cpu;
  }
}

// This process and the children it starts (objdump) stay on the CPU it runs
// on now.
void StayOnThisCpu() {
  const int cpu = sched_getcpu();
  if (cpu < 0) return;
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  sched_setaffinity(0, sizeof set, &set);
}

}  // namespace

BENCHMARK(BM_ListWholeText)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ObjdumpWholeText)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ListCProgramWholeProcess)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ObjdumpCProgram)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
  StayOnThisCpu();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  if (ListingCpu > 0 && ObjdumpCpu > 0)
    std::printf("UX over .text CPU %.3f s, objdump -d %.3f s: ratio %.2f (aim <= 1.00)\n", ListingCpu, ObjdumpCpu,
                ListingCpu / ObjdumpCpu);
  if (CListingCpu > 0 && CObjdumpCpu > 0) {
    std::printf("C program (%d units): UX alone CPU %.3f s, objdump -d %.3f s: ratio %.2f (aim <= 0.50)\n", kCUnits,
                CListingCpu, CObjdumpCpu, CListingCpu / CObjdumpCpu);
    std::printf("C program: whole process (start, load, UX, exit) CPU %.3f s: ratio %.2f (aim <= 1.00)\n", CWholeCpu,
                CWholeCpu / CObjdumpCpu);
  }
  benchmark::Shutdown();
  if (Driver) {
    Driver->FinishTranscript();
    Driver->Stop();
  }
  std::error_code ignored;
  if (!Directory.empty()) std::filesystem::remove_all(Directory, ignored);
  return 0;
}
