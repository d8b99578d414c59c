// The code a function can still run from an address before it returns:
// its paths followed instruction by instruction over the target's code.
#include "core/run/reachable_code.h"

#include <algorithm>

#include "core/run/call_forms.h"
#include "core/stack/prologue_decoder.h"
#include "core/target/memory_map.h"
#include "core/target/target_memory.h"
#include "core/v850/decode_state.h"
#include "core/v850/disassembler.h"

namespace {
// The most instructions a walk reads before it gives up.
constexpr size_t kInstructionLimit = 4096;

// The halfword at the address, false where the target has none.
bool CodeHalfword(u32 address, u16* half) {
  MemoryFault = 0;
  *half = static_cast<u16>(ReadTargetHalf(address));
  const bool read = MemoryFault == 0;
  MemoryFault = 0;
  return read;
}

// Where a path goes on after the instruction at pc: `next` (0, 1 or 2
// addresses); false when the walk cannot tell.
bool Successors(u32 pc, u32 next[2], u32* count) {
  *count = 0;
  u16 half[4];
  if (!CodeHalfword(pc, &half[0])) return false;
  // a call (GCC's through a register too): its callee returns behind it
  if (const u32 back = CallReturnPoint(pc, half[0], false); back != 0) {
    next[(*count)++] = back;
    return true;
  }
  for (u32 i = 1; i < 4; ++i)
    if (!CodeHalfword(pc + 2 * i, &half[i])) half[i] = 0;
  DecodeState.address = pc;
  DecodeState.first = half[0];
  DecodeState.second = half[1];
  DecodeState.extra[0] = half[2];
  DecodeState.extra[1] = half[3];
  if (DecodeInstruction() != kDecodeOk) return false;
  const u32 length = 2 * static_cast<u32>(DecodedLengthInHalfwords());
  switch (DecodeState.flowClass) {
    case kFlowPlain:
      if ((half[0] & 0xFFE0) == 0x0040) return false;  // switch: a table's jump
      next[(*count)++] = pc + length;
      return true;
    case kFlowConditionalBranch:
      next[(*count)++] = pc + length;
      next[(*count)++] = pc + static_cast<u32>(Displacement9(half[0]));
      return true;
    case kFlowBranch:  // br disp9, or jr disp22 (jarl to r0)
      next[(*count)++] = pc + static_cast<u32>(length == 2 ? Displacement9(half[0]) : Displacement22(half[0], half[1]));
      return true;
    case kFlowJumpAndLink:  // JARL with a register link: a call too
      next[(*count)++] = pc + length;
      return true;
    case kFlowJumpRegister:  // jmp [lp] returns; another register jumps anywhere
      return (half[0] & 0x1F) == 31;
    case kFlowTrap:
      // dispose with a register jumps through it (the return); without one,
      // like callt and trap, the code goes on behind it
      if ((half[0] & 0xFFC0) == 0x0640 && (half[1] & 0x1F) != 0) return true;
      next[(*count)++] = pc + length;
      return true;
    default:  // reti, ctret: the path ends
      return true;
  }
}
}  // namespace

bool ReachableInstructions(u32 address, u32 low, u32 high, std::vector<u32>* out) {
  out->clear();
  std::vector<u32> pending{address};
  while (!pending.empty()) {
    const u32 pc = pending.back();
    pending.pop_back();
    if (pc < low || pc >= high) continue;  // a jump out of the code: a tail call or a return routine
    if (std::find(out->begin(), out->end(), pc) != out->end()) continue;
    if (out->size() >= kInstructionLimit) return false;
    out->push_back(pc);
    u32 next[2], count = 0;
    if (!Successors(pc, next, &count)) return false;
    for (u32 i = 0; i < count; ++i) pending.push_back(next[i]);
  }
  std::sort(out->begin(), out->end());
  return true;
}
