// Upper-case hexadecimal digits for listings and symbol texts.
#include "core/console/hex_digits.h"

void FormatHexWord4(u16 value, char* text) {
  for (int i = 0; i < 4; ++i) text[i] = HexDigitChar(value >> (12 - 4 * i));
  text[4] = '\0';
}
