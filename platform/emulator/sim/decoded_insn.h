// A pre-decoded V850/V850E instruction as the CPU's decode cache holds it.
#pragma once

#include <cstdint>

#include "emulator/sim/v850_sim.h"

namespace v850sim {

// Operation ids. kUndecoded must stay 0: a zeroed cache entry means "decode me".
#define V850_OPS(X)                                                              \
  X(Undecoded) X(Break) X(Illegal)                                              \
  /* format I */                                                               \
  X(Mov) X(Not) X(Divh) X(Switch) X(Jmp) X(Satsubr) X(Zxb) X(Satsub) X(Sxb)    \
  X(Satadd) X(Zxh) X(Mulh) X(Sxh) X(Or) X(Xor) X(And) X(Tst) X(Subr) X(Sub)    \
  X(Add) X(Cmp) X(Dbtrap) X(Nop)                                               \
  /* format II */                                                              \
  X(MovImm5) X(SataddImm5) X(AddImm5) X(CmpImm5) X(ShrImm5) X(SarImm5)         \
  X(ShlImm5) X(MulhImm5) X(Callt)                                              \
  /* format III, IV */                                                         \
  X(Bcond) X(Br) X(SldB) X(SldBu) X(SldH) X(SldHu) X(SldW) X(SstB) X(SstH)     \
  X(SstW)                                                                      \
  /* format V, VI, VII */                                                      \
  X(Jarl) X(Addi) X(Movea) X(MovImm32) X(Movhi) X(Satsubi) X(Ori) X(Xori)      \
  X(Andi) X(Mulhi) X(LdB) X(LdBu) X(LdH) X(LdHu) X(LdW) X(StB) X(StH) X(StW)   \
  /* format VIII and the register bit forms */                                 \
  X(Set1) X(Not1) X(Clr1) X(Tst1) X(Set1R) X(Not1R) X(Clr1R) X(Tst1R)          \
  /* extended */                                                               \
  X(Setf) X(Sasf) X(Ldsr) X(Stsr) X(Shr) X(Sar) X(Shl) X(Trap) X(Halt) X(Reti) \
  X(Ctret) X(Dbret) X(Ei) X(Di) X(Mul) X(Mulu) X(MulImm) X(MuluImm) X(Divh3)   \
  X(Divhu) X(Div) X(Divu) X(Cmov) X(CmovImm) X(Bsw) X(Bsh) X(Hsw) X(Prepare)  \
  X(Dispose)

enum Op : uint8_t {
#define V850_OP_ENUM(name) k##name,
  V850_OPS(V850_OP_ENUM)
#undef V850_OP_ENUM
  kOpCount
};

struct Insn {
  uint8_t op;      // Op
  uint8_t len;     // bytes (2, 4, 6 or 8)
  uint8_t cycles;  // cost in CPU clocks (see cycle model in decoder.cpp)
  uint8_t r1;      // reg1 field (or a system register id)
  uint8_t r2;      // reg2 field
  uint8_t r3;      // reg3 field, or the condition code
  uint16_t list;   // PREPARE/DISPOSE register list as a bit per register r20..r31
  uint32_t imm;    // immediate or displacement, already extended
  uint32_t imm2;   // second immediate (PREPARE's ep value)
  // Its fetch record (see TraceRecord): its address and cost, and the
  // first two halfwords there (the low half is the first).
  uint32_t record_word;
  uint32_t fetch;
};

// Decodes the instruction whose bytes start at code[0] (at least 8 bytes
// available, little-endian). Fills in every field; unknown encodings give
// kIllegal with len 2.
void DecodeInsn(const uint8_t* code, Cpu::Isa isa, Insn& out);

}  // namespace v850sim
