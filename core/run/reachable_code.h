// The code a function can still run from an address before it returns.
#pragma once
#include <vector>

#include "core/runtime/core_types.h"

// The first addresses of the instructions the function's code in [low,
// high) can run from `address` on before it returns, in address order:
// branches followed both ways, calls stepped over, a return or a jump out
// of the code ending a path. False when the code cannot tell (a jump
// through a register or a table, an instruction not read, too much code):
// then any of the function's code may run.
bool ReachableInstructions(u32 address, u32 low, u32 high, std::vector<u32>* out);
