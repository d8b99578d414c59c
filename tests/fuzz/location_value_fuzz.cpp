// libFuzzer target over the evaluation of location expressions and entry
// values: the chain program (tests/fixtures/entrychain) stopped in Level6
// after its call of Touch, six calls from main, with its debug information
// written from the input (tests/support/entry_chain_program.h): x's
// location in each Level and the argument of each call. The input is a
// byte of choices, then twelve expressions (a length byte and its bytes:
// the locations of Level1 to Level6, then the arguments of main's call and
// of each Level's), then changes to the stop (a byte and a word each: below
// 32 the register, else the stack word that many words above sp, less 32).
// Each input loads the program's debug information anew ("-XC", symbols
// only), reads x, &x, x + 1 and (char)x in Level6 and lists the back trace
// with every frame's x. The seeds (make_location_corpus.py) hold the location
// and call-site expressions of the optimised test programs.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/console/console_output.h"
#include "core/runtime/abort_point.h"
#include "core/runtime/parse.h"
#include "core/runtime/startup_options.h"
#include "core/stack/frame_walker.h"
#include "core/target/emulator_interface.h"
#include "core/target/memory_map.h"
#include "core/target/register_file.h"
#include "core/target/target_memory.h"
#include "debuginfo/evaluator/evaluate.h"
#include "debuginfo/loaders/elf_reader.h"
#include "debuginfo/loaders/load_state.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/values/value_print.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/platform/emulator/elf_image.h"
#include "tests/support/entry_chain_program.h"

namespace {
constexpr u32 kStepLimit = 100000;
constexpr u32 kChangeLimit = 16;

RegisterFileRecord StopRegisters;
std::string ProgramPath;

// The chain program in target memory, run to Level6 after Touch(6).
bool Start() {
  setenv("ZYN4W32_INI", "/nonexistent/zyn4w32.ini", 1);
  if (OpenEmulator() != 0) return false;
  ResetMemoryMap();
  if (!AddMemoryRange(0, 0x3FFFF) || !AddMemoryRange(0xFF8000, 0xFFFFFF)) return false;
  EnsureDebugInfoStore();
  ElfImage image;
  std::string error;
  u32 level6 = 0;
  if (!image.LoadFile(entrychain::FixtureElf(), &error) || !image.FindSymbol("_Level6", &level6)) return false;
  for (const ElfSegment& s : image.segments)
    if (!s.bytes.empty() && EmuWriteBlock(s.bytes.data(), s.addr, static_cast<u32>(s.bytes.size())) != 0) return false;
  ReadAllRegisters();
  ProgramCounter = image.entry;
  for (u32 steps = 0; ProgramCounter != level6 + 0x24; ++steps) {
    if (steps == kStepLimit || WriteRegistersAndRun(1) != 0) return false;
    ReadAllRegisters();
  }
  TargetExecuting = 0;
  StopRegisters = RegisterFile;
  // The program file the inputs' debug information goes into, alone in its
  // folder (a file is looked for there in any letter case).
  const std::string folder = fuzzinput::WriteInputNamed("location-value", "chain.elf", nullptr, 0);
  ProgramPath = folder + "/chain.elf";
  return !folder.empty();
}

// The program written over the last one: a file truncated and written
// again costs a flush on some file systems, and what lies past the new
// program's section table is never read.
bool WriteOver(const std::vector<u8>& program) {
  const int fd = open(ProgramPath.c_str(), O_WRONLY | O_CREAT, 0600);
  if (fd < 0) return false;
  const ssize_t written = pwrite(fd, program.data(), program.size(), 0);
  close(fd);
  return written == static_cast<ssize_t>(program.size());
}

entrychain::Expression TakeExpression(const uint8_t*& p, size_t& left) {
  if (left == 0) return {};
  const u32 length = *p++;
  --left;
  return fuzzinput::TakeBytes(p, left, length);
}

// Prints the value of the text in Level6 into a buffer.
void Show(const char* text) {
  char line[256];
  BeginCaptureBuffer(line, sizeof line);
  ErrorWord = 0;
  RunAbortBracket([&] {
    ValueRecord value{};
    if (EvaluateExpression(&value, ProgramCounter, text, 0) == 0) FormatValue(&value, PrintFull);
  });
  EndCaptureBuffer();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = Start();
  if (!started) std::abort();
  if (size == 0) return 0;
  const uint8_t* p = data + 1;
  size_t left = size - 1;
  entrychain::ChainDescription d;
  for (entrychain::Expression& e : d.location) e = TakeExpression(p, left);
  for (entrychain::Expression& e : d.argument) e = TakeExpression(p, left);
  const std::vector<u8> program = entrychain::ChainProgram(d);
  if (program.empty() || !WriteOver(program)) return 0;
  ResetDebugInfoStore();
  ObjectKind = 1;  // "-XC"
  LoadFlags = LoadSymbolsOnly;
  if (LoadElfFile(ProgramPath.c_str(), 1) != 0) return 0;
  // The stop, with the input's changes to its registers and stack.
  RegisterFile = StopRegisters;
  std::vector<std::pair<u32, u32>> stackWords;  // address, old value
  for (u32 n = 0; n < kChangeLimit && left >= 5; ++n) {
    const u8 which = *p++;
    --left;
    const u32 value = fuzzinput::Take32(p, left);
    if (which < 32) {
      RegisterFile.r[which] = which == 0 ? 0 : value;
      continue;
    }
    const u32 address = StopRegisters.r[3] + 4 * (which - 32u);
    stackWords.push_back({address, ReadTargetWord(address)});
    WriteTargetWord(address, value);
  }
  DisplayRadix = (data[0] & 1) ? 16 : 10;
  BeginCommandTargetAccess();
  for (const char* text : {"x", "&x", "x + 1", "(char)x"}) Show(text);
  RunAbortBracket([] { BuildBacktrace(); });
  for (auto it = stackWords.rbegin(); it != stackWords.rend(); ++it) WriteTargetWord(it->first, it->second);
  RegisterFile = StopRegisters;
  ErrorWord = 0;
  MemoryFault = 0;
  return 0;
}
