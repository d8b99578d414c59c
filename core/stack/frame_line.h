// One frame's line of the back trace and the stop display: the function's
// symbol text and its arguments in parentheses.
#pragma once
#include "core/runtime/core_types.h"
#include "core/stack/frame_walker.h"

// Mode 0 prints "pc " first, mode 3 a newline. The arguments come from the
// function's block of variables (the listing's back-trace form) with the
// frame selected, or, without one, as at most ten raw words from
// argumentSp when the function's type gives argument words.
void PrintFrameLine(int mode, u32 pc, const char* symbolText, const FrameContextRecord& frame, u32 argumentSp);

// The line of the call of the outermost inlined body of the function at
// functionStart that holds the address (a caller's call made from code
// inlined into it, as GDB names it), 0 none.
u32 InlinedCallLine(u32 functionStart, u32 address);

// Lists the variables of a function's block for its frame's line (the
// variable listings set it; null: no arguments listed).
extern int (*ListFrameVariables)(u32 scopeIndex, const char* pattern);
