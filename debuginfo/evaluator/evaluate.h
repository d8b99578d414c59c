// The expression evaluator's entry for command operands.
#pragma once
#include "core/runtime/core_types.h"

// Evaluates one operand in the command language; advances *text to where
// parsing stopped and returns the value. Failures set ErrorWord.
u32 EvaluateAtCursor(const char** text);
