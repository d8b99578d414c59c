// libFuzzer target over the RD readers: each input is written to a file and
// read as S-records, as Intel HEX and as a binary image into the simulated
// target, at an offset chosen by the input's length, under the chip's map
// (ROM 0..3FFFF, RAM FF8000..FFFFFF) or none (a file without MAP lines: the
// whole space). Whatever is read lands inside the map.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/memory/transfer_file.h"
#include "core/memory/transfer_readers.h"
#include "core/target/emulator_interface.h"
#include "core/target/memory_map.h"
#include "tests/fuzz/fuzz_input.h"

namespace {
void CheckSpan(TransferOutcome outcome, const TransferSpan& span) {
  if (outcome < TransferDone || outcome > TransferFileError) std::abort();
  if (span.any && (!IsMappedAddress(span.first) || !IsMappedAddress(span.last))) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = [] {
    setenv("ZYN4W32_INI", "/nonexistent/zyn4w32.ini", 1);
    return OpenEmulator() == 0;
  }();
  if (!started) std::abort();
  ResetMemoryMap();
  if (size / 3 % 2 == 0 && !(AddMemoryRange(0, 0x3FFFF) && AddMemoryRange(0xFF8000, 0xFFFFFF))) std::abort();
  const std::string path = fuzzinput::WriteInputFile("transfer", data, size);
  if (path.empty()) return 0;
  static TransferInput in;
  if (!OpenTransferInput(&in, path.c_str())) return 0;
  static const u32 kOffsets[] = {0, 0xFF0000, 0xFFFFFFF0};
  const u32 offset = kOffsets[size % 3];
  TransferSpan span;
  LooksLikeSRecords(&in);
  CheckSpan(ReadSRecords(&in, offset, &span), span);
  CheckSpan(ReadIntelHex(&in, offset, &span), span);
  CheckSpan(ReadBinary(&in, 0xFF8000 + offset % 0x100, &span), span);
  CloseTransferInput(&in);
  return 0;
}
