// A bounded reader over one DWARF section: every read checks the section's
// end and marks the cursor bad instead of reading past it.
#pragma once
#include "core/runtime/core_types.h"
#include "debuginfo/loaders/little_endian.h"

struct DwarfCursor {
  const u8* base;  // the section's first byte
  u32 size;        // the section's size
  u32 pos;         // offset of the next byte
  bool bad;        // a read ran past the end or met a malformed value
};

DwarfCursor MakeDwarfCursor(const u8* base, u32 size, u32 pos = 0);
// Bytes left before the end (0 once bad).
inline u32 DwarfBytesLeft(const DwarfCursor& c) { return c.bad || c.pos > c.size ? 0 : c.size - c.pos; }
// A pointer to n bytes at the cursor, stepped over; null (and bad) when
// fewer are left.
inline const u8* TakeDwarfBytes(DwarfCursor& c, u32 n) {
  if (DwarfBytesLeft(c) < n) {
    c.bad = true;
    return nullptr;
  }
  const u8* p = c.base + c.pos;
  c.pos += n;
  return p;
}
inline u8 ReadDwarfU8(DwarfCursor& c) {
  const u8* p = TakeDwarfBytes(c, 1);
  return p ? p[0] : 0;
}
inline u16 ReadDwarfU16(DwarfCursor& c) {
  const u8* p = TakeDwarfBytes(c, 2);
  return p ? Le16(p) : 0;
}
inline u32 ReadDwarfU32(DwarfCursor& c) {
  const u8* p = TakeDwarfBytes(c, 4);
  return p ? Le32(p) : 0;
}
u64 ReadDwarfU64(DwarfCursor& c);
// Unsigned and signed LEB128 (sign taken from bit 6 of the last byte).
// Every encoding of up to ten bytes is read (a signed number below -2^62
// takes ten), its bits beyond 64 dropped; a longer one makes the cursor
// bad. The result keeps the low 32 bits. Most values are one byte: that case
// is read here, the others by the readers behind.
u32 ReadLongUleb128(DwarfCursor& c);
i32 ReadLongSleb128(DwarfCursor& c);
// The same with all 64 bits kept (constants of location expressions).
u64 ReadUleb128Wide(DwarfCursor& c);
int64_t ReadSleb128Wide(DwarfCursor& c);
inline u32 ReadUleb128(DwarfCursor& c) {
  if (!c.bad && c.pos < c.size && !(c.base[c.pos] & 0x80)) return c.base[c.pos++];
  return ReadLongUleb128(c);
}
inline i32 ReadSleb128(DwarfCursor& c) {
  if (!c.bad && c.pos < c.size && !(c.base[c.pos] & 0x80)) {
    const u8 byte = c.base[c.pos++];
    return byte & 0x40 ? static_cast<i32>(byte) - 0x80 : byte;
  }
  return ReadLongSleb128(c);
}
// A NUL-terminated string inside the section; null (and bad) when it is
// not terminated before the end.
const char* ReadDwarfString(DwarfCursor& c);
// Steps over n bytes; bad when fewer are left.
inline void SkipDwarfBytes(DwarfCursor& c, u32 n) { TakeDwarfBytes(c, n); }
