// Which general registers a decoded instruction may write, for the code
// readers that follow a value (the stack pointer, a frame pointer) through
// a function's body.
#pragma once
#include "core/runtime/core_types.h"

// The registers the instruction in DecodeState (decoded by
// DecodeInstruction) may write: bit n for rn. An instruction whose operand
// roles the table does not know counts as writing every register it names.
u32 DecodedRegisterWrites();
