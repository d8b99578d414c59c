// Reading the bits of a bit field.
#include "debuginfo/values/bit_field.h"

#include "debuginfo/types/basic_types.h"
#include "debuginfo/values/value_text.h"

// Fetches a bit field's raw bits from a loaded value, a register or memory, leaving the sign to a
// separate step.
u32 ExtractBitField(const ValueRecord& v, u32 address, bool isRegister, u32 registerValue) {
  const u32 mask = BitFieldMask(BitFieldWidth(v));
  if (HasValue(v)) return v.value & mask;
  u32 word = 0;
  if (isRegister) {
    word = registerValue;
  } else {
    // For address 0x1002 the word at 0x1000 is shifted right by 16 before the field's position is
    // applied.
    word = ReadValueWord(address & ~3u) >> (8 * (address & 3));
  }
  return word >> BitFieldPosition(v) & mask;
}

u32 SignExtendField(u32 bits, u32 width) {
  if (width == 0 || width >= 32) return bits;
  const u32 mask = BitFieldMask(width);
  // With width 3, bits 5 have the top bit set and become 0xFFFFFFFD, which is -3.
  return (bits & (1u << (width - 1))) ? bits | ~mask : bits & mask;
}

bool IsSignedFieldClass(u32 typeClass) {
  return typeClass == ClassChar || typeClass == ClassShort || typeClass == ClassInt;
}
