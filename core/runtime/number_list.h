// Lists of row numbers ("1,3,4" or "*") for the break, watch, hardware
// break and trigger commands.
#pragma once
#include "core/runtime/core_types.h"

// At most this many numbers in one list.
constexpr int NumberListCapacity = 16;

// Reads a list at ParsePointer: blanks and one optional ',' first; "*"
// returns 0; else each number (1..limit) is stored as number - 1 and the
// count returned. A number out of range, an unparsable or empty list, or
// more numbers than capacity (at most NumberListCapacity) report message 13
// and return -1.
int ParseNumberList(u16* out, int limit, int capacity);
