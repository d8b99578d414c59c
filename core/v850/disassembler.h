// The V850/V850E disassembler: one instruction to one text line.
#pragma once
#include <cstddef>

#include "core/runtime/core_types.h"
#include "core/v850/decode_state.h"

inline constexpr size_t kDisassemblyTextSize = 1024;
// Longest annotation text before it is cut and marked with 0xFE.
inline constexpr size_t kAnnotationTextLimit = 28;

enum DecodeResult { kDecodeOk = 0, kDecodeNoMatch = 1 };

// Searches the opcode rows for the halfwords in DecodeState and decodes the
// operands. Returns the error word: 0 decoded, 1 no row matched.
int DecodeInstruction();

// Decodes the instruction whose halfwords the caller placed in DecodeState
// (at address, +2, +4, +6) and writes its text: mnemonic, TAB, operands and
// annotations; "????" when no row matches. Returns the length in halfwords
// (1 to 4; 1 for "????"). The text is cut to `size` bytes including the NUL.
int DisassembleInstruction(u32 address, char* buffer, size_t size = kDisassemblyTextSize);

// Appends " text " to the line, the text cut to 28 characters and then
// followed by the byte 0xFE.
void AppendAnnotation(char* buffer, size_t size, size_t* length, const char* text);
