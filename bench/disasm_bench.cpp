// Speed of the disassembler: the compiled test programs' code
// (tests/fixtures/v850/*.elf, ROM segments) repeated to a 1 MB image and
// disassembled instruction by instruction, text and annotations included,
// in millions of instructions per second. The base image runs through the
// base rows (the build's CPU features), the V850E image through the V850E
// rows first. Where v850-elf-objdump is available (V850_TOOLCHAIN_DIR,
// /opt/v850-elf, PATH or the shared toolchain), it disassembles the same
// image as raw binary and the summary prints both figures.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/target/cpu_features.h"
#include "core/v850/decode_state.h"
#include "core/v850/disassembler.h"
#include "elf_image.h"
#include "v850_tools.h"

namespace {

// For each variant two benchmarks are registered, and both build the same image from the same
// programs, so that their rates can be compared. The disassembler takes its input from the globals
// DecodeState and CpuFeatureFlags, which are set before it is called, so two passes must not run
// at the same time. Each benchmark stores its best pass in g_figures under the variant's name, and
// PrintSummary reads them once the benchmarks are done.
const std::string kDir = std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/v850/";
constexpr size_t kImageBytes = 1 << 20;
// Segments that start at this address or above stay out of the image.
constexpr uint32_t kRomLimit = 0x100000;

struct Variant {
  const char* name;
  const char* programs[4];
  u8 features;
  const char* objdumpMachine;
};
const Variant kVariants[] = {
    {"V850", {"crc32_v850_O2.elf", "sort_v850_O2.elf", "mathmix_v850_O0.elf", "bench_loop_v850_O2.elf"}, 0x80, "v850"},
    {"V850E",
     {"crc32_v850e_O2.elf", "sort_v850e_O2.elf", "mathmix_v850e_O0.elf", "bench_loop_v850e_O2.elf"},
     0xC0,
     "v850e"},
};

// A rate of 0 means not measured: without ours the summary leaves the variant out, without
// objdump's it prints that figure as not available.
struct Figures {
  double ours = 0;
  double objdump = 0;
  uint64_t instructions = 0;
};
std::map<std::string, Figures> g_figures;

// The programs' ROM bytes, repeated to the image size (halfword aligned).
std::vector<uint8_t> BuildImage(const Variant& v, std::string* error) {
  std::vector<uint8_t> code;
  for (const char* program : v.programs) {
    ElfImage image;
    if (!image.LoadFile(kDir + program, error)) return {};
    for (const ElfSegment& s : image.segments) {
      if (s.addr >= kRomLimit) continue;
      code.insert(code.end(), s.bytes.begin(), s.bytes.end());
      // An odd segment gets a zero byte, so that the next one starts on a halfword: 3 bytes take
      // up 4.
      if (code.size() & 1) code.push_back(0);
    }
  }
  if (code.empty()) {
    *error = "no code in the programs";
    return {};
  }
  std::vector<uint8_t> out;
  // The last copy may run past the image size by less than one code length, so this room is enough
  // for the loop. With 300,000 bytes of code, four copies make 1,200,000 bytes, which the resize
  // cuts to 1,048,576, possibly within an instruction.
  out.reserve(kImageBytes + code.size());
  while (out.size() < kImageBytes) out.insert(out.end(), code.begin(), code.end());
  out.resize(kImageBytes);
  return out;
}

uint16_t HalfAt(const std::vector<uint8_t>& image, size_t offset) {
  // Near the image's end the caller asks for halfwords beyond it; they read as 0xFFFF instead of
  // going outside the vector.
  if (offset + 1 >= image.size()) return 0xFFFF;
  // Low byte first: the bytes 40 07 make 0x0740.
  return static_cast<uint16_t>(image[offset] | (image[offset + 1] << 8));
}

// Disassembles the whole image; returns the number of instructions.
uint64_t DisassembleImage(const std::vector<uint8_t>& image, char* text) {
  uint64_t count = 0;
  for (size_t offset = 0; offset < image.size();) {
    // The decoder gets four halfwords, however short the instruction is, since its length is known
    // only afterwards.
    DecodeState.first = HalfAt(image, offset);
    DecodeState.second = HalfAt(image, offset + 2);
    DecodeState.extra[0] = HalfAt(image, offset + 4);
    DecodeState.extra[1] = HalfAt(image, offset + 6);
    const int length = DisassembleInstruction(static_cast<u32>(offset), text, kDisassemblyTextSize);
    // The length counts halfwords, so 2 moves on by 4 bytes. It must be at least 1, or the loop
    // would stay at this offset.
    offset += 2u * static_cast<size_t>(length);
    ++count;
  }
  return count;
}

// Runs objdump on the image file with its output thrown away; false when
// it could not run or failed.
bool RunObjdump(const std::string& objdump, const std::string& machine, const std::string& file) {
  // A raw image has no header to name its machine, so -m has to; -D disassembles all of it.
  const char* argv[] = {objdump.c_str(), "-D", "-b", "binary", "-m", machine.c_str(), file.c_str(), nullptr};
  return benchtools::RunQuietly(argv) == 0;
}

void BM_OurDisassembler(benchmark::State& state, const Variant* v) {
  std::string error;
  const std::vector<uint8_t> image = BuildImage(*v, &error);
  if (image.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  // The flags are global, so the old value is put back after the passes.
  const u8 saved = CpuFeatureFlags;
  CpuFeatureFlags = v->features;
  static char text[kDisassemblyTextSize];
  uint64_t total = 0;
  uint64_t perImage = 0;
  double best = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    perImage = DisassembleImage(image, text);
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    benchmark::DoNotOptimize(text[0]);
    total += perImage;
    // 400,000 instructions in 0.02 s are 20 million per second. The fastest pass goes to the
    // summary, while the counter below is the average over all passes.
    best = std::max(best, double(perImage) / secs / 1e6);
  }
  CpuFeatureFlags = saved;
  state.counters["Minsn/s"] = benchmark::Counter(double(total) / 1e6, benchmark::Counter::kIsRate);
  g_figures[v->name].ours = best;
  g_figures[v->name].instructions = perImage;
}

void BM_Objdump(benchmark::State& state, const Variant* v) {
  // Static, so the search is made once and its result serves both variants.
  static const std::string objdump = benchtools::FindV850Tool("v850-elf-objdump");
  if (objdump.empty()) {
    state.SkipWithError("v850-elf-objdump not found");
    return;
  }
  std::string error;
  const std::vector<uint8_t> image = BuildImage(*v, &error);
  if (image.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  char path[] = "/tmp/kestram-disasm-XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0 || write(fd, image.data(), image.size()) != static_cast<ssize_t>(image.size())) {
    if (fd >= 0) close(fd);
    state.SkipWithError("cannot write the image file");
    return;
  }
  close(fd);
  static char text[kDisassemblyTextSize];
  CpuFeatureFlags = v->features;
  // objdump's output is thrown away and cannot be counted, so our count stands for it. The ratio
  // in the summary is then one of times alone. The pass is made before the timed loop.
  const uint64_t instructions = DisassembleImage(image, text);  // the same count for both
  CpuFeatureFlags = kCpuFeaturesOfBuild;
  uint64_t total = 0;
  double best = 0;
  for (auto _ : state) {
    // The time takes in starting the objdump process and its reading of the file, not only the
    // disassembly.
    auto t0 = std::chrono::steady_clock::now();
    if (!RunObjdump(objdump, v->objdumpMachine, path)) {
      state.SkipWithError("objdump failed");
      // Leaves the loop rather than the function, so that the image file is still removed.
      break;
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    total += instructions;
    best = std::max(best, double(instructions) / secs / 1e6);
  }
  unlink(path);
  state.counters["Minsn/s"] = benchmark::Counter(double(total) / 1e6, benchmark::Counter::kIsRate);
  g_figures[v->name].objdump = best;
}

void PrintSummary() {
  std::printf("\nDisassembled instructions per second (best pass over a 1 MB image), ours vs objdump:\n");
  for (const Variant& v : kVariants) {
    auto it = g_figures.find(v.name);
    if (it == g_figures.end() || it->second.ours <= 0) continue;
    const Figures& f = it->second;
    if (f.objdump <= 0) {
      std::printf("  %-6s %9llu instructions   ours %8.1f M/s   objdump: not available\n", v.name,
                  static_cast<unsigned long long>(f.instructions), f.ours);
    } else {
      std::printf("  %-6s %9llu instructions   ours %8.1f M/s   objdump %6.1f M/s   ratio %.1fx\n", v.name,
                  static_cast<unsigned long long>(f.instructions), f.ours, f.objdump, f.ours / f.objdump);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The benchmarks run later with the pointer &v, which stays valid because v refers to an element
  // of the static table.
  for (const Variant& v : kVariants) {
    benchmark::RegisterBenchmark((std::string("OurDisassembler/") + v.name).c_str(), BM_OurDisassembler, &v)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark((std::string("Objdump/") + v.name).c_str(), BM_Objdump, &v)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
  }
  benchmark::Initialize(&argc, argv);
  // An unknown argument ends the program before any benchmark runs.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintSummary();
  return 0;
}
