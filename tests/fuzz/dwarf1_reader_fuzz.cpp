// libFuzzer target over the DWARF 1 reader: one input holds the length of
// ".debug" (a little-endian u32), that section, then ".line". The seed
// corpus comes from the test writers (format_corpus). After each load the
// scope, module and line lookups run over the records read.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/runtime/abort_point.h"
#include "core/runtime/startup_options.h"
#include "core/runtime/string_helpers.h"
#include "debuginfo/loaders/dwarf1_lines.h"
#include "debuginfo/loaders/dwarf1_reader.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/global_symbols.h"
#include "debuginfo/store/scope_records.h"
#include "debuginfo/store/source_modules.h"
#include "tests/fuzz/fuzz_input.h"

using fuzzinput::Take32;
using fuzzinput::TakeBytes;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = false;
  if (!started) {
    EnsureDebugInfoStore();
    started = true;
  }
  static const i16 kKinds[] = {1, 4, 5};  // "-XC", "-XG", "-XCW"
  ObjectKind = kKinds[size % 3];
  const uint8_t* p = data;
  size_t left = size;
  const u32 length = Take32(p, left);
  const std::vector<u8> debug = TakeBytes(p, left, length);
  Dwarf1LineData = TakeBytes(p, left, static_cast<u32>(left));
  ResetDebugInfoStore();
  RunAbortBracket([&] {
    ReadDwarf1Sections(debug);
    TryFinishModules();
    SortSymbols();
    for (u32 address = 0; address < 0x400; address += 0x22) {
      FindInnermostScope(address);
      u32 line = 0;
      if (const char* file = AddressToNearestLine(address, &line)) {
        u32 found = 0;
        char name[CurrentSourceFileSize];
        StrCopyBounded(name, sizeof name, file);
        LineToAddress(name, line, &found);
      }
    }
  });
  Dwarf1LineData.clear();
  return 0;
}
