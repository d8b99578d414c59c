// The operand of "?", "VAL" and "INS": an expression, optionally followed by
// ',' and the address whose scope it is evaluated in.
#pragma once
#include "core/runtime/core_types.h"

// Cuts text at the ',' that stands outside quotes and brackets and reads
// the scope address behind it (the PC when there is none). false when the
// address does not parse (the caller reports message 0).
bool SplitScopeOperand(char* text, u32* scope);
