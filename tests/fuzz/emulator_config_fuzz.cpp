// libFuzzer target over the reader of "kstdruvo.cfg": each input is the
// file, read as INIT reads it again (a bad line is shown in a box and marks
// the program to end, which the target takes back). The simulated emulator
// is opened once; the file lives in a directory of the process's own, the
// current one only while it is read (libFuzzer's paths are relative).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/runtime/abort_point.h"
#include "core/runtime/front_end_protocol.h"
#include "core/runtime/parse.h"
#include "core/target/emulator_config.h"
#include "core/target/emulator_interface.h"
#include "core/target/memory_map.h"
#include "debuginfo/evaluator/evaluate.h"
#include "debuginfo/store/debug_info_store.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = [] {
    setenv("ZYN4W32_INI", "/nonexistent/zyn4w32.ini", 1);
    // The operands go through the evaluator, as in the program.
    EvaluateOperandText = EvaluateAtCursor;
    EnsureDebugInfoStore();
    return OpenEmulator() == 0;
  }();
  if (!started) std::abort();
  const std::string directory = fuzzinput::WriteInputNamed("cfg", "kstdruvo.cfg", data, size);
  if (directory.empty()) return 0;
  const fuzzinput::InDirectory in(directory);
  const i16 radix = DisplayRadix;
  QuitFlag = 0;
  ErrorWord = 0;
  if (!RunAbortBracket([] { ReadEmulatorConfig(1); })) std::abort();  // a bad file is a message, never an abort
  if (MemoryMapCount > MemoryMapCapacity || DisplayRadix != radix) std::abort();
  QuitFlag = 0;
  return 0;
}
