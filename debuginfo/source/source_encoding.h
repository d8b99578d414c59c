// A source file's text encoding: Shift-JIS, as the core keeps text, or
// UTF-8 (GCC's default input character set, today's editors), which is
// shown converted to Shift-JIS.
#pragma once
#include "core/runtime/core_types.h"

// Looks at a file's bytes piece by piece: the file is UTF-8 when all of
// it forms UTF-8 characters and at least one lies beyond ASCII. A file of
// ASCII alone, or one that breaks the rules anywhere (Shift-JIS), is
// shown as it is.
struct Utf8Scan {
  u8 pending = 0;      // continuation bytes the current character still needs
  u8 low = 0x80;       // the range of the next continuation byte
  u8 high = 0xBF;
  bool beyondAscii = false;
  bool broken = false;
};
void ScanUtf8Bytes(Utf8Scan* scan, const u8* bytes, u32 count);
bool ScannedUtf8Text(const Utf8Scan& scan);

// The stand-in shown for a character that has no Shift-JIS form ("〓").
extern const char kSourceStandIn[];

// One line of a UTF-8 file as Shift-JIS into out (at most size - 1 bytes,
// NUL-terminated): a character without a Shift-JIS form becomes the
// stand-in, a byte-order mark is dropped. Returns the length.
u32 ConvertUtf8SourceLine(const char* text, u32 length, char* out, u32 size);
