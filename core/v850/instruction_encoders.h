// Encoding routines of the opcode rows: pack the operand values into the
// bit fields, checking their ranges. Each has the number of the row's
// decoding routine.
#pragma once
#include "core/v850/opcode_tables.h"

enum EncoderResult { kEncoded = 0, kEncodeError = 1, kEncodeTryNextRow = 2 };

// DecodeState.first, second and twoHalfwords hold the row's fixed bits;
// operands are DecodeState.operand in text order; `condition` the code of a
// condition suffix.
EncoderResult RunEncoder(const OpcodeRow& row, unsigned condition);
