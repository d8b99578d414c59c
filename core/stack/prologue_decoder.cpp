// Prologue decoding over a table of instruction patterns: stack
// allocations, register saves (st.w on sp, sst.w on ep, PREPARE, the
// run-time library's save routines reached by "jarl routine, r10" or, on
// the V850E, by "callt"), frame pointer set-up, and branches followed
// within a step limit. Instructions GCC schedules between these (no
// branch, no write of sp) are passed over.
#include "core/stack/prologue_decoder.h"

#include <cstring>

#include "core/runtime/startup_options.h"
#include "core/target/callt_table.h"
#include "core/target/cpu_features.h"
#include "core/target/memory_map.h"
#include "core/target/register_file.h"
#include "core/stack/code_patterns.h"
#include "core/stack/decoding_cache.h"
#include "core/v850/instruction_fields.h"

namespace {
constexpr u16 kSp = 3, kLp = 31;
constexpr u16 kBranchLimit = 8;
constexpr u16 kPassOverLimit = 24;

struct Decoder {
  PrologueLayout* out;
  u32 pc;
  u32 stop;                // decoding in the function stops here
  u32 routineReturn = 0;   // inside a save routine: where "jmp [r10]" goes
  bool epIsSp = false;     // ep = sp at entry + epOffset
  i32 epOffset = 0;
  bool r1Known = false;    // r1 holds a constant (mov/movea before sub)
  i32 r1Value = 0;
  u16 branches = 0;
  u16 passedOver = 0;
};

void Save(Decoder& d, u16 reg, i32 offset) {
  if (reg == 0 || reg >= 32 || d.out->saved[reg]) return;  // the first save is the prologue's
  d.out->saved[reg] = true;
  d.out->savedOffset[reg] = offset;
}

// The handlers of kPatterns (below) answer the instruction's length in
// bytes, 0 when the instruction is no part of a prologue, or -1 when
// decoding goes on at d.pc (a branch or call it followed).
int AddToSp(Decoder& d, u16 first) {
  d.out->spDelta += SignExtendBits(first & 0x1F, 5);
  return 2;
}

int AddiToSp(Decoder& d, u16) {
  d.out->spDelta += SignExtendBits(CodeHalf(d.pc + 2), 16);
  return 4;
}

int MoveaToR1(Decoder& d, u16) {
  d.r1Known = true;
  d.r1Value = SignExtendBits(CodeHalf(d.pc + 2), 16);
  return 4;
}

int MovImmToR1(Decoder& d, u16 first) {
  if ((first >> 11) != 1) return 0;
  d.r1Known = true;
  d.r1Value = SignExtendBits(first & 0x1F, 5);
  return 2;
}

int SubR1FromSp(Decoder& d, u16) {
  if (!d.r1Known) return 0;
  d.out->spDelta -= d.r1Value;
  return 2;
}

int SubR0FromSp(Decoder&, u16) { return 2; }

int StoreWordOnSp(Decoder& d, u16 first) {
  const u16 second = CodeHalf(d.pc + 2);
  if (!(second & 1)) return 0;  // st.h
  Save(d, first >> 11, d.out->spDelta + SignExtendBits(second & 0xFFFE, 16));
  return 4;
}

int ShortStoreOnEp(Decoder& d, u16 first) {
  if (!d.epIsSp) return 0;
  Save(d, first >> 11, d.epOffset + static_cast<i32>(((first >> 1) & 0x3F) * 4));
  return 2;
}

int MoveSpToEp(Decoder& d, u16) {
  d.epIsSp = true;
  d.epOffset = d.out->spDelta;
  return 2;
}

int MoveR1OrEp(Decoder&, u16) { return 2; }  // mov r1, ep / mov ep, r1: kept aside

// mov sp, reg / addi imm, sp, reg: a frame pointer.
int FramePointerFromSp(Decoder& d, u16 first) {
  const u16 reg = first >> 11;
  if (reg == 0 || reg == kSp || d.out->framePointerSet) return 0;
  const bool addi = ((first >> 5) & 0x3F) == 0x30;
  d.out->framePointerSet = true;
  d.out->framePointer = reg;
  d.out->framePointerOffset = d.out->spDelta + (addi ? SignExtendBits(CodeHalf(d.pc + 2), 16) : 0);
  return addi ? 4 : 2;
}

// PREPARE list12, imm5 [, sp/imm]: the listed registers pushed, the
// highest number at the highest address, then imm5 x 4 bytes more.
int Prepare(Decoder& d, u16 first) {
  const u16 second = CodeHalf(d.pc + 2);
  int length = 0;
  if ((second & 0x1F) == 0x01) {
    length = 4;
  } else if ((second & 0x07) == 0x03) {
    const u16 ff = (second >> 3) & 3;
    length = ff == 0 ? 4 : ff == 3 ? 8 : 6;
  } else {
    return 0;  // no PREPARE: a JR, followed by its own row
  }
  const u32 list = ((second >> 5) & 0x7FF) | ((first & 1u) << 11);
  // List bits 0 to 11 name r31, r29, r28, r23, r22, r21, r20, r27, r26,
  // r25, r24 and r30.
  static const u16 kListRegisters[12] = {31, 29, 28, 23, 22, 21, 20, 27, 26, 25, 24, 30};
  bool listed[32] = {};
  for (int bit = 0; bit < 12; ++bit)
    if (list & (1u << bit)) listed[kListRegisters[bit]] = true;
  for (u16 reg = 31; reg >= 20; --reg) {
    if (!listed[reg]) continue;
    d.out->spDelta -= 4;
    Save(d, reg, d.out->spDelta);
  }
  d.out->spDelta -= static_cast<i32>(((first >> 1) & 0x1F) * 4);
  if ((second & 0x07) == 0x03 && ((second >> 3) & 3) == 0) {
    d.epIsSp = true;
    d.epOffset = d.out->spDelta;
  }
  return length;
}

i32 JumpDisplacement(u32 pc, u16 first) { return Displacement22(first, CodeHalf(pc + 2)); }

// jarl routine, r10: the save routine's body is decoded as prologue; its
// "jmp [r10]" comes back behind the call.
int CallSaveRoutine(Decoder& d, u16 first) {
  if (d.routineReturn || ++d.branches > kBranchLimit) return 0;
  d.routineReturn = d.pc + 4;
  d.pc += static_cast<u32>(JumpDisplacement(d.pc, first));
  return -1;
}

int ReturnFromSaveRoutine(Decoder& d, u16) {
  if (!d.routineReturn) return 0;
  d.pc = d.routineReturn;
  d.routineReturn = 0;
  return -1;
}

// callt imm6 (V850E): the prologue routine at CTBP + the halfword at
// CTBP + 2 x imm6 is decoded as prologue; its "ctret" comes back behind the
// call.
int CallCalltRoutine(Decoder& d, u16 first) {
  if (!HasV850EFeatures() || d.routineReturn || ++d.branches > kBranchLimit) return 0;
  u32 routine = 0;
  if (!ReadCalltEntry(first & 0x3F, &routine)) return 0;
  d.routineReturn = d.pc + 2;
  d.pc = routine;
  return -1;
}

int ReturnFromCalltRoutine(Decoder& d, u16) {
  if (!d.routineReturn || CodeHalf(d.pc + 2) != 0x0144) return 0;  // ctret
  d.pc = d.routineReturn;
  d.routineReturn = 0;
  return -1;
}

// Object kind 3 starts its functions with branches to the prologue.
int FollowJr(Decoder& d, u16 first) {
  if (ObjectKind != 3 || (CodeHalf(d.pc + 2) & 1)) return 0;
  if (++d.branches > kBranchLimit) return 0;
  d.pc += static_cast<u32>(JumpDisplacement(d.pc, first));
  return -1;
}

int FollowBr(Decoder& d, u16 first) {
  if (ObjectKind != 3 || ++d.branches > kBranchLimit) return 0;
  d.pc += static_cast<u32>(Displacement9(first));
  return -1;
}

// Checked in order.
constexpr CodePattern<Decoder> kPatterns[] = {
    {0xFFE0, 0x1A40, AddToSp},                // add imm5, sp
    {0xFFFF, 0x1E03, AddiToSp},               // addi imm16, sp, sp
    {0xFFFF, 0x0E20, MoveaToR1},              // movea imm16, r0, r1
    {0x07E0, 0x0200, MovImmToR1},             // mov imm5, r1
    {0xFFFF, 0x19A1, SubR1FromSp},            // sub r1, sp
    {0xFFFF, 0x19A0, SubR0FromSp},            // sub r0, sp
    {0x07FF, 0x0763, StoreWordOnSp},          // st.w reg, disp16[sp]
    {0x0781, 0x0501, ShortStoreOnEp},         // sst.w reg, disp[ep]
    {0xFFFF, 0xF003, MoveSpToEp},             // mov sp, ep
    {0xFFFF, 0xF001, MoveR1OrEp},             // mov r1, ep
    {0xFFFF, 0x081E, MoveR1OrEp},             // mov ep, r1
    {0x07FF, 0x0003, FramePointerFromSp},     // mov sp, reg (GCC: r29; others r28)
    {0x07FF, 0x0603, FramePointerFromSp},     // addi imm16, sp, reg
    {0xFFC0, 0x0780, Prepare},                // PREPARE (V850E)
    {0xFFC0, 0x5780, CallSaveRoutine},        // jarl routine, r10
    {0xFFFF, 0x006A, ReturnFromSaveRoutine},  // jmp [r10]
    {0xFFC0, 0x0200, CallCalltRoutine},       // callt imm6 (V850E)
    {0xFFFF, 0x07E0, ReturnFromCalltRoutine}, // ctret
    {0xFFC0, 0x0780, FollowJr},               // jr disp22
    {0x078F, 0x0585, FollowBr},               // br disp9
};

// An instruction GCC may place between prologue instructions: no branch,
// no write of sp. Its length in bytes, 0 when it is none.
int PassOver(Decoder& d, u16 first) {
  if (d.routineReturn || ++d.passedOver > kPassOverLimit) return 0;
  const int length = PlainInstructionLength(d.pc, first);
  if ((first >> 11) == kSp || (first >> 11) == kLp) return 0;  // may write sp or lp
  return length;
}
}  // namespace

i32 Displacement22(u16 first, u16 second) {
  return SignExtendBits((static_cast<u32>(first & 0x3F) << 16) | (second & 0xFFFE), 22);
}

i32 Displacement9(u16 first) {
  return SignExtendBits((static_cast<u32>(first >> 11) << 4) | ((first >> 3) & 0xE), 9);
}

namespace {
void DecodePrologueFromTarget(u32 start, u32 stop, PrologueLayout* out) {
  const CodeCacheScope cache;
  std::memset(out, 0, sizeof *out);
  Decoder d{out, start, stop};
  const DecodeStateRecord savedDecode = DecodeState;
  while (out->steps < PrologueStepLimit) {
    if (!d.routineReturn && d.pc >= d.stop) break;
    ++out->steps;
    const u16 first = CodeHalf(d.pc);
    int length = MatchCodePattern(kPatterns, d, first);
    if (length < 0) continue;
    if (length == 0) length = PassOver(d, first);
    if (length == 0) break;
    d.pc += static_cast<u32>(length);
  }
  DecodeState = savedDecode;
}
}  // namespace

void DecodePrologue(u32 start, u32 stop, PrologueLayout* out) {
  bool unused = false;
  if (FindDecoding(DecodingPrologue, start, stop, out, &unused)) return;
  const i16 faultBefore = MemoryFault;
  DecodePrologueFromTarget(start, stop, out);
  KeepDecoding(DecodingPrologue, start, stop, *out, false, faultBefore);
}
