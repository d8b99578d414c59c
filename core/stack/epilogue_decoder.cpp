// Epilogue decoding: from the stop forward, the stack pointer tracked as
// a register of the stop plus an offset, the reloads of the callee-saved
// registers noted, up to the return through lp.
#include "core/stack/epilogue_decoder.h"

#include <cstring>

#include "core/stack/code_patterns.h"
#include "core/stack/decoding_cache.h"
#include "core/stack/register_convention.h"
#include "core/target/memory_map.h"
#include "core/v850/instruction_fields.h"

namespace {
constexpr u16 kSp = 3, kLp = 31;
constexpr u16 kJumpLimit = 4;

struct Walker {
  PrologueLayout* out;
  u32 pc;
  u16 base = kSp;      // sp = value of base at the stop + offset
  i32 offset = 0;
  bool written[32] = {};  // named by an instruction passed over
  bool dirty[32] = {};    // a callee-saved register so named, not reloaded since
  u16 jumps = 0;
  bool returned = false;
};

// The registers a function keeps for its caller on the stack (ep, which
// GCC puts back from a copy in another register, is none of them) and lp:
// a load of one of them from the stack is its reload.
constexpr u32 kReloaded = (KeptForCaller & ~RegisterBit(30)) | RegisterBit(kLp);
bool CalleeSaved(u16 reg) { return reg < 32 && (kReloaded & RegisterBit(reg)) != 0; }

// A reload: slot at the stop's base + offset; the first one counts.
void Reload(Walker& w, u16 reg, i32 slotOffset) {
  w.written[reg] = true;
  w.dirty[reg] = false;
  if (!CalleeSaved(reg) || w.out->saved[reg]) return;
  w.out->saved[reg] = true;
  w.out->savedOffset[reg] = slotOffset;  // made relative to the entry at the end
}

// The handlers of kPatterns (below) answer the instruction's length in
// bytes, 0 when the instruction is no part of an epilogue, or -1 when
// decoding goes on at w.pc (a jump followed, or the return reached).
int AddToSp(Walker& w, u16 first) {
  w.offset += SignExtendBits(first & 0x1F, 5);
  return 2;
}

int AddiToSp(Walker& w, u16) {
  w.offset += SignExtendBits(CodeHalf(w.pc + 2), 16);
  return 4;
}

// mov reg, sp: the frame pointer (still as it was at the stop) becomes sp.
int MoveToSp(Walker& w, u16 first) {
  const u16 reg = first & 0x1F;
  if (reg == 0 || w.written[reg]) return 0;
  w.base = reg;
  w.offset = 0;
  return 2;
}

// ld.w disp16[sp], reg (ld.h is no reload).
int LoadWordFromSp(Walker& w, u16 first) {
  const u16 second = CodeHalf(w.pc + 2);
  const u16 reg = first >> 11;
  if (!(second & 1) || reg == 0 || reg == kSp) return 0;
  Reload(w, reg, w.offset + SignExtendBits(second & 0xFFFE, 16));
  return 4;
}

// DISPOSE imm5, list12 [, [reg]] (V850E): imm5 x 4 bytes released, the
// listed registers popped as PREPARE pushed them, r31 from the lowest
// address and r20 from the highest, then the jump; only a jump through lp
// is the return.
int Dispose(Walker& w, u16 first) {
  const u16 second = CodeHalf(w.pc + 2);
  const u16 target = second & 0x1F;
  if (target != 0 && target != kLp) return 0;
  const u32 listed = PrepareListRegisters(first, second);
  if (listed & (1u << 30)) return 0;  // ep is no register a function keeps for its caller here
  w.offset += static_cast<i32>(((first >> 1) & 0x1F) * 4);
  for (u16 reg = 31; reg >= 20; --reg) {
    if (!(listed & (1u << reg))) continue;
    Reload(w, reg, w.offset);
    w.offset += 4;
  }
  if (target == 0) return 4;
  w.returned = true;
  return -1;
}

int ReturnThroughLp(Walker& w, u16) {
  w.returned = true;
  return -1;
}

// jr disp22 (no link): the run-time library's restore routines are
// reached this way.
int Jump22(Walker& w, u16 first) {
  const u16 second = CodeHalf(w.pc + 2);
  if ((second & 1) || ++w.jumps > kJumpLimit) return 0;
  w.pc += static_cast<u32>(Displacement22(first, second));
  return -1;
}

// br disp9 (always).
int Branch9(Walker& w, u16 first) {
  if (++w.jumps > kJumpLimit) return 0;
  w.pc += static_cast<u32>(Displacement9(first));
  return -1;
}

// Checked in order.
constexpr CodePattern<Walker> kPatterns[] = {
    {0xFFE0, 0x1A40, AddToSp},          // add imm5, sp
    {0xFFFF, 0x1E03, AddiToSp},         // addi imm16, sp, sp
    {0xFFE0, 0x1800, MoveToSp},         // mov reg, sp
    {0x07FF, 0x0723, LoadWordFromSp},   // ld.w disp16[sp], reg
    {0xFFC0, 0x0640, Dispose},          // DISPOSE (V850E)
    {0xFFFF, 0x007F, ReturnThroughLp},  // jmp [lp]
    {0xFFC0, 0x0780, Jump22},           // jr disp22
    {0x078F, 0x0585, Branch9},          // br disp9
};

// An instruction that may stand among the epilogue's: no branch, no
// mention of sp or lp. Its length in bytes, 0 when it is none; the
// registers it names count as changed. A callee-saved register it names
// must be reloaded later (else it may have been reloaded some way not
// recognised here).
int PassOver(Walker& w, u16 first) {
  if ((first & 0xFFC0) == 0x0780 || (first & 0xFFC0) == 0x0640) return 0;  // PREPARE, DISPOSE
  const int length = PlainInstructionLength(w.pc, first);
  if (length == 0) return 0;
  // reg2, reg1 and, in the longer formats, reg3 from the second halfword.
  const u16 named[3] = {static_cast<u16>(first >> 11), static_cast<u16>(first & 0x1F),
                        static_cast<u16>(length >= 4 ? DecodeState.second >> 11 : 0)};
  for (u16 reg : named)
    if (reg == kSp || reg == kLp) return 0;
  for (u16 reg : named) {
    w.written[reg] = true;
    if (CalleeSaved(reg)) w.dirty[reg] = true;
  }
  return length;
}
}  // namespace

namespace {
bool DecodeEpilogueFromTarget(u32 pc, PrologueLayout* out) {
  const CodeCacheScope cache;
  std::memset(out, 0, sizeof *out);
  Walker w{out, pc};
  const DecodeStateRecord savedDecode = DecodeState;
  while (!w.returned && out->steps < EpilogueStepLimit) {
    ++out->steps;
    const u16 first = CodeHalf(w.pc);
    int length = MatchCodePattern(kPatterns, first, w);
    if (length < 0) continue;
    if (length == 0) length = PassOver(w, first);
    if (length == 0) break;
    w.pc += static_cast<u32>(length);
  }
  DecodeState = savedDecode;
  if (!w.returned) return false;
  for (bool dirty : w.dirty)
    if (dirty) return false;
  // The entry's sp is where the return leaves sp: base at the stop + offset.
  out->framePointerSet = true;
  out->framePointer = w.base;
  out->framePointerOffset = -w.offset;
  out->spDelta = w.base == kSp ? -w.offset : 0;
  for (int r = 0; r < 32; ++r)
    if (out->saved[r]) out->savedOffset[r] -= w.offset;
  return true;
}
}  // namespace

bool DecodeEpilogue(u32 pc, PrologueLayout* out) {
  bool answer = false;
  if (FindDecoding(DecodingEpilogue, pc, 0, out, &answer)) return answer;
  const i16 faultBefore = MemoryFault;
  answer = DecodeEpilogueFromTarget(pc, out);
  KeepDecoding(DecodingEpilogue, pc, 0, *out, answer, faultBefore);
  return answer;
}
