// Upper-case hexadecimal digits for listings and symbol texts.
#pragma once
#include "core/runtime/core_types.h"

// The low four bits of value as '0' to '9' or 'A' to 'F'.
inline char HexDigitChar(unsigned value) { return "0123456789ABCDEF"[value & 0xF]; }
// value as four upper-case hex digits and a NUL (text holds five bytes).
void FormatHexWord4(u16 value, char* text);
