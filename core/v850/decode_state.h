// The one shared record of the V850 disassembler and line assembler.
#pragma once
#include "core/runtime/core_types.h"

// Flow classes recorded with a decoded instruction.
enum FlowClass : u16 {
  kFlowPlain = 0,
  kFlowConditionalBranch = 1,
  kFlowBranch = 2,        // BR and JR
  kFlowJumpAndLink = 3,   // JARL
  kFlowJumpRegister = 4,  // JMP
  kFlowTrap = 5,          // TRAP, CALLT, DISPOSE
  kFlowReturn = 6,        // RETI, CTRET
};

inline constexpr int kDecodeOperandCount = 8;

struct OpcodeRow;

struct DecodeStateRecord {
  u32 address;
  // Halfwords at address, +2, +4 and +6: the caller fills them before
  // decoding; the assembler leaves its result in them.
  u16 first;
  u16 second;
  u16 extra[2];
  // Nonzero when the instruction is at least 32 bits long.
  i16 twoHalfwords;
  // Halfwords beyond the second: 0, 1 or 2.
  u16 extraCount;
  // Operand values in the order the format prints them (the assembler
  // reads up to eight).
  i32 operand[kDecodeOperandCount];
  // The opcode row that matched, its mnemonic and operand format.
  const OpcodeRow* row;
  const char* mnemonic;
  u16 format;
  u16 flowClass;
  // Holds mnemonics that decoding changes (condition suffix, LD.H as LD.W).
  char mnemonicBuffer[16];
  // The value operand is a code address (enables its symbol annotation).
  u16 addressFlag;
  // Condition code of CMOV, SASF and SETF.
  u16 condition;
  u16 calltFlag;
};

extern DecodeStateRecord DecodeState;

// Length of the instruction in DecodeState in halfwords: 1, 2, 3 or 4.
inline int DecodedLengthInHalfwords() {
  return DecodeState.twoHalfwords == 0 ? 1 : 2 + DecodeState.extraCount;
}
