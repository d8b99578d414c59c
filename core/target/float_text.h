// Floating-point values of target memory as the memory commands show and
// take them: IEEE single and double conversions, doubles as two target
// words, and the text formats of the dump, the entry and the calculator.
#pragma once
#include "core/runtime/core_types.h"

constexpr u32 FloatTextSize = 40;
// Precision 6: "%#12.6e" (single floats); any other: "%#21.15e" with an
// exponent of two digits widened to three.
void FormatDouble(double value, char* buffer, int precision);
// IEEE single bits to a double, and a double narrowed to single bits.
double FloatToDouble(u32 bits);
u32 DoubleToFloat(double value);
// A double's IEEE bits, and the double of such bits.
u64 DoubleToBits(double value);
double BitsToDouble(u64 bits);
double WordsToDouble(u32 low, u32 high);
// C's conversion of a double to a 64-bit integer, toward 0: a value beyond
// the range (which C leaves undefined) taken as the nearest 64-bit number
// and NaN as 0; the range is unsigned long long's where unsignedWide is
// set and the value is not negative, else long long's.
u64 DoubleToInteger(double value, bool unsignedWide);
void DoubleToWords(double value, u32* low, u32* high);
// A double as two words, the low word at the lower address. The write is
// verified word by word (a difference sets ErrorWord).
// The 10-byte extended format (64-bit significand with its integer bit,
// 15-bit exponent, sign), lowest byte first, to and from a double.
double ExtendedToDouble(const u8* bytes);
void DoubleToExtended(double value, u8* bytes);
double ReadTargetDouble(u32 address);
void WriteTargetDouble(u32 address, u32 low, u32 high);
