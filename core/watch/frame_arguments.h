// A frame's arguments on its line of the back trace and the stop display.
#pragma once
#include "core/runtime/core_types.h"

// The arguments of the function whose block (1-based) is given, in the
// selected frame, in the back-trace form "name=value" separated by ',':
// the named parameters its debug information declares, in their order, each
// with its value or "???"; for a function without such a list, the variables of
// its block. Answers as the variable listings do.
int ListFunctionArguments(u32 block, const char* pattern);
