// String and block helpers of the core (counts are 32 bits).
#include "core/runtime/string_helpers.h"

#include <cstring>


// Copies, joins, measures and compares NUL-terminated text, moves and fills memory blocks, and
// does arithmetic on segmented addresses. The bounded text functions take the whole buffer size
// and return a length without the NUL, while StrCopyLen counts the NUL and checks no size. Block
// copies take the source before the destination, the reverse of the text copies.
u32 StrCopyLen(char* destination, const char* source) {
  u32 n = 0;
  while ((destination[n] = source[n]) != 0) ++n;
  return n + 1;
}

u32 StrCopyCounted(char* destination, const char* source) { return StrCopyLen(destination, source); }

u32 StrCopyBounded(char* destination, u32 size, const char* source) {
  if (!destination || size == 0) return 0;
  u32 n = 0;
  if (source)
    while (n + 1 < size && source[n]) {
      destination[n] = source[n];
      ++n;
    }
  destination[n] = 0;
  return n;
}

u32 CopyTextCut(char* out, u32 size, const char* text) {
  u32 n = 0;
  if (size == 0) return 0;
  while (text && text[n] && n + 1 < size) {
    u8 c = static_cast<u8>(text[n]);
    if (IsLeadByte(c)) {
      // With size 4 and two bytes copied, 2 + 2 >= 4 leaves no room for a pair and the NUL, so the
      // text ends at 2.
      if (!text[n + 1] || n + 2 >= size) break;  // the pair would not fit
      // Both bytes go in one step, so the second is never tested as a lead byte.
      out[n] = text[n];
      out[n + 1] = text[n + 1];
      n += 2;
      continue;
    }
    out[n] = text[n];
    ++n;
  }
  out[n] = 0;
  return n;
}

void StrAppend(char* destination, const char* source) { StrCopyLen(destination + StrLength(destination), source); }

u32 StrAppendBounded(char* destination, u32 size, const char* source) {
  u32 used = 0;
  while (used < size && destination[used]) ++used;
  // No NUL within size: the buffer stays unchanged and size is returned.
  if (used >= size) return used;
  return used + StrCopyBounded(destination + used, size - used, source);
}

u32 StrLength(const char* text) { return static_cast<u32>(std::strlen(text)); }

// Bytes from 0x80 up are negative here and sort before ASCII; StrCompareUnsigned sorts them after
// it.
int StrCompare(const char* a, const char* b) {
  for (;; ++a, ++b) {
    signed char x = static_cast<signed char>(*a), y = static_cast<signed char>(*b);
    if (x != y) return x - y;
    if (!x) return 0;
  }
}

int StrCompareUnsigned(const char* a, const char* b) {
  for (;; ++a, ++b) {
    u8 x = static_cast<u8>(*a), y = static_cast<u8>(*b);
    if (x != y) return x - y;
    if (!x) return 0;
  }
}

int StrCompareNoCase(const char* a, const char* b) {
  auto upper = [](u8 c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; };
  for (;; ++a, ++b) {
    u8 x = static_cast<u8>(*a), y = static_cast<u8>(*b);
    // Case is ignored only for equality; the sign comes from the bytes as they stand.
    if (upper(x) != upper(y)) return static_cast<signed char>(x) - static_cast<signed char>(y);
    if (!x) return 0;
  }
}

// memmove allows the two blocks to overlap, which CopyBlock and CopyBytes inherit.
void MoveBlock(const void* source, void* destination, u32 count) { std::memmove(destination, source, count); }
void CopyBlock(const void* source, void* destination, u32 count) { MoveBlock(source, destination, count); }
bool IsLeadByte(u8 c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

void CopyBytes(const void* source, void* destination, u32 count) { MoveBlock(source, destination, count); }
void FillBytes(void* destination, u32 count, u8 value) { std::memset(destination, value, count); }
void FillBlock(void* destination, u32 count, u8 value) { std::memset(destination, value, count); }

// The mask wraps at 1 MB: FFFF:0010 gives 0x100000, which becomes 0.
u32 LinearAddress20(u16 offset, u16 segment) { return (static_cast<u32>(segment) * 16 + offset) & 0xFFFFF; }

// The segment is in the high half. Both sides are reduced to a paragraph and a remainder, so
// 1234:0005 and 1230:0045 compare equal.
int CompareSegmented(u32 a, u32 b) {
  u32 pa = (a >> 16) + ((a & 0xFFFF) >> 4), pb = (b >> 16) + ((b & 0xFFFF) >> 4);
  if (pa != pb) return pa > pb ? 1 : -1;
  u32 la = a & 0xF, lb = b & 0xF;
  if (la != lb) return la > lb ? 1 : -1;
  return 0;
}

u32 SameAddress(u32 address) { return address; }
