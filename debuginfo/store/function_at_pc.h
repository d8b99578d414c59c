// The range of the source file or of the function that holds the PC, for
// the code windows' file and function locks.
#pragma once
#include "core/runtime/core_types.h"

struct FunctionRange {
  u32 start;
  u32 size;
};

enum FunctionAtPcMode : int {
  FunctionAtPcFunction = 0,
  FunctionAtPcModule = 1,
};

// 1 and the range in out, the file's or the function's name in
// MessageText; 0 when nothing holds the PC. The module mode makes the
// module found the current one. The function mode takes the nearer start of
// the global symbol at or below the PC (its range runs to the next symbol,
// 1024 bytes for the last) and of the function scope that holds the PC.
int FindFunctionAtPC(int mode, FunctionRange* out);
