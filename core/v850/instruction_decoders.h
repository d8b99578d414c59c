// Decoding routines of the opcode rows: pull the operand values out of the
// halfwords in DecodeState.
#pragma once
#include "core/v850/opcode_tables.h"

enum DecoderResult { kDecoded = 0, kDecoderRejects = 2 };

// Runs the row's decoding routine on DecodeState (halfwords filled, the row's
// mnemonic, format and flow class taken). Returns kDecoderRejects when the
// halfwords are not this row's instruction after all.
DecoderResult RunDecoder(const OpcodeRow& row);
