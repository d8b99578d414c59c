// libFuzzer target over the expression evaluator: the first byte chooses a
// command-language operand, a typed C expression ("?") or one that may
// assign ("VAL"); the rest is the text, at most a command line long, after
// up to 32 lines that become the defines (name, blank, replacement). The
// values test program's symbols and types are loaded once (symbols only) and
// its function Probe is the scope; the simulated target holds the memory.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/runtime/abort_point.h"
#include "core/runtime/parse.h"
#include "core/runtime/startup_options.h"
#include "core/target/emulator_interface.h"
#include "core/target/memory_map.h"
#include "core/target/register_file.h"
#include "debuginfo/evaluator/define_slots.h"
#include "debuginfo/evaluator/evaluate.h"
#include "debuginfo/loaders/elf_reader.h"
#include "debuginfo/loaders/load_state.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/global_symbols.h"

namespace {
u32 ProbeAddress = 0;

bool Start() {
  setenv("ZYN4W32_INI", "/nonexistent/zyn4w32.ini", 1);
  if (OpenEmulator() != 0) return false;
  ResetMemoryMap();
  if (!AddMemoryRange(0, 0x3FFFF) || !AddMemoryRange(0xFF8000, 0xFFFFFF)) return false;
  EnsureDebugInfoStore();
  ResetDebugInfoStore();
  ObjectKind = 1;  // "-XC"
  LoadFlags = LoadSymbolsOnly;
  const std::string program = std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/values/values_v850_O0.elf";
  if (LoadElfFile(program.c_str(), 1) != 0) return false;
  if (!LookupCSymbolAddress("_Probe", &ProbeAddress)) return false;
  ProbeAddress += 8;  // past the frame's set-up
  RegisterFile.r[3] = 0xFFEF00;
  ProgramCounter = ProbeAddress;
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = Start();
  if (!started) std::abort();
  if (size == 0) return 0;
  const int mode = data[0] % 3;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  text = text.c_str();  // up to the first NUL, as a line would hold it
  ClearDefineSlots();
  for (int n = 0; n < DefineSlotCount; ++n) {
    const size_t end = text.find('\n');
    if (end == std::string::npos) break;
    SetDefineSlot(n, text.substr(0, end).c_str());
    text.erase(0, end + 1);
  }
  if (text.size() >= CommandLineSize) text.resize(CommandLineSize - 1);
  const RegisterFileRecord registers = RegisterFile;
  const i16 radix = DisplayRadix;
  RunAbortBracket([&] {
    ErrorWord = 0;
    ExpressionScopeRange = {0, 0};
    if (mode == 0) {
      const char* cursor = text.c_str();
      EvaluateAtCursor(&cursor);
      if (cursor < text.c_str() || cursor > text.c_str() + text.size()) std::abort();
    } else {
      ValueRecord value{};
      EvaluateExpression(&value, ProbeAddress, text.c_str(), mode - 1);
    }
  });
  ErrorWord = 0;
  ClearDefineSlots();
  RegisterFile = registers;
  DisplayRadix = radix;
  return 0;
}
