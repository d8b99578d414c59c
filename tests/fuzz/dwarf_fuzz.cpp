// libFuzzer target over the DWARF 2 readers: one input holds the lengths of
// ".debug_info", ".debug_abbrev", ".debug_loc" and ".debug_str" (four
// little-endian u32), then those sections, then ".debug_line". The corpus
// comes from the test programs (make_dwarf_corpus.py). After each load the
// scope, module and line lookups run over the records read.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/runtime/abort_point.h"
#include "core/runtime/startup_options.h"
#include "debuginfo/loaders/debug_readers.h"
#include "debuginfo/loaders/dwarf_info_section.h"
#include "debuginfo/loaders/dwarf_line_section.h"
#include "debuginfo/loaders/dwarf_sections.h"
#include "debuginfo/store/debug_info_store.h"
#include "core/runtime/string_helpers.h"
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
  static const i16 kKinds[] = {16, 1, 4};  // default, "-XC", "-XG"
  ObjectKind = kKinds[size % 3];
  const uint8_t* p = data;
  size_t left = size;
  u32 lengths[4];
  for (u32& n : lengths) n = Take32(p, left);
  ResetDwarf2Sections();
  Dwarf2Sections.info = TakeBytes(p, left, lengths[0]);
  Dwarf2Sections.abbrev = TakeBytes(p, left, lengths[1]);
  Dwarf2Sections.loc = TakeBytes(p, left, lengths[2]);
  Dwarf2Sections.str = TakeBytes(p, left, lengths[3]);
  Dwarf2Sections.line = TakeBytes(p, left, static_cast<u32>(left));
  ResetDebugInfoStore();
  RunAbortBracket([] {
    ReadDwarf2InfoSections();
    ReadDwarf2LineSection();
    SortSymbols();
    // The lookups over what was read: scopes, modules and lines.
    for (u32 address = 0; address < 0x400; address += 0x22) {
      FindInnermostScope(address);
      u32 line = 0;
      if (const char* file = AddressToNearestLine(address, &line)) {
        u32 found = 0;
        char name[CurrentSourceFileSize];
        StrCopyBounded(name, sizeof name, file);
        LineToAddress(name, line, &found);
        FindModuleByName(name, 0);
      }
    }
  });
  ResetDwarf2Sections();
  return 0;
}
