// libFuzzer target over the ".debug_srcinfo" reader: one input holds the
// lengths of ".debug_srcinfo" and ".debug_sfnames" (two little-endian u32),
// then those sections, then the ".line" section; the lookups then run over
// the modules read.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/runtime/abort_point.h"
#include "core/runtime/startup_options.h"
#include "debuginfo/loaders/source_info.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/global_symbols.h"
#include "debuginfo/store/source_modules.h"
#include "tests/fuzz/fuzz_input.h"

using fuzzinput::Take32;
using fuzzinput::TakeBytes;

// Cuts one fuzz input into three section copies, empties the store, then reads, sorts and looks up
// inside one abort bracket. The order matters, because the lookups work on the modules and symbols
// the reader has just left in the store.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = false;
  if (!started) {
    EnsureDebugInfoStore();
    started = true;
  }
  ObjectKind = 4;
  // The input's length picks the flag: an odd size gives 1, an even one 0.
  DirectoryNamesFlag = static_cast<i16>(size % 2);
  const uint8_t* p = data;
  size_t left = size;
  const u32 srcinfoLength = Take32(p, left);
  const u32 sfnamesLength = Take32(p, left);
  const std::vector<u8> srcinfo = TakeBytes(p, left, srcinfoLength);
  const std::vector<u8> sfnames = TakeBytes(p, left, sfnamesLength);
  const std::vector<u8> line = TakeBytes(p, left, static_cast<u32>(left));
  ResetDebugInfoStore();
  RunAbortBracket([&] {
    ReadSourceInfoSections(srcinfo.data(), static_cast<u32>(srcinfo.size()), sfnames.data(),
                           static_cast<u32>(sfnames.size()), line.data(), static_cast<u32>(line.size()));
    SortSymbols();
    // Eighteen addresses are tried, 0 to 0x1FE in steps of 30.
    for (u32 address = 0; address < 0x200; address += 0x1E) {
      u32 found = 0;
      if (const char* file = AddressToNearestLine(address, &found)) {
        char name[CurrentSourceFileSize];
        for (u32 i = 0; i < sizeof name; ++i)
          if ((name[i] = file[i]) == 0) break;
        // A name that fills the buffer leaves the loop without its zero byte, so the last byte is
        // set before LineToAddress reads it.
        name[sizeof name - 1] = 0;
        LineToAddress(name, found, &found);
      }
    }
  });
  DirectoryNamesFlag = 0;
  return 0;
}
