// The character column of the memory commands.
#include "core/memory/char_column.h"

#include "core/console/text_screen.h"

namespace {
// Builds the text shown beside dumped bytes, one position per byte, from a small state that
// remembers whether the previous byte opened a two-byte character. A line starts with
// BeginCharColumn and is fed in address order; FormatCharColumn does both for a complete array.
bool IsPrintable(u8 b) { return (b >= 0x20 && b <= 0x7E) || (b >= 0xA0 && b <= 0xDF); }
bool IsTrailByte(u8 b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }
}  // namespace

void BeginCharColumn(CharColumn* column) {
  column->length = 0;
  column->lead = 0;
  column->leadPending = false;
  column->text[0] = 0;
}

void AddCharColumnByte(CharColumn* column, u8 byte) {
  if (column->length + 1 >= sizeof column->text) return;
  // For 82 A0 the first byte shows as '.', then both bytes are stored. For 82 20 the '.' stays and
  // the blank is judged afresh.
  if (column->leadPending && IsTrailByte(byte)) {
    // The pair replaces the lead's '.' and takes this position.
    column->text[column->length - 1] = static_cast<char>(column->lead);
    column->text[column->length++] = static_cast<char>(byte);
    column->leadPending = false;
  } else {
    column->leadPending = IsLeadByte(byte);
    column->lead = byte;
    column->text[column->length++] = (!column->leadPending && IsPrintable(byte)) ? static_cast<char>(byte) : '.';
  }
  column->text[column->length] = 0;
}

void FormatCharColumn(char* text, const u8* bytes, u32 count) {
  CharColumn column;
  BeginCharColumn(&column);
  for (u32 i = 0; i < count; ++i) AddCharColumnByte(&column, bytes[i]);
  // The bound includes length so that the NUL is copied too.
  for (u32 i = 0; i <= column.length; ++i) text[i] = column.text[i];
}
