// The copies of a source line's code: where the compiler put a function's
// body more than once (inlined into several callers, or kept out of line
// and also inlined), each copy's first statement row of the line.
#pragma once
#include "core/runtime/core_types.h"

// A line break point takes one table row per copy: at most as many copies
// as the table has user rows.
constexpr int kMaxLineCopies = 15;

struct LineCopies {
  u32 line;   // the line found (LineToAddress's answer)
  int count;  // addresses found, at most kMaxLineCopies
  bool more;  // the line has more copies than that
  u32 addresses[kMaxLineCopies];  // the first is LineToAddress's address
};

// The line's copies in every module of the file's name: LineToAddress's
// address first, then, for each other function or inlined body whose code
// holds a statement row of the line found, its first such row, ascending.
// Rows of one function or body are one copy (a loop's line, a line GCC
// split). The result is LineToAddress's: the line found, 0 none, 0xFFFF
// a module without entries, -1 no such module (count 0 then).
i32 FindLineCopies(const char* file, u32 line, LineCopies* out);
