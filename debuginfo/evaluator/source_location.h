// Source locations of the command language: "file:line", "line", "symbol"
// and a line offset, as the '.' operand and the listing commands read them.
#pragma once
#include "core/runtime/core_types.h"

// The file name of the last source location (the listing commands' file).
constexpr u32 ListFileNameSize = 256;
extern char ListFileName[ListFileNameSize];

// 0 success (the cursor past the location, the file in ListFileName, the
// line in *line), 1 failure.
int ParseSourceLocation(const char** cursor, u32* line);
