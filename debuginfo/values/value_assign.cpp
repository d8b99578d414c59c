// AssignValue: writing an evaluated value back to target memory, a
// register or a bit field, verified by reading back.
#include "core/runtime/message_numbers.h"
#include "core/runtime/parse.h"
#include "core/runtime/abort_with_error.h"
#include "core/target/target_memory.h"
#include "debuginfo/types/type_size.h"
#include "debuginfo/types/value_class.h"
#include "debuginfo/values/bit_field.h"
#include "debuginfo/values/value_access.h"

namespace {
void WriteVerified(u32 address, u32 value, u32 size) {
  const i16 saved = ErrorWord;
  ErrorWord = 0;
  switch (size) {
    case 1:
      WriteTargetByteVerify(address, value);
      break;
    case 2:
      WriteTargetHalfVerify(address, value);
      break;
    default:
      WriteTargetWordVerify(address, value);
      break;
  }
  if (ErrorWord) AbortWithError(kMsgVerify);
  ErrorWord = saved;
}

// Replaces the low size bytes of a register.
u32 MergeRegister(u32 old, u32 value, u32 size) {
  if (size == 1) return (old & ~0xFFu) | (value & 0xFF);
  if (size == 2) return (old & ~0xFFFFu) | (value & 0xFFFF);
  return value;
}

int AssignBitField(ValueRecord* destination, u32 sourceValue) {
  const u32 width = BitFieldWidth(*destination);
  const u32 position = BitFieldPosition(*destination);
  const u32 mask = BitFieldMask(width);
  const u32 value = sourceValue & mask;
  ValueRecord probe = *destination;
  const i32 typeClass = ValueClassCode(&probe);
  const bool isSigned = typeClass > 0 && typeClass < 0x100 && !(typeClass & 0x60) &&
                        IsSignedFieldClass(BasicTypeClass(static_cast<u32>(typeClass)));
  // The value field holds the field as it now reads: a signed field's
  // value carries its sign.
  destination->value = isSigned ? SignExtendField(value, width) : value;
  destination->kind |= KindValue;
  u32 registerValue = 0;
  int isRegister = 0;
  const u32 address = ValueAddress(destination, &registerValue, &isRegister);
  if (isRegister) {
    const u32 merged = (registerValue & ~(mask << position)) | ((value & mask) << position);
    WriteFrameRegister(destination->location, merged);
    return 0;
  }
  // The field counts from the word that holds its address, as it is read.
  const u32 word = address & ~3u;
  const u32 shift = (position + 8 * (address & 3)) & 31;
  const u32 old = ReadTargetWord(word);
  WriteVerified(word, (old & ~(mask << shift)) | ((value & mask) << shift), 4);
  return 0;
}
}  // namespace

int AssignValue(ValueRecord* destination, const ValueRecord* source) {
  if (LocationOf(*destination) == LocNone) return 1;
  if (destination->auxiliary != 0) return AssignBitField(destination, source->value);
  ValueRecord probe = *destination;
  const i32 typeClass = ValueClassCode(&probe);
  u32 size = 4;
  u32 value = source->value;
  if (typeClass < 0 || (typeClass & 0x80 && typeClass & 0x40)) return 1;  // enum, function, aggregate
  if (!(typeClass & 0x60)) {
    const u32 basic =
        typeClass == ClassCodeBitField ? static_cast<u32>(ClassUInt) : BasicTypeClass(static_cast<u32>(typeClass));
    switch (basic) {
      case ClassChar:
      case ClassBool:
      case ClassUChar:
        size = 1;
        break;
      case ClassShort:
      case ClassUShort:
        size = 2;
        break;
      case ClassInt:
      case ClassUInt:
        break;
      case ClassLongLong:
      case ClassULongLong:
        size = 8;
        break;
      default:
        return 1;
    }
    value = NarrowValue(value, size, basic == ClassChar || basic == ClassShort);
  }
  // An 8-byte integer: its upper word after the value's, in the next
  // word of memory or the register that holds its second word.
  const u32 high = size == 8 ? source->high : 0;
  u32 registerValue = 0;
  int isRegister = 0;
  const u32 address = ValueAddress(destination, &registerValue, &isRegister);
  if (isRegister) {
    WriteFrameRegister(destination->location, MergeRegister(registerValue, value, size));
    if (size == 8) WriteFrameRegister(SecondWordRegister(*destination), high);
  } else if (size == 8) {
    WriteVerified(address, value, 4);
    WriteVerified(address + 4, high, 4);
  } else {
    WriteVerified(address, value, size);
  }
  destination->value = value;
  destination->high = high;
  return 0;
}
