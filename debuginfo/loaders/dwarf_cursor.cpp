// The bounded DWARF section reader: fixed-size values, LEB128 and strings.
#include "debuginfo/loaders/dwarf_cursor.h"

#include <cstring>

DwarfCursor MakeDwarfCursor(const u8* base, u32 size, u32 pos) {
  DwarfCursor c{base, size, pos, false};
  if (pos > size) c.bad = true;
  return c;
}

u64 ReadDwarfU64(DwarfCursor& c) {
  const u64 low = ReadDwarfU32(c);
  const u64 high = ReadDwarfU32(c);
  return low | high << 32;
}

namespace {
constexpr int kLeb128MaxBytes = 10;

// Reads the raw 64-bit value and the shift reached; bad on an encoding
// longer than ten bytes or the section's end. The tenth byte's bits above
// bit 63 (an unsigned number's zeros, a signed one's copies of its sign,
// whatever a skipper reads them as) are dropped.
u64 ReadLeb128Bits(DwarfCursor& c, int* shift, u8* last) {
  u64 value = 0;
  *shift = 0;
  for (int n = 0; n < kLeb128MaxBytes; ++n) {
    const u8* p = TakeDwarfBytes(c, 1);
    if (p == nullptr) return 0;
    const u8 byte = *p;
    *last = byte;
    value |= static_cast<u64>(byte & 0x7F) << *shift;
    *shift += 7;
    if ((byte & 0x80) == 0) return value;
  }
  c.bad = true;
  return 0;
}

// The signed value of the raw bits: the sign of the last byte extends it.
int64_t SignExtended(u64 value, int shift, u8 last) {
  if (shift < 64 && (last & 0x40)) value |= ~u64{0} << shift;
  return static_cast<int64_t>(value);
}
}  // namespace

u32 ReadLongUleb128(DwarfCursor& c) { return static_cast<u32>(ReadUleb128Wide(c)); }

i32 ReadLongSleb128(DwarfCursor& c) { return static_cast<i32>(static_cast<u32>(ReadSleb128Wide(c))); }

u64 ReadUleb128Wide(DwarfCursor& c) {
  int shift;
  u8 last = 0;
  return ReadLeb128Bits(c, &shift, &last);
}

int64_t ReadSleb128Wide(DwarfCursor& c) {
  int shift;
  u8 last = 0;
  const u64 value = ReadLeb128Bits(c, &shift, &last);
  return SignExtended(value, shift, last);
}

const char* ReadDwarfString(DwarfCursor& c) {
  const u32 left = DwarfBytesLeft(c);
  if (left == 0) {
    c.bad = true;
    return nullptr;
  }
  const char* start = reinterpret_cast<const char*>(c.base + c.pos);
  const void* nul = std::memchr(start, 0, left);
  if (nul == nullptr) {
    c.bad = true;
    return nullptr;
  }
  c.pos += static_cast<u32>(static_cast<const char*>(nul) - start) + 1;
  return start;
}
