// PrintValue and FormatValue: a value as text for the "?" command.
#include "debuginfo/values/value_print.h"

#include <cstdio>

#include "core/console/console_output.h"
#include "core/console/format_text.h"
#include "core/memory/float_text.h"
#include "core/target/target_memory.h"
#include "debuginfo/evaluator/evaluate.h"
#include "debuginfo/types/type_size.h"
#include "debuginfo/types/value_class.h"
#include "debuginfo/values/value_access.h"

namespace {
constexpr char kEscapeLetters[] = "abtnvfr";

// Numbers in C's own notation (lower-case hexadecimal), as the value
// displays show them.
template <class... A> void PrintNumber(const char* format, A... args) {
  char text[48];
  std::snprintf(text, sizeof text, format, args...);
  ConPutString(text);
}

// One character as the display shows it; its printed width.
u32 PrintEscapedChar(u8 c) {
  if ((c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xDF)) {
    if (c == '\\') {
      ConPutString("\\\\");
      return 2;
    }
    ConPutChar(c);
    return 1;
  }
  if (c >= 7 && c <= 13) {
    ConPutChar('\\');
    ConPutChar(static_cast<u8>(kEscapeLetters[c - 7]));
    return 2;
  }
  if (c == 0) {
    ConPutString("\\0");
    return 2;
  }
  PrintNumber("\\x%02x", static_cast<unsigned>(c));
  return 4;
}

void PrintCharacter(u32 raw, bool isSigned) {
  ConPutChar('\'');
  u32 width = PrintEscapedChar(static_cast<u8>(raw));
  ConPutChar('\'');
  while (width++ < 5) ConPutChar(' ');
  if (isSigned) {
    PrintNumber("%3d (0x%x)", static_cast<int>(static_cast<i8>(raw)), static_cast<unsigned>(raw & 0xFF));
  } else {
    PrintNumber("%3u (0x%x)", static_cast<unsigned>(raw & 0xFF), static_cast<unsigned>(raw & 0xFF));
  }
}

void PrintFloating(const ValueRecord& v, bool isDouble) {
  u32 registerValue = 0;
  int isRegister = 0;
  const u32 address = ValueAddress(&v, &registerValue, &isRegister);
  double d = 0;
  if (isDouble) {
    d = isRegister ? WordsToDouble(registerValue, ReadFrameRegister(v.location + 1)) : ReadTargetDouble(address);
  } else {
    d = FloatToDouble(isRegister ? registerValue : ReadTargetWord(address));
  }
  char text[FloatTextSize];
  FormatDouble(d, text, isDouble ? 15 : 6);
  ConPutString(text);
}
}  // namespace

void PrintValue(ValueRecord* value) {
  ValueRecord v = *value;
  if (LocationOf(v) != LocNone && !HasValueOrAddress(v)) FetchValue(&v);
  const i32 typeClass = ValueClassCode(&v);
  u32 registerValue = 0;
  int isRegister = 0;
  if (typeClass == ClassCodeFunction) {
    PrintNumber("fnction @%x", static_cast<unsigned>(ValueAddress(&v, &registerValue, &isRegister)));
    return;
  }
  if (typeClass == ClassCodeEnum) {
    PrintNumber("(%d)", static_cast<int>(v.value));
    return;
  }
  if (typeClass >= 0 && (typeClass & 0x60)) {
    const bool aggregate = (typeClass & 0x80) != 0;
    ConPutChar(aggregate ? '@' : '*');
    const u32 shown = aggregate && !HasAddress(v) ? ValueAddress(&v, &registerValue, &isRegister) : v.value;
    PrintNumber("%08X", static_cast<unsigned>(shown));
    return;
  }
  const u32 basicClass = typeClass == 0 ? static_cast<u32>(ClassInt) : BasicTypeClass(static_cast<u32>(typeClass));
  switch (basicClass) {
    case ClassVoid:
      ConPutString("void ");
      break;
    case ClassChar:
      PrintCharacter(v.value, true);
      break;
    case ClassUChar:
      PrintCharacter(v.value, false);
      break;
    case ClassBool:
      ConPutString(v.value ? "true" : "false");
      break;
    case ClassShort:
      PrintNumber("%d (0x%x)", static_cast<int>(v.value), static_cast<unsigned>(v.value & 0xFFFF));
      break;
    case ClassInt:
      PrintNumber("%d (0x%x)", static_cast<int>(v.value), static_cast<unsigned>(v.value));
      break;
    case ClassUShort:
    case ClassUInt:
      PrintNumber("%u (0x%x)", static_cast<unsigned>(v.value), static_cast<unsigned>(v.value));
      break;
    case ClassFloat:
    case ClassDouble:
      PrintFloating(v, basicClass == ClassDouble);
      break;
    default:
      break;
  }
}

u32 FormatValue(ValueRecord* value, i16 mode) {
  if (mode != PrintFetch) PrintValue(value);
  return 0;
}
