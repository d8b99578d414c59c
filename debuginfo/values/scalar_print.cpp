// The scalar printer: characters, booleans, integers of every width and
// floating-point values in the full and the compact form.
#include "core/runtime/parse.h"
#include "core/target/float_text.h"
#include "debuginfo/types/basic_types.h"
#include "debuginfo/values/bit_field.h"
#include "debuginfo/values/inspect_source.h"
#include "debuginfo/values/value_access.h"
#include "debuginfo/values/value_printers.h"
#include "debuginfo/values/value_text.h"

namespace {
// Int, unsigned int, float and any class not named here count as 4 bytes.
u32 SizeOfClass(u32 typeClass) {
  switch (typeClass) {
    case ClassChar:
    case ClassUChar:
    case ClassBool:
      return 1;
    case ClassShort:
    case ClassUShort:
      return 2;
    case ClassLongLong:
    case ClassULongLong:
    case ClassDouble:
      return 8;
    default:
      return 4;
  }
}

bool IsSignedClass(u32 typeClass) {
  return typeClass == ClassChar || typeClass == ClassShort || typeClass == ClassLongLong || typeClass == ClassInt;
}

// The value's low word and, for 8-byte values, its high word.
void ReadRaw(const ValueRecord& v, u32 typeClass, const ValuePlace& place, u32* low, u32* high) {
  // There are three sources in order: the record's own value, the frame's registers, then target
  // memory. Values narrower than 4 bytes from the last two are widened by their sign, while the
  // record's own value is taken as it stands.
  const u32 size = SizeOfClass(typeClass);
  const bool isSigned = IsSignedClass(typeClass);
  *high = 0;
  if (HasValue(v)) {
    *low = v.value;
    if (size == 8) *high = v.high;
    return;
  }
  if (place.isRegister) {
    *low = size < 4 ? NarrowValue(place.registerValue, size, isSigned) : place.registerValue;
    // The second word's register is asked for, not assumed to be the next one, and is read through
    // the selected frame, where a callee may have saved it in a stack slot.
    if (size == 8) *high = ReadFrameRegister(SecondWordRegister(v));
    return;
  }
  switch (size) {
    case 1:
      *low = NarrowValue(ReadValueByte(place.address), 1, isSigned);
      break;
    case 2:
      *low = NarrowValue(ReadValueHalf(place.address), 2, isSigned);
      break;
    default:
      *low = ReadValueWord(place.address);
      // The low word lies at the lower address, the high word 4 bytes above it.
      if (size == 8) *high = ReadValueWord(place.address + 4);
  }
}

// The quoted character is padded to a width of 5 so that the numbers line up: a width of 1 gets
// four blanks. A signed raw of 0xFFFFFFFF with mask 0xFF prints -1 and 0xff.
void PrintCharacter(u32 raw, u32 hexMask, bool isSigned) {
  ValuePutChar('\'');
  u32 width = PrintEscapedChar(static_cast<u8>(raw));
  ValuePutChar('\'');
  while (width++ < 5) ValuePutChar(' ');
  if (isSigned) {
    ValuePrintf("%3d (0x%x)", static_cast<int>(raw), static_cast<unsigned>(raw & hexMask));
  } else {
    ValuePrintf("%3u (0x%x)", static_cast<unsigned>(raw & 0xFF), static_cast<unsigned>(raw & hexMask));
  }
}

// A float has all its bits in low, and high is ignored.
void PrintFloating(u32 low, u32 high, bool isDouble) {
  const double d = isDouble ? WordsToDouble(low, high) : FloatToDouble(low);
  char text[FloatTextSize];
  FormatDouble(d, text, isDouble ? 15 : 6);
  ValuePutString(text);
}

// A signed or unsigned value in decimal, or its hexadecimal bits; the full
// form gives both as "%d (0x%x)".
void PrintNumber(u64 value, u64 hex, bool isSigned, i16 mode) {
  // Outside the full form any radix other than 10 gives bare hexadecimal, without a 0x prefix or a
  // sign.
  if (mode != PrintFull && DisplayRadix != 10) {
    ValuePutUnsigned(hex, 16);
    return;
  }
  if (isSigned)
    ValuePutSigned(static_cast<int64_t>(value));
  else
    ValuePutUnsigned(value, 10);
  if (mode != PrintFull) return;
  ValuePutString(" (0x");
  ValuePutUnsigned(hex, 16);
  ValuePutChar(')');
}

void PrintWide(u32 low, u32 high, bool isSigned, i16 mode) {
  const u64 value = static_cast<u64>(high) << 32 | low;
  PrintNumber(value, value, isSigned, mode);
}

// Integers of up to 4 bytes; the hexadecimal part masked.
void PrintInteger(u32 raw, u32 hexMask, bool isSigned, i16 mode) {
  // Widened through i32 so that the sign reaches the upper word: a short's raw 0xFFFFFFFE becomes
  // -2, while its hexadecimal part is masked to FFFE.
  const u64 value = isSigned ? static_cast<u64>(static_cast<int64_t>(static_cast<i32>(raw))) : raw;
  PrintNumber(value, raw & hexMask, isSigned, mode);
}
}  // namespace

void PrintScalar(const ValueRecord& v, u32 typeClass, const ValuePlace& place, i16 mode) {
  ClaimScalarSource(v);
  // Void is handled before ReadRaw, which would otherwise fetch a 4-byte word for it.
  if (typeClass == ClassVoid) {
    ValuePutString("void ");
    return;
  }
  u32 low = 0, high = 0;
  ReadRaw(v, typeClass, place, &low, &high);
  const u32 fieldWidth = BitFieldWidth(v);
  // A signed bit field shows its own bits in the hexadecimal part.
  const bool signedField = v.auxiliary != 0 && IsSignedFieldClass(typeClass);
  // For a signed field 3 bits wide whose raw is 0xFFFFFFFE, the decimal is -2 and the hexadecimal
  // part 6. Anything else keeps the mask of its type.
  const auto mask = [&](u32 typeMask) { return signedField ? BitFieldMask(fieldWidth) : typeMask; };
  switch (typeClass) {
    case ClassChar:
    case ClassUChar:
      if (mode == PrintFull) {
        PrintCharacter(low, mask(0xFF), typeClass == ClassChar);
      } else {
        // Outside the full form a character is only a number, following the display radix.
        PrintInteger(low, mask(0xFF), typeClass == ClassChar, mode);
      }
      return;
    case ClassBool:
      ValuePutString(low ? "true" : "false");
      return;
    case ClassShort:
      PrintInteger(low, mask(0xFFFF), true, mode);
      return;
    case ClassInt:
      PrintInteger(low, mask(0xFFFFFFFFu), true, mode);
      return;
    // Unsigned classes pass their type's mask directly, as the field mask applies to signed fields
    // alone.
    case ClassUShort:
      PrintInteger(low, 0xFFFF, false, mode);
      return;
    case ClassUInt:
      PrintInteger(low, 0xFFFFFFFFu, false, mode);
      return;
    // The mode is not passed on: floating-point values read the same in both forms, whatever the
    // radix.
    case ClassFloat:
    case ClassDouble:
      PrintFloating(low, high, typeClass == ClassDouble);
      return;
    case ClassLongLong:
    case ClassULongLong:
      PrintWide(low, high, typeClass == ClassLongLong, mode);
      return;
    // An unlisted class prints nothing, though ClaimScalarSource has already been called for it.
    default:
      return;
  }
}
