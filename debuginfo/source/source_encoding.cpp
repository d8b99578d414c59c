// Telling a UTF-8 source file from a Shift-JIS one, and a UTF-8 line
// converted to Shift-JIS for the screen.
#include "debuginfo/source/source_encoding.h"

#include <string>
#include <string_view>

#include "core/runtime/string_helpers.h"
#include "resources/cp932.h"

const char kSourceStandIn[] = "\x81\xAC";  // GETA MARK

void ScanUtf8Bytes(Utf8Scan* scan, const u8* bytes, u32 count) {
  for (u32 i = 0; i < count && !scan->broken; ++i) {
    const u8 c = bytes[i];
    if (scan->pending > 0) {
      if (c < scan->low || c > scan->high) {
        scan->broken = true;
        break;
      }
      --scan->pending;
      scan->low = 0x80;
      scan->high = 0xBF;
      continue;
    }
    if (c < 0x80) continue;
    scan->beyondAscii = true;
    // The lead byte gives the length; the first continuation byte's range
    // keeps out overlong forms, surrogates and code points past U+10FFFF.
    if (c >= 0xC2 && c <= 0xDF) {
      scan->pending = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      scan->pending = 2;
      if (c == 0xE0) scan->low = 0xA0;
      if (c == 0xED) scan->high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      scan->pending = 3;
      if (c == 0xF0) scan->low = 0x90;
      if (c == 0xF4) scan->high = 0x8F;
    } else {
      scan->broken = true;
    }
  }
}

bool ScannedUtf8Text(const Utf8Scan& scan) { return scan.beyondAscii && !scan.broken && scan.pending == 0; }

u32 ConvertUtf8SourceLine(const char* text, u32 length, char* out, u32 size) {
  static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  std::string utf8(text, length);
  for (size_t at = utf8.find(kByteOrderMark); at != std::string::npos; at = utf8.find(kByteOrderMark, at))
    utf8.erase(at, kByteOrderMark.size());
  const std::string shown = Utf8ToCp932Shown(utf8, kSourceStandIn);
  u32 n = 0;
  for (; n < shown.size() && n + 1 < size; ++n) out[n] = shown[n];
  // A double-byte character is never cut in half at the end.
  if (n < shown.size() && n > 0) {
    u32 start = 0;
    while (start < n) {
      const u32 width = IsLeadByte(static_cast<u8>(out[start])) ? 2 : 1;
      if (start + width > n) break;
      start += width;
    }
    n = start;
  }
  out[n] = 0;
  return n;
}
