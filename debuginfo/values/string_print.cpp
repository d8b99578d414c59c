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

void PrintTargetString(u32 address, u32 count) {
  if (ValueLocation.registerNumber == 0xFFFF) {
    ValueLocation.isRegister = 0;
    ValueLocation.registerNumber = 0;
    ValueLocation.address = address;
  }
  ValuePutChar('"');
  ValueFaultWatch watch;
  u32 i = 0;
  for (;;) {
    if (count != 0 && i >= count) break;
    if (ValueLineFull()) return;
    const u32 c = ReadValueByte(address + i);
    if (watch.Faulted()) return;
    if (count == 0 && c == 0) break;
    ++i;
    if (IsLeadByte(static_cast<u8>(c)) && (count == 0 || i < count)) {
      const u32 trail = ReadValueByte(address + i);
      if (watch.Faulted()) return;
      // Only a pair that is a character is shown as one; a lead byte before
      // anything else is an escape of its own, and the next byte is taken
      // afresh (it may start a pair or be an escape itself).
      if (IsCp932Character(static_cast<u8>(c), static_cast<u8>(trail))) {
        ValuePutChar(static_cast<u8>(c));
        ValuePutChar(static_cast<u8>(trail));
        ++i;
        continue;
      }
    }
    PrintEscapedChar(static_cast<u8>(c));
  }
  ValuePutChar('"');
}
