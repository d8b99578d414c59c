// libFuzzer target over the COFF reader: each input is written to a file and
// loaded with symbols under the default object kind (COFF first) and as a
// "-XG" program (file statics of section 3 end a function's block chain).
// Symbols only: no target is open, so nothing is written to target memory.
// Inputs that are ELF files go to the ELF reader, as a load would send them.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/program/load_driver.h"
#include "core/runtime/startup_options.h"
#include "debuginfo/loaders/elf_reader.h"
#include "tests/fuzz/fuzz_input.h"
#include "debuginfo/loaders/load_state.h"
#include "debuginfo/store/debug_info_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzzinput::WriteInputFile("coff", data, size);
  if (path.empty()) return 0;
  DebugAreaScale = 4;
  LoadFlags = LoadSymbolsOnly;
  for (i16 kind : {i16{16}, i16{4}}) {
    ObjectKind = kind;
    ResetDebugInfoStore();
    const int result = LoadCoffFile(path.c_str(), 1);
    if (result != 0 && result != LoadBadFormat && result != LoadStoreFull && result != LoadTargetRefused) std::abort();
  }
  return 0;
}
