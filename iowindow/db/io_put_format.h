// The display of a field's value through the put format a definition file
// gives: literal text and at most one integer conversion.
#pragma once
#include "core/runtime/core_types.h"

// Writes value through format into out (at most size - 1 bytes and a NUL).
// The first conversion of the form '%' [flags "-+ #0"] [width up to 32]
// [one of "l", "h", "hh"] and one of "d i u o x X" takes the value ("%%" is
// a '%'); every other '%' and everything after a first conversion's
// sequence is copied as it stands.
void IoFormatPutValue(const char* format, u32 value, char* out, u32 size);
