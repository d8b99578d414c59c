// libFuzzer target over the ELF reader: each input is written to a file and
// loaded with symbols, as "-XC" and as "-XCW" programs. Symbols only: no
// target is open, so nothing is written to target memory.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/runtime/startup_options.h"
#include "debuginfo/loaders/elf_reader.h"
#include "tests/fuzz/fuzz_input.h"
#include "core/program/load_driver.h"
#include "debuginfo/store/debug_info_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzzinput::WriteInputFile("elf", data, size);
  if (path.empty()) return 0;
  DebugAreaScale = 4;
  LoadFlags = LoadSymbolsOnly;
  for (i16 kind : {i16{1}, i16{5}}) {
    ObjectKind = kind;
    ResetDebugInfoStore();
    const int result = LoadElfFile(path.c_str(), 1);
    if (result != 0 && result != LoadBadFormat && result != LoadStoreFull && result != LoadTargetRefused) std::abort();
  }
  return 0;
}
