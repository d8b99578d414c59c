// Loading a located value for the evaluator (the value formatting's fetch
// mode) and the address of a located value.
#include "core/runtime/parse.h"
#include "core/target/memory_map.h"
#include "core/target/target_memory.h"
#include "debuginfo/evaluator/evaluate.h"
#include "debuginfo/store/type_table.h"
#include "debuginfo/types/type_records.h"
#include "debuginfo/types/type_size.h"
#include "debuginfo/types/value_class.h"
#include "debuginfo/values/bit_field.h"
#include "debuginfo/values/piece_value.h"
#include "debuginfo/values/split_argument.h"
#include "debuginfo/values/value_access.h"

namespace {
// Sizes other than 1 and 2 read a whole word, where the sign flag plays no part. A byte 0xFF comes
// back as 0xFFFFFFFF when signed and as 0xFF when not.
u32 ReadSized(u32 address, u32 size, bool isSigned) {
  switch (size) {
    case 1:
      return NarrowValue(ReadTargetByte(address), 1, isSigned);
    case 2:
      return NarrowValue(ReadTargetHalf(address), 2, isSigned);
    default:
      return ReadTargetWord(address);
  }
}

// A scalar of a basic class: flag 1 and the value (an 8-byte integer's
// upper word in *high), or 0 (void, floating point).
i16 FetchScalar(const ValueRecord& v, u32 typeClass, u32 address, bool isRegister, u32 registerValue, u32* out,
                u32* high) {
  u32 size = 4;
  bool isSigned = false;
  *high = 0;
  // Eight-byte integers are finished here because they alone need *high; a value already in the
  // record wins over the register pair, and that over memory, where the upper word follows at
  // address + 4.
  if (typeClass == ClassLongLong || typeClass == ClassULongLong) {
    if (HasValue(v)) {
      *out = v.value;
      *high = v.high;
    } else if (isRegister) {
      *out = registerValue;
      *high = ReadFrameRegister(SecondWordRegister(v));
    } else {
      *out = ReadTargetWord(address);
      *high = ReadTargetWord(address + 4);
    }
    return 1;
  }
  switch (typeClass) {
    case ClassChar: size = 1; isSigned = true; break;
    case ClassUChar: case ClassBool: size = 1; break;
    case ClassShort: size = 2; isSigned = true; break;
    case ClassUShort: size = 2; break;
    case ClassInt: case ClassUInt: break;
    default: return 0;
  }
  u32 raw = 0;
  // A nonzero auxiliary describes a bit field (width << 8 | position). It is tested first, so the
  // field's bits are taken out even when the record already holds a value.
  if (v.auxiliary != 0) {
    raw = ExtractBitField(v, address, isRegister, registerValue);
    if (IsSignedFieldClass(typeClass)) raw = SignExtendField(raw, BitFieldWidth(v));
  } else if (HasValue(v)) {
    raw = v.value;
  } else if (isRegister) {
    // A narrow variable owns only the low bytes of its register: 0x12345680 read as ClassChar
    // gives 0xFFFFFF80.
    raw = NarrowValue(registerValue, size, isSigned);
  } else {
    raw = ReadSized(address, size, isSigned);
  }
  if (typeClass == ClassBool) raw = raw ? 1 : 0;
  *out = raw;
  return 1;
}
}  // namespace

u32 NarrowValue(u32 value, u32 size, bool isSigned) {
  if (size == 1) return isSigned ? static_cast<u32>(static_cast<i32>(static_cast<i8>(value))) : value & 0xFF;
  if (size == 2) return isSigned ? static_cast<u32>(static_cast<i32>(static_cast<i16>(value))) : value & 0xFFFF;
  return value;
}

u32 ValueAddress(const ValueRecord* value, u32* registerValue, int* isRegister) {
  *isRegister = 0;
  switch (LocationOf(*value)) {
    case LocFrame:
      // baseRegister is kept one too high so that 0 can mean none: 15 counts from r14. Without it,
      // or when bit 0 of TypeRecordStyle is clear, the location counts from the selected frame's
      // base.
      if ((TypeRecordStyle & 1) && value->baseRegister != 0)
        return ReadFrameRegister(value->baseRegister - 1) + value->location;
      return SelectedFrameBase() + value->location;
    case LocRegister:
      *isRegister = 1;
      *registerValue = ReadFrameRegister(value->location);
      return 0;
    // Any other location kind hands back the location field unchanged, so callers must sort out
    // values without a place before they use the result as an address.
    default:
      return value->location;
  }
}

u32 SecondWordRegister(const ValueRecord& value) {
  // For a register pair baseRegister names the second register plus one. With location 4, a
  // baseRegister of 0 gives r5 and one of 8 gives r7.
  return value.baseRegister != 0 ? value.baseRegister - 1 : value.location + 1;
}

void PlaceRegisterMember(const ValueRecord& owner, u32 offset, u32 size, u32 bitField, ValueRecord* member) {
  const ValueRecord whole = owner;  // the member may be the owner itself
  // A split argument's own rule goes first; when it returns false, the member lies wholly in
  // registers and the code below places it.
  if ((whole.kind & KindSplitArgument) && PlaceSplitMember(whole, offset, size, bitField, member)) return;
  const u32 word = offset / 4;
  member->kind = static_cast<u16>((member->kind & ~(KindLocationMask | KindSplitArgument)) | LocRegister);
  // Only word 1 can sit in a separately named register; later words count on from the first, so
  // offset 8 in a structure starting at r4 is in r6.
  member->location = word == 0 ? whole.location : word == 1 ? SecondWordRegister(whole) : whole.location + word;
  member->baseRegister = 0;
  member->auxiliary = bitField;
  // Offset 6 with size 2 gives word 1 and auxiliary 16 << 8 | 16, the register's upper half. A
  // small member at offset 0 of a word needs no field, since narrowing takes the low bytes anyway.
  if (bitField == 0 && offset % 4 != 0 && size < 4) member->auxiliary = (size * 8) << 8 | (offset % 4) * 8;
}

// Loads the value into the record itself and reports through FetchResultFlag: 0 nothing loaded, 1
// a value, 2 an address. MemoryFault is zeroed so that only this load's faults count, and each
// return path puts the caller's setting back.
void FetchValue(ValueRecord* v) {
  const i16 savedFault = MemoryFault;
  MemoryFault = 0;
  FetchResultFlag = 0;
  FetchResultValue = 0;
  // Cleared before the type is classified, so that the test further down sees only what this call
  // set.
  ValueIsReference = false;
  if (LocationOf(*v) == LocNoValue) {  // nothing to load
    MemoryFault = savedFault;
    return;
  }
  const i32 typeClass = ValueClassCode(v);
  // A floating-point value or a structure already read (a variable in
  // pieces) keeps it.
  if (HasValue(*v) && LocationOf(*v) == LocNone && typeClass > 0 && typeClass < 0x100 && !(typeClass & 0x60) &&
      (BasicTypeClass(static_cast<u32>(typeClass)) == ClassFloat || BasicTypeClass(static_cast<u32>(typeClass)) == ClassDouble)) {
    MemoryFault = savedFault;
    return;
  }
  if (typeClass == ClassCodeAggregate && IsPiecedAggregate(*v)) {
    MemoryFault = savedFault;
    return;
  }
  u32 registerValue = 0;
  int isRegister = 0;
  u32 address = ValueAddress(v, &registerValue, &isRegister);
  if (ValueIsReference) {
    // A reference's place holds the address of its object. The record is moved there, so later
    // reads and assignments reach the object: a reference at 0x1000 holding 0x2000 becomes a value
    // at 0x2000.
    address = isRegister ? registerValue : ReadTargetWord(address);
    v->location = address;
    v->kind = static_cast<u16>((v->kind & 0xFF00) | LocAbsolute);
    isRegister = 0;
  }
  u32 fetched = 0, fetchedHigh = 0;
  if (typeClass == ClassCodeFunction) {
    // a function has no value to load
  } else if (typeClass == ClassCodeEnum) {
    const TypeId base = EnumBaseType;
    // The enumeration is read by its base type only if that is a plain basic type; with none, or
    // with pointer bits set, it is read as an int.
    const u32 baseClass = (base != 0 && IsBasicType(base) && !(base & BasicPointerBits)) ? BasicTypeClass(base) : static_cast<u32>(ClassInt);
    FetchResultFlag = FetchScalar(*v, baseClass, address, isRegister, registerValue, &fetched, &fetchedHigh);
  } else if (typeClass & 0x60) {
    if (typeClass & 0x80) {
      // An array keeps its address; a structure loads nothing, but its
      // memory must be there.
      TypeRecordView record{};
      if (GetTypeRecord(ResolveType(v->type), &record) && record.data[0] == TagArray) {
        fetched = address;
        FetchResultFlag = 2;
      } else if (!isRegister) {
        // The byte itself is dropped; the read is made for the fault it may raise, which becomes
        // KindReadFault below.
        ReadTargetByte(address);
      }
    } else {
      fetched = HasAddress(*v) ? v->value : isRegister ? registerValue : ReadTargetWord(address);
      FetchResultFlag = 2;
    }
  } else {
    // Class 0 counts as void here, so FetchScalar returns 0 and nothing is loaded.
    const u32 typeClassNumber = typeClass == 0 ? static_cast<u32>(ClassVoid) : BasicTypeClass(static_cast<u32>(typeClass));
    FetchResultFlag = FetchScalar(*v, typeClassNumber, address, isRegister, registerValue, &fetched, &fetchedHigh);
  }
  // A floating-point value is not loaded, but it must be there to read.
  if (FetchResultFlag == 0 && !isRegister && typeClass > 0 && typeClass < 0x100 && !(typeClass & 0x60)) {
    const u32 size = TypeSize(v->type);
    for (u32 offset = 0; offset < size && MemoryFault == 0; offset += 4) ReadTargetWord(address + offset);
  }
  FetchResultValue = fetched;
  // The old marks can go only now, because the fetch above relied on them to use a value or
  // address the record already held.
  v->kind &= static_cast<u16>(~(KindValue | KindAddress | KindReadFault));
  // A value read outside the memory map (or refused by the emulator) is not
  // taken for the all-ones the read gives.
  if (MemoryFault != 0 && !EvalValueUnused) v->kind |= KindReadFault;
  if (FetchResultFlag == 1) v->kind |= KindValue;
  if (FetchResultFlag == 2) v->kind |= KindAddress;
  // With flag 0 the record's value and high fields keep what they had.
  if (FetchResultFlag != 0) {
    v->value = fetched;
    v->high = fetchedHigh;
  }
  MemoryFault = savedFault;
}
