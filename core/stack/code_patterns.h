// What the prologue and epilogue decoders share: the code's halfwords, a
// table of instruction patterns, and the disassembler's view of the rest.
#pragma once
#include <cstddef>

#include "core/runtime/core_types.h"
#include "core/stack/code_cache.h"
#include "core/v850/decode_state.h"
#include "core/v850/disassembler.h"

// One row of a decoder's table: an instruction whose first halfword, masked,
// equals value goes to handler (given the decoder's state), which answers
// its length in bytes, a negative code of the decoder's own (-1: decoding
// goes on at a new place), or 0 when it does not take it.
template <class... State>
struct CodePattern {
  u16 mask, value;
  int (*handler)(State&... state, u16 first);
};

// The answer of the first row that matches and takes the instruction; 0
// when none does.
template <class... State, std::size_t N>
int MatchCodePattern(const CodePattern<State...> (&rows)[N], u16 first, State&... state) {
  for (const CodePattern<State...>& row : rows) {
    if ((first & row.mask) != row.value) continue;
    if (const int length = row.handler(state..., first); length != 0) return length;
  }
  return 0;
}

// The instruction at pc read by the disassembler: its length in bytes when
// it is a plain one (no branch, jump or call), else 0.
inline int PlainInstructionLength(u32 pc, u16 first) {
  DecodeState.address = pc;
  DecodeState.first = first;
  DecodeState.second = CodeHalf(pc + 2);
  DecodeState.extra[0] = CodeHalf(pc + 4);
  DecodeState.extra[1] = CodeHalf(pc + 6);
  if (DecodeInstruction() != kDecodeOk || DecodeState.flowClass != kFlowPlain) return 0;
  return 2 * DecodedLengthInHalfwords();
}

// The registers (bit n for rn) in the list of PREPARE and DISPOSE: list
// bits 0 to 11 name r31, r29, r28, r23, r22, r21, r20, r27, r26, r25, r24
// and r30.
inline u32 PrepareListRegisters(u16 first, u16 second) {
  static constexpr u16 kListRegisters[12] = {31, 29, 28, 23, 22, 21, 20, 27, 26, 25, 24, 30};
  const u32 list = ((second >> 5) & 0x7FFu) | ((first & 1u) << 11);
  u32 registers = 0;
  for (int bit = 0; bit < 12; ++bit)
    if (list & (1u << bit)) registers |= 1u << kListRegisters[bit];
  return registers;
}
