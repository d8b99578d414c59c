// The selected stack frame as the value access sees it: the innermost frame
// (the core's register file) with the frame base that the local-variable
// search found.
#include "core/target/register_file.h"
#include "core/target/target_memory.h"
#include "debuginfo/store/local_search_seams.h"
#include "debuginfo/values/value_access.h"

namespace {
constexpr u32 StackPointerRegister = 3;
constexpr u32 ProgramCounterRegister = 32;
// '?' reads at most the words '?0' to '?9'.
constexpr u32 StackWordCount = 10;
}  // namespace

u32 ReadFrameRegister(u32 number) {
  if (number == ProgramCounterRegister) return ProgramCounter;
  return number < 32 ? RegisterFile.r[number] : 0;
}

void WriteFrameRegister(u32 number, u32 value) {
  if (number == ProgramCounterRegister) {
    ProgramCounter = value;
  } else if (number > 0 && number < 32) {
    RegisterFile.r[number] = value;
  }
}

u32 SelectedFrameBase() { return FrameBase; }

bool ReadStackWord(u32 n, u32* value) {
  if (n + 1 > StackWordCount) return false;
  *value = ReadTargetWord(RegisterFile.r[StackPointerRegister] + 4 * n);
  return true;
}
