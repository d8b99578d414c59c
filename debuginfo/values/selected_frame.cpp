// The selected stack frame as the value access sees it: the frame the
// local-variable search walked to (or whose arguments the back trace
// lists). The innermost frame's registers are the core's register file; in
// an outer frame a register that a callee saved lives in its stack slot,
// and the stack pointer is the one the walker computed.
#include "core/runtime/parse.h"
#include "core/runtime/abort_with_error.h"
#include "core/runtime/message_numbers.h"
#include "debuginfo/values/selected_frame.h"
#include "core/target/memory_map.h"
#include "core/target/register_file.h"
#include "core/target/target_memory.h"
#include "debuginfo/store/local_search_seams.h"
#include "debuginfo/store/type_table.h"
#include "debuginfo/types/type_size.h"
#include "debuginfo/values/value_access.h"

namespace {
constexpr u32 StackPointerRegister = 3;
constexpr u32 ProgramCounterRegister = 32;
// '?' reads at most the words '?0' to '?9'.
constexpr u32 StackWordCount = 10;

bool OuterFrame() { return SelectedFrame.depth != 0; }
}  // namespace

u32 ReadFrameRegister(u32 number) {
  if (number == ProgramCounterRegister) return ProgramCounter;
  if (number >= 32) return 0;
  if (number == 0 || !OuterFrame()) return RegisterFile.r[number];
  if (const u32 slot = SelectedFrame.savedRegAddrs[number]) return ReadTargetWord(slot);
  if (number == StackPointerRegister) return SelectedFrame.savedRegs[number];
  return RegisterFile.r[number];
}

bool FrameRegisterKnown(u32 number) {
  if (number >= 32 || !OuterFrame()) return true;
  return (SelectedFrame.unknownRegs & (1u << number)) == 0;
}

void DropUnknownRegisterPlace(ValueRecord* v) {
  bool known = true;
  switch (LocationOf(*v)) {
    case LocRegister: {
      // every register the value's words lie in
      const u32 words = (TypeSize(v->type) + 3) / 4;
      known = FrameRegisterKnown(v->location);
      if (words >= 2) known = known && FrameRegisterKnown(SecondWordRegister(*v));
      for (u32 word = 2; word < words && word < 32; ++word) known = known && FrameRegisterKnown(v->location + word);
      break;
    }
    case LocFrame:
      if ((TypeRecordStyle & 1) && v->baseRegister != 0) known = FrameRegisterKnown(v->baseRegister - 1);
      break;
    default:
      break;
  }
  if (known) return;
  v->kind = LocNoValue;
  v->location = 0;
  v->auxiliary = 0;
  v->value = 0;
  v->high = 0;
  v->baseRegister = 0;
}

void WriteFrameRegister(u32 number, u32 value) {
  if (number == ProgramCounterRegister) {
    ProgramCounter = value;
    return;
  }
  if (number == 0 || number >= 32) return;
  if (OuterFrame()) {
    // The slot is written as a whole word: the caller merged a byte or
    // half into the register's value, so the target's byte order does not
    // matter.
    if (const u32 slot = SelectedFrame.savedRegAddrs[number]) {
      const i16 saved = ErrorWord;
      ErrorWord = 0;
      WriteTargetWordVerify(slot, value);
      if (ErrorWord) AbortWithError(kMsgVerify);
      ErrorWord = saved;
      SelectedFrame.savedRegs[number] = value;
      return;
    }
    // An outer frame's stack pointer is computed by the walker; the live
    // one belongs to the innermost frame.
    if (number == StackPointerRegister) return;
  }
  RegisterFile.r[number] = value;
}

u32 SelectedFrameBase() { return FrameBase; }

bool ReadStackWord(u32 n, u32* value) {
  if (n + 1 > StackWordCount) return false;
  *value = ReadTargetWord(RegisterFile.r[StackPointerRegister] + 4 * n);
  return true;
}

FrameContextRecord FrameContext;
FrameContextRecord SelectedFrame;
