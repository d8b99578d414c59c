// Loading a generated program with about 10 MB of DWARF 2 (units, types,
// scopes and line programs) against v850-elf-readelf --debug-dump=info,line
// writing to /dev/null on the same file, loaded as "-XC"; a quarter and half
// the size show how the time grows. The program is made from the units of a
// GCC test program, each copy's source file renamed so that every unit has
// its own module.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/v850_tools.h"
#include "core/runtime/startup_options.h"
#include "debuginfo/loaders/elf_reader.h"
#include "core/program/load_driver.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/global_symbols.h"
#include "debuginfo/store/scope_records.h"
#include "debuginfo/store/source_modules.h"
#include "tests/support/elf_sections.h"

namespace {
void Put32(std::vector<u8>& v, u32 x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<u8>(x >> (8 * i)));
}
void Put16(std::vector<u8>& v, u32 x) {
  v.push_back(static_cast<u8>(x));
  v.push_back(static_cast<u8>(x >> 8));
}

// "probe.c" of copy n becomes "pXXXX.c" (base 36), the same length.
void RenameSource(std::vector<u8>& line, u32 n) {
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  const char* name = "probe.c";
  for (size_t i = 0; i + 7 <= line.size(); ++i) {
    if (std::memcmp(&line[i], name, 7) != 0) continue;
    line[i + 1] = static_cast<u8>(kDigits[n / 46656 % 36]);
    line[i + 2] = static_cast<u8>(kDigits[n / 1296 % 36]);
    line[i + 3] = static_cast<u8>(kDigits[n / 36 % 36]);
    line[i + 4] = static_cast<u8>(kDigits[n % 36]);
    return;
  }
}

// Writes the program with copies of the test program's units; returns its
// DWARF size in bytes.
size_t WriteProgram(const std::string& path, u32 copies) {
  const std::string probe = std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/dwarf/probe_v850_O0.elf";
  const std::vector<u8> info = ReadElfSection(probe, ".debug_info");
  const std::vector<u8> line = ReadElfSection(probe, ".debug_line");
  struct Section {
    const char* name;
    std::vector<u8> bytes;
  } sections[] = {
      {".debug_info", {}},
      {".debug_abbrev", ReadElfSection(probe, ".debug_abbrev")},
      {".debug_loc", ReadElfSection(probe, ".debug_loc")},
      {".debug_str", ReadElfSection(probe, ".debug_str")},
      {".debug_line", {}},
  };
  for (u32 n = 0; n < copies; ++n) {
    sections[0].bytes.insert(sections[0].bytes.end(), info.begin(), info.end());
    std::vector<u8> renamed = line;
    RenameSource(renamed, n);
    sections[4].bytes.insert(sections[4].bytes.end(), renamed.begin(), renamed.end());
  }
  std::vector<u8> names{0};
  std::vector<u32> nameOffsets;
  for (const Section& s : sections) {
    nameOffsets.push_back(static_cast<u32>(names.size()));
    names.insert(names.end(), s.name, s.name + std::strlen(s.name) + 1);
  }
  const u32 shstrtabName = static_cast<u32>(names.size());
  const char* kShstrtab = ".shstrtab";
  names.insert(names.end(), kShstrtab, kShstrtab + std::strlen(kShstrtab) + 1);
  std::vector<u8> file(52, 0);
  const u8 ident[] = {0x7F, 'E', 'L', 'F', 1, 1, 1};
  std::memcpy(file.data(), ident, sizeof ident);
  size_t dwarf = 0;
  std::vector<u32> offsets;
  for (const Section& s : sections) {
    offsets.push_back(static_cast<u32>(file.size()));
    file.insert(file.end(), s.bytes.begin(), s.bytes.end());
    dwarf += s.bytes.size();
  }
  const u32 namesOffset = static_cast<u32>(file.size());
  file.insert(file.end(), names.begin(), names.end());
  while (file.size() % 4) file.push_back(0);
  const u32 shoff = static_cast<u32>(file.size());
  const u32 count = static_cast<u32>(std::size(sections)) + 2;
  std::vector<u8> headers(40, 0);  // section 0
  for (size_t i = 0; i < std::size(sections); ++i) {
    Put32(headers, nameOffsets[i]);
    Put32(headers, 1);  // PROGBITS
    Put32(headers, 0);
    Put32(headers, 0);
    Put32(headers, offsets[i]);
    Put32(headers, static_cast<u32>(sections[i].bytes.size()));
    for (int k = 0; k < 4; ++k) Put32(headers, 0);
  }
  Put32(headers, shstrtabName);
  Put32(headers, 3);  // STRTAB
  Put32(headers, 0);
  Put32(headers, 0);
  Put32(headers, namesOffset);
  Put32(headers, static_cast<u32>(names.size()));
  for (int k = 0; k < 4; ++k) Put32(headers, 0);
  file.insert(file.end(), headers.begin(), headers.end());
  std::vector<u8> h;
  Put16(h, 2);     // e_type
  Put16(h, 87);    // e_machine EM_V850
  Put32(h, 1);     // e_version
  Put32(h, 0);     // e_entry
  Put32(h, 0);     // e_phoff
  Put32(h, shoff);
  Put32(h, 0);     // e_flags
  Put16(h, 52);
  Put16(h, 32);
  Put16(h, 0);
  Put16(h, 40);
  Put16(h, count);
  Put16(h, count - 1);
  std::memcpy(file.data() + 16, h.data(), h.size());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  return dwarf;
}

std::string ProgramPath(int64_t copies) {
  return "/tmp/kestram-dwarf-bench-" + std::to_string(copies) + ".elf";
}

void BM_LoadDwarf(benchmark::State& state) {
  const std::string path = ProgramPath(state.range(0));
  const size_t dwarf = WriteProgram(path, static_cast<u32>(state.range(0)));
  // "-XC": every function with an address becomes a global symbol; the
  // copies repeat the same names, so the symbol hash holds long chains of
  // equal names and every unit's line program begins a module of its own.
  ObjectKind = 1;
  LoadFlags = LoadSymbolsOnly;   // nothing goes to a target
  DebugAreaScale = 400;
  for (auto _ : state) {
    ResetDebugInfoStore();
    if (LoadElfFile(path.c_str(), 1) != 0 || ElfDebugError != 0) {
      state.SkipWithError("the program did not load");
      return;
    }
    SortSymbols();
  }
  state.counters["dwarf_MB"] = static_cast<double>(dwarf) / 1e6;
  state.counters["scopes"] = ScopeCount;
  state.counters["modules"] = ModuleCount;
  state.counters["symbols"] = SymbolCount;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * dwarf));
}
// A quarter, half and all of about 10 MB: the time per MB stays the same.
BENCHMARK(BM_LoadDwarf)->Arg(1750)->Arg(3500)->Arg(7000)->Unit(benchmark::kMillisecond);

void BM_ReadelfInfoAndLine(benchmark::State& state) {
  const std::string readelf = benchtools::FindV850Tool("v850-elf-readelf");
  if (readelf.empty()) {
    state.SkipWithError("v850-elf-readelf not found");
    return;
  }
  const std::string path = ProgramPath(state.range(0));
  const size_t dwarf = WriteProgram(path, static_cast<u32>(state.range(0)));
  const char* argv[] = {readelf.c_str(), "--debug-dump=info,line", path.c_str(), nullptr};
  for (auto _ : state)
    if (benchtools::RunQuietly(argv) != 0) state.SkipWithError("readelf failed");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * dwarf));
}
BENCHMARK(BM_ReadelfInfoAndLine)->Arg(1750)->Arg(3500)->Arg(7000)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
