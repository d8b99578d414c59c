// Data operands with don't-care digits ("12X4", "@10X1") and their text.
#pragma once
#include "core/runtime/core_types.h"

// Parses the operand at ParsePointer: hexadecimal digits, or '@' and binary
// digits, any of them 'X' (either case) for "don't care". *mask gets 1 bits
// for the digits given and 0 bits for the X digits (and all ones above the
// operand); the value has 0 where the X digits stand. An operand that is not
// plain digits is evaluated as an expression (its mask still counts its
// characters). Errors set ErrorWord.
u32 ParseMaskedValue(u32* mask);
// The 16-bit variant: a mask only for an '@' operand, else 0xFFFF.
u32 ParseBitPattern(u16* mask);
// digits hexadecimal digits of value, 'X' where the mask's nibble is 0, when
// every nibble of the mask is 0 or 0xF; otherwise '@' and four binary
// characters ('1', '0' or 'X') per digit. digits is at most 8.
void FormatMaskedValue(char* buffer, u32 size, u32 value, u32 mask, int digits);
