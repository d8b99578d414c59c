// Values of the line assembler's operands.
#pragma once
#include <cstddef>

#include "core/runtime/core_types.h"

// Evaluates the operand text [text, text + length) to a 32-bit value.
// Returns false when the text is not a value.
bool EvaluateAsmOperand(const char* text, size_t length, u32* value);
