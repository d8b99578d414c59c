// libFuzzer target over the vendor debug readers: one input holds the
// lengths of ".vdebug" and ".vdbstrtab" (two little-endian u32), those
// sections, then ".vline". The seed corpus comes from the test writers
// (format_corpus). After each load the scope and line lookups run.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/runtime/abort_point.h"
#include "core/runtime/startup_options.h"
#include "core/runtime/string_helpers.h"
#include "debuginfo/loaders/vendor_reader.h"
#include "debuginfo/loaders/vendor_record.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/global_symbols.h"
#include "debuginfo/store/scope_records.h"
#include "debuginfo/store/source_modules.h"
#include "debuginfo/store/type_table.h"
#include "tests/fuzz/fuzz_input.h"

using fuzzinput::Take32;
using fuzzinput::TakeBytes;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = false;
  if (!started) {
    EnsureDebugInfoStore();
    started = true;
  }
  ObjectKind = 3;
  TypeRecordStyle = 2;
  const uint8_t* p = data;
  size_t left = size;
  const u32 debugLength = Take32(p, left);
  const u32 stringLength = Take32(p, left);
  ResetDebugInfoStore();
  VdebugSections.debug = TakeBytes(p, left, debugLength);
  VdebugSections.strings = TakeBytes(p, left, stringLength);
  VdebugSections.lines = TakeBytes(p, left, static_cast<u32>(left));
  RunAbortBracket([] {
    if (ReadVdebugSections() == 0) ReadVdebugLineSection();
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
  VdebugSections = {};
  return 0;
}
