// The character column of the memory commands: printable bytes as
// themselves, others as '.', Shift-JIS pairs as their character.
#pragma once
#include "core/runtime/core_types.h"

struct CharColumn {
  char text[2 * 128 + 2];
  u32 length;
  u8 lead;
  bool leadPending;  // the last byte was a lead byte, shown as '.' so far
};
// Empties the column (the pairing state starts afresh on every line).
void BeginCharColumn(CharColumn* column);
void AddCharColumnByte(CharColumn* column, u8 byte);
// Fills text (at least count + 1 bytes) with the column of count bytes.
void FormatCharColumn(char* text, const u8* bytes, u32 count);
