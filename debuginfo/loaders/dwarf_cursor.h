// A bounded reader over one DWARF section: every read checks the section's
// end and marks the cursor bad instead of reading past it.
#pragma once
#include "core/runtime/core_types.h"

struct DwarfCursor {
  const u8* base;  // the section's first byte
  u32 size;        // the section's size
  u32 pos;         // offset of the next byte
  bool bad;        // a read ran past the end or met a malformed value
};

DwarfCursor MakeDwarfCursor(const u8* base, u32 size, u32 pos = 0);
// Bytes left before the end (0 once bad).
inline u32 DwarfBytesLeft(const DwarfCursor& c) { return c.bad || c.pos > c.size ? 0 : c.size - c.pos; }
u8 ReadDwarfU8(DwarfCursor& c);
u16 ReadDwarfU16(DwarfCursor& c);
u32 ReadDwarfU32(DwarfCursor& c);
u64 ReadDwarfU64(DwarfCursor& c);
// Unsigned and signed LEB128 (sign taken from bit 6 of the last byte).
// Values wider than 64 bits, or more than 10 bytes, make the cursor bad;
// the result keeps the low 32 bits.
u32 ReadUleb128(DwarfCursor& c);
i32 ReadSleb128(DwarfCursor& c);
// A NUL-terminated string inside the section; null (and bad) when it is
// not terminated before the end.
const char* ReadDwarfString(DwarfCursor& c);
// Steps over n bytes; bad when fewer are left.
void SkipDwarfBytes(DwarfCursor& c, u32 n);
// A pointer to n bytes at the cursor, stepped over; null (and bad) when
// fewer are left. Every read goes through it: defined here, so that the
// readers' loops take it in line.
inline const u8* TakeDwarfBytes(DwarfCursor& c, u32 n) {
  if (DwarfBytesLeft(c) < n) {
    c.bad = true;
    return nullptr;
  }
  const u8* p = c.base + c.pos;
  c.pos += n;
  return p;
}
