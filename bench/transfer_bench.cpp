// Speed of the memory transfers: "WR" writes 256 KB and 1 MB of target
// memory as S-records and "RD" reads the file back, through the headless
// driver into the simulated target (1 MB of ROM). Where v850-elf-objcopy is
// available it converts the same data, binary to S-records and back, and
// the summary prints both figures in MB of data per second.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "batch/headless_driver.h"
#include "core/runtime/front_end_protocol.h"
#include "core/target/emulator_interface.h"
#include "v850_tools.h"

namespace {
// The end address is inclusive: 0 to FFFFF is 100000 hex bytes, the same 1 MB as the 1024 KB of
// ROM set in StartTarget.
constexpr char kConfig[] = "MAP 0,FFFFF\r\n";
HeadlessDriver* Driver = nullptr;
std::string Directory;
// Keyed by the row label. The library may call a benchmark several times while it settles the
// iteration count, and each call overwrites its entry, so the last run's rate is printed.
std::map<std::string, double> Rates;  // MB of data per second

// Sets up the one driver, target and folder that the benchmarks share; once Driver is set, further
// calls return at once. Each benchmark calls it before its clock starts, so the setup is not
// timed.
bool StartTarget() {
  if (Driver) return true;
  setenv("ZYN4W32_INI", "/nonexistent/zyn4w32.ini", 1);
  setenv("ZYN4W32_ROM_KB", "1024", 1);
  char pattern[] = "/tmp/kestram-transfer-bench-XXXXXX";
  // mkdtemp fills in the X's in place, so the pattern has to be a writable array.
  Directory = mkdtemp(pattern);
  std::ofstream(Directory + "/kstdruvo.cfg", std::ios::binary) << kConfig;
  SharedTextBuffer[0] = 0;
  if (OpenEmulator() != 0) return false;
  Driver = new HeadlessDriver;
  if (!Driver->Start("", Directory)) return false;
  // Varied bytes in the whole ROM, and the same bytes as a binary file.
  std::vector<u8> bytes(1 << 20);
  // The product is taken before the shift, so each byte is bits 13 to 20 of it: i = 0, 1, 2 give
  // 00, BB, 77 hex.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<u8>(i * 2654435761u >> 13);
  // 32 blocks of 32 KB; the ROM size must stay a multiple of 0x8000 or the last block would read
  // past the buffer.
  for (u32 at = 0; at < bytes.size(); at += 0x8000) EmuWriteBlock(bytes.data() + at, at, 0x8000);
  std::ofstream(Directory + "/data.bin", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return true;
}

void RunLine(const std::string& line) {
  Driver->TypeLine(line);
  // The command goes on while null keys are fed to the driver; the cap keeps one that stays busy
  // from hanging the bench.
  for (int i = 0; i < 10000000 && Driver->WaitState() == WaitBusy; ++i) Driver->SendKey(0);
}

std::string Hex(u32 v) {
  char text[16];
  std::snprintf(text, sizeof text, "%X", v);
  return text;
}


void BM_WriteSRecords(benchmark::State& state) {
  if (!StartTarget()) return state.SkipWithError("the simulated target did not start");
  const u32 size = static_cast<u32>(state.range(0));
  // For 1 MB this gives "out100000.s,0,FFFFF". BM_ReadSRecords and BM_Objcopy build or spell the
  // same file name, so it must change in all three.
  const std::string line = "WR " + Directory + "/out" + Hex(size) + ".s,0," + Hex(size - 1);
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) RunLine(line);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
  // Counts bytes of memory, not of S-record text, in units of 1e6: 4 passes over 1 MB in 0.5 s
  // give 8.4.
  Rates["WR " + std::to_string(size >> 10) + " KB"] = state.iterations() * size / 1e6 / seconds;
}
BENCHMARK(BM_WriteSRecords)->Arg(256 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadSRecords(benchmark::State& state) {
  if (!StartTarget()) return state.SkipWithError("the simulated target did not start");
  const u32 size = static_cast<u32>(state.range(0));
  const std::string file = Directory + "/out" + Hex(size) + ".s";
  // The file is missing when a filter leaves out the write benchmark; it is then made here, ahead
  // of the clock.
  if (!std::filesystem::exists(file)) RunLine("WR " + file + ",0," + Hex(size - 1));
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) RunLine("RD " + file);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
  Rates["RD " + std::to_string(size >> 10) + " KB"] = state.iterations() * size / 1e6 / seconds;
}
BENCHMARK(BM_ReadSRecords)->Arg(256 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

// objcopy converting the same megabyte: to S-records, and back to binary.
void BM_Objcopy(benchmark::State& state) {
  if (!StartTarget()) return state.SkipWithError("the simulated target did not start");
  // Static, so the search, which may run a script, is done once and not for each call.
  static const std::string objcopy = benchtools::FindV850Tool("v850-elf-objcopy");
  if (objcopy.empty()) return state.SkipWithError("v850-elf-objcopy not found");
  const bool toSRecords = state.range(0) == 0;
  const std::string in = Directory + (toSRecords ? "/data.bin" : "/out100000.s");
  if (!toSRecords && !std::filesystem::exists(in)) RunLine("WR " + in + ",0,FFFFF");
  const std::string out = Directory + (toSRecords ? "/objcopy.srec" : "/objcopy.bin");
  const char* const argv[] = {objcopy.c_str(), "-I", toSRecords ? "binary" : "srec", "-O", toSRecords ? "srec" : "binary",
                              in.c_str(), out.c_str(), nullptr};
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    // Leaving here skips the assignment to Rates, so a failed run records no figure.
    if (benchtools::RunQuietly(argv) != 0) return state.SkipWithError("v850-elf-objcopy failed");
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  state.SetBytesProcessed(state.iterations() * (1 << 20));
  Rates[toSRecords ? "objcopy binary to S-records 1024 KB" : "objcopy S-records to binary 1024 KB"] =
      state.iterations() * (1 << 20) / 1e6 / seconds;
}
// Arg 0 converts to S-records and 1 back to binary. Real time matters because the work is done in
// a child process, whose CPU time the library does not count by default.
BENCHMARK(BM_Objcopy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\nMB of memory data per second:\n");
  // The map sorts by label as text, so "RD 1024 KB" comes before "RD 256 KB".
  for (const auto& [name, rate] : Rates) std::printf("  %-40s %8.1f\n", name.c_str(), rate);
  // Driver is still null when a filter selected no benchmark, and there is then nothing to stop or
  // remove.
  if (Driver) {
    Driver->Stop();
    CloseEmulator();
    std::filesystem::remove_all(Directory);
  }
  return 0;
}
