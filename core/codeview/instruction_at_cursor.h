// The instruction under the code area's cursor row (disassembly mode) as
// text: its mnemonic, and with operands the operands without blanks.
#pragma once
#include "core/runtime/core_types.h"

// false (a beep for an undecodable "?" text) when the cursor row is no
// instruction row; out (size bytes) stays empty then.
bool GetInstructionAtCursor(char* out, u32 size, bool withOperands);
// The same over one instruction text as the disassembler gives it.
bool InstructionText(const char* text, char* out, u32 size, bool withOperands);
