// The V850/V850E line assembler: one line of assembly text to the
// instruction's halfwords, by the disassembler's opcode rows read backwards.
#pragma once
#include "core/runtime/core_types.h"
#include "core/v850/decode_state.h"

// Why the last line failed (the error word itself is only 0 or 1; the
// caller prints "\n?").
enum AssemblerErrorReason {
  kAsmOk = 0,
  kAsmBadOperand,         // an operand is no register, value or punctuation
  kAsmNoForm,             // no row has this mnemonic with these operands
  kAsmOutOfRange,         // a value does not fit its field
  kAsmMisaligned,         // a displacement or target is not aligned
  kAsmOtherInstruction,   // the encoding would be a different instruction here
};

extern AssemblerErrorReason AssemblerError;

// Bit 0: the shift rows do not check their count. 0 in this system.
extern u16 AssemblerOptionWord;

// Assembles one line at DecodeState.address. Returns the error word: 0 and
// DecodeState holds first, second (when twoHalfwords is set), extra[] and
// extraCount; or 1 and nothing is valid.
int AssembleLine(const char* text);

// Internal steps, exposed for tests. ParseOperands classifies the operand
// text into an operand format (returns it, or -1) with the values in
// DecodeState.operand. LookupCondition answers the code of a condition name
// (either case), or -1.
int ParseOperands(const char* text);
int LookupCondition(const char* text);
