// Cost of nested entry values: "? x" in Level4 of the chain program
// (tests/fixtures/entrychain, its debug information written by the tests'
// chain writer) where x's location and the argument of every call above it
// read the entry value N times (joined by DW_OP_and, so x stays 21): four
// callers deep, N^4 computations when each entry value is computed again
// at every level, 4N when each frame's is kept. Every iteration starts
// from a changed target, so nothing kept from the last one is used.
// Prints the time of one "?" for N = 16, 24, 32 and 47 (47 entry values
// fill a computed place).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "batch/headless_driver.h"
#include "core/runtime/front_end_protocol.h"
#include "core/runtime/startup_options.h"
#include "core/target/emulator_interface.h"
#include "core/target/register_file.h"
#include "tests/platform/emulator/elf_image.h"
#include "tests/support/entry_chain_program.h"

namespace {

constexpr char kConfig[] = "MAP 0,3FFFF\r\nMAP FF8000,FFFFFF\r\nINIT_PC 0\r\nINIT_SP FFEF00\r\n";

HeadlessDriver* Driver = nullptr;
std::string Directory;

bool StartCore() {
  if (Driver) return true;
  setenv("ZYN4W32_INI", "/nonexistent/zyn4w32.ini", 1);
  char pattern[] = "/tmp/kestram-entry-value-bench-XXXXXX";
  Directory = mkdtemp(pattern);
  if (FILE* f = std::fopen((Directory + "/kstdruvo.cfg").c_str(), "wb")) {
    std::fputs(kConfig, f);
    std::fclose(f);
  }
  SharedTextBuffer[0] = 0;
  if (OpenEmulator() != 0) return false;
  Driver = new HeadlessDriver;
  return Driver->Start("", Directory);
}

// Types a line and lets the command finish; the last row it printed.
std::string Run(const std::string& line) {
  Driver->TypeLine(line);
  for (int i = 0; i < 1000000 && Driver->WaitState() == WaitBusy; ++i) Driver->SendKey(0);
  const std::vector<std::string> rows = Driver->CommandAreaRows();
  return rows.size() >= 2 ? rows[rows.size() - 2] : std::string();
}

// The program with N entry values everywhere, loaded and run to Level4
// after its call of Level5.
bool LoadNested(u32 n) {
  entrychain::ChainDescription d;
  for (int k = 0; k < entrychain::kLevels; ++k) {
    d.location[k] = entrychain::AsValue(entrychain::EntryValues(n));
    d.argument[k] = entrychain::EntryValues(n);
  }
  d.argument[0] = {0x45};  // DW_OP_lit21
  const std::string name = "chain_" + std::to_string(n) + ".elf";
  if (!entrychain::WriteChainProgram(d, Directory + "/" + name)) return false;
  ElfImage image;
  std::string error;
  u32 level4 = 0;
  if (!image.LoadFile(entrychain::FixtureElf(), &error) || !image.FindSymbol("_Level4", &level4)) return false;
  ObjectKind = 1;  // "-XC"
  Run("L " + name);
  char go[32];
  std::snprintf(go, sizeof go, "G 0x%X", level4 + 0xA);
  Run(go);
  return ProgramCounter == level4 + 0xA;
}

void BM_NestedEntryValues(benchmark::State& state) {
  const u32 n = static_cast<u32>(state.range(0));
  if (!StartCore() || !LoadNested(n)) {
    state.SkipWithError("the chain program could not be loaded");
    return;
  }
  const std::string expected = "(int ) 21 (0x15)";
  for (auto _ : state) {
    state.PauseTiming();
    ++TargetChangeCount;  // a new stop: nothing kept holds
    state.ResumeTiming();
    const std::string shown = Run("? x");
    if (shown != expected) {
      state.SkipWithError(("x shows " + shown).c_str());
      return;
    }
  }
}
BENCHMARK(BM_NestedEntryValues)->Arg(16)->Arg(24)->Arg(32)->Arg(47)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (Driver) {
    Driver->Stop();
    CloseEmulator();
    std::filesystem::remove_all(Directory);
  }
  return 0;
}
