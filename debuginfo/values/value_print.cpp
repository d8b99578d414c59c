// FormatValue and PrintValue: a value's class decides its printer.
#include "debuginfo/values/value_print.h"
#include "debuginfo/values/listing_mode.h"

#include "core/target/memory_map.h"
#include "debuginfo/evaluator/evaluate.h"
#include "debuginfo/store/type_table.h"
#include "debuginfo/types/type_size.h"
#include "debuginfo/types/value_class.h"
#include "debuginfo/values/bit_field.h"
#include "debuginfo/values/piece_value.h"
#include "debuginfo/values/value_access.h"
#include "debuginfo/values/value_printers.h"
#include "debuginfo/values/value_text.h"

namespace {
// How deeply values may nest inside each other (members of members,
// elements of elements) before the printer stops: damaged type records can
// make a structure contain itself.
constexpr int ValueNestingLimit = 32;
// The number of FormatValue calls now printing inside one another.
int Nesting = 0;

// Ties the nesting count and the BeginValueText/EndValueText pair to a scope, so both are undone
// however FormatValue leaves it.
struct NestingGuard {
  NestingGuard() {
    ++Nesting;
    BeginValueText();
  }
  ~NestingGuard() {
    --Nesting;
    EndValueText();
  }
};

void RecordLocation(const ValueRecord& v, const ValuePlace& place) {
  // A registerNumber of 0xFFFF means that no place is recorded yet. The first value printed fills
  // it in, and the members or elements printed inside that value leave it alone.
  if (ValueLocation.registerNumber != 0xFFFF) return;
  ValueLocation.isRegister = place.isRegister ? 1 : 0;
  ValueLocation.registerNumber = place.isRegister ? static_cast<u16>(v.location) : 0;
  ValueLocation.address = place.address;
}

// An enumeration's raw value, read by its base type.
u32 EnumValue(const ValueRecord& v, const ValuePlace& place, TypeId base) {
  // The two bases whose narrow values carry a sign, of one and two bytes; a bit field with another
  // base stays unsigned.
  const bool small = base == 0x80 || base == 0x81;
  if (v.auxiliary != 0) {
    const u32 bits = ExtractBitField(v, place.address, place.isRegister, place.registerValue);
    return small ? SignExtendField(bits, BitFieldWidth(v)) : bits;
  }
  if (HasValue(v)) return v.value;
  u32 raw = place.isRegister ? place.registerValue : 0;
  switch (base) {
    case 0x80:
    case 0x84:
      if (!place.isRegister) raw = ReadValueByte(place.address);
      return NarrowValue(raw, 1, base == 0x80);
    // The low half of a register holding 0x0001FFFF gives 0xFFFFFFFF for base 0x81 and 0xFFFF for
    // 0x85.
    case 0x81:
    case 0x85:
      if (!place.isRegister) raw = ReadValueHalf(place.address);
      return NarrowValue(raw, 2, base == 0x81);
    default:
      return place.isRegister ? raw : ReadValueWord(place.address);
  }
}

void PrintAggregate(const ValueRecord& v, const ValuePlace& place) {
  TypeRecordView record{};
  if (!GetTypeRecord(ResolveType(v.type), &record)) return;
  if (record.data[0] == TagArray) {
    PrintArray(v, record, place);
  } else {
    PrintStruct(v, record, place);
  }
}
}  // namespace

void ClaimScalarSource(const ValueRecord& v) {
  // The first claim stands: a structure that has claimed the source is not displaced by the
  // scalars printed as its members.
  if (InspectSource.kind != InspectNothing) return;
  InspectSource.kind = InspectScalar;
  InspectSource.count = 0;
  InspectSource.value = v;
}

// Returns MemoryFault as it was on entry, cut to 16 bits, and leaves it unchanged. Fetch mode
// branches off before the nesting check and puts out no text.
u32 FormatValue(ValueRecord* value, i16 mode) {
  const i16 savedFault = MemoryFault;
  if (mode == PrintFetch) {
    FetchValue(value);
    return static_cast<u32>(static_cast<u16>(savedFault));
  }
  // At the limit the value prints nothing. This test and the next stand before the guard, so their
  // returns have no count to undo.
  if (Nesting >= ValueNestingLimit) return static_cast<u32>(static_cast<u16>(savedFault));
  if (LocationOf(*value) == LocNoValue) {  // in scope, but no value at this point
    ValuePutString("???");
    return static_cast<u32>(static_cast<u16>(savedFault));
  }
  NestingGuard guard;
  MemoryFault = 0;
  ValueIsReference = false;
  // Printing works on a copy; the caller's record changes only where a reference is followed.
  ValueRecord v = *value;
  const i32 typeClass = ValueClassCode(&v);
  ValuePlace place{};
  int isRegister = 0;
  place.address = ValueAddress(&v, &place.registerValue, &isRegister);
  place.isRegister = isRegister != 0;
  if (ValueIsReference) {
    place.address = place.isRegister ? place.registerValue : ReadValueWord(place.address);
    place.isRegister = false;
    v.location = place.address;
    v.kind = static_cast<u16>((v.kind & 0xFF00) | LocAbsolute);
    // The caller's record follows the reference too, and so then names the object, not the place
    // holding its address.
    value->location = v.location;
    value->kind = v.kind;
  }
  // Recorded after the reference step, so the place noted is the object's own.
  RecordLocation(v, place);
  if (typeClass == ClassCodeFunction) {
    ClaimScalarSource(v);
    ValuePrintf("fnction @%x", static_cast<unsigned>(place.address));
  } else if (typeClass == ClassCodeEnum) {
    const TypeId base = EnumBaseType;
    ClaimScalarSource(v);
    PrintEnum(ResolveType(v.type), EnumValue(v, place, base), mode);
  } else if (typeClass & 0x60) {
    const bool aggregate = (typeClass & 0x80) != 0;
    // a structure read from its pieces has no address to show
    const bool placeless = aggregate && IsPiecedAggregate(v);
    if (!aggregate || (mode == PrintFull && !placeless)) PrintPointer(v, typeClass, place, mode);
    if (aggregate) {
      // In full mode the space parts the address from the contents. A structure in pieces has no
      // address there and gets no space, while compact mode puts the space without an address.
      if (mode != PrintFull || !placeless) ValuePutChar(' ');
      PrintAggregate(v, place);
    }
  } else {
    // Class 0 is printed as an int, although FetchValue loads nothing for it.
    const u32 basicClass = typeClass == 0 ? static_cast<u32>(ClassInt) : BasicTypeClass(static_cast<u32>(typeClass));
    if (v.auxiliary != 0) {
      u32 bits = ExtractBitField(v, place.address, place.isRegister, place.registerValue);
      if (IsSignedFieldClass(basicClass)) bits = SignExtendField(bits, BitFieldWidth(v));
      // The extracted field goes into the copy and is marked as its value, so PrintScalar is
      // handed the finished number with its sign.
      v.value = bits;
      v.kind |= KindValue;
    }
    PrintScalar(v, basicClass, place, mode);
  }
  MemoryFault = savedFault;
  return static_cast<u32>(static_cast<u16>(savedFault));
}

void PrintValue(ValueRecord* value) { FormatValue(value, LocalsListingMode == 2 ? PrintCompact : PrintFull); }

// The buffer needs room for six characters: five digits, as in 65535, and the terminator. Larger
// values wrap, so 70000 is written as 4464.
void FormatUnsigned16(char* out, u32 value) {
  value &= 0xFFFF;
  char digits[6];
  int n = 0;
  // The digits come out lowest first, so 120 is gathered as 0, 2, 1 and turned round below.
  // Testing at the end of the loop gives zero its one digit.
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (int i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
  out[n] = 0;
}
