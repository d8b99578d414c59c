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
