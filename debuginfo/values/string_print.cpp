// The character escape and the string printer of the value displays.
#include "core/console/text_screen.h"
#include "debuginfo/values/inspect_source.h"
#include "debuginfo/values/value_printers.h"
#include "debuginfo/values/value_text.h"
#include "resources/cp932.h"

namespace {
constexpr char kEscapeLetters[] = "abtnvfr";
}  // namespace

u32 PrintEscapedChar(u8 c) {
  if ((c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xDF)) {
    if (c == '\\') {
      ValuePutString("\\\\");
      return 2;
    }
    ValuePutChar(c);
    return 1;
  }
  if (c >= 7 && c <= 13) {
    ValuePutChar('\\');
    ValuePutChar(static_cast<u8>(kEscapeLetters[c - 7]));
    return 2;
  }
  if (c == 0) {
    ValuePutString("\\0");
    return 2;
  }
  ValuePrintf("\\x%02x", static_cast<unsigned>(c));
  return 4;
}

namespace {
// The quoted string of the bytes read(i, &c) gives (false: a read fault,
// the string stops there without its closing quote).
template <typename Read>
void PrintStringBytes(u32 count, Read read) {
  ValuePutChar('"');
  u32 i = 0;
  for (;;) {
    if (count != 0 && i >= count) break;
    if (ValueLineFull()) return;
    u8 c = 0;
    if (!read(i, &c)) return;
    if (count == 0 && c == 0) break;
    ++i;
    if (IsLeadByte(c) && (count == 0 || i < count)) {
      u8 trail = 0;
      if (!read(i, &trail)) return;
      // Only a pair that is a character is shown as one; a lead byte before
      // anything else is an escape of its own, and the next byte is taken
      // afresh (it may start a pair or be an escape itself).
      if (IsCp932Character(c, trail)) {
        ValuePutChar(c);
        ValuePutChar(trail);
        ++i;
        continue;
      }
    }
    PrintEscapedChar(c);
  }
  ValuePutChar('"');
}
}  // namespace

void PrintTargetString(u32 address, u32 count) {
  if (ValueLocation.registerNumber == 0xFFFF) {
    ValueLocation.isRegister = 0;
    ValueLocation.registerNumber = 0;
    ValueLocation.address = address;
  }
  ValueFaultWatch watch;
  PrintStringBytes(count, [&](u32 i, u8* c) {
    *c = static_cast<u8>(ReadValueByte(address + i));
    return !watch.Faulted();
  });
}

void PrintByteString(const u8* bytes, u32 count) {
  PrintStringBytes(count, [&](u32 i, u8* c) {
    *c = bytes[i];
    return true;
  });
}
