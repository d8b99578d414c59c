// Building type-language records from DWARF 2 type entries.
#include "debuginfo/loaders/dwarf_type_records.h"

#include <cstring>

#include "debuginfo/loaders/dwarf_die.h"
#include "debuginfo/loaders/dwarf_store_calls.h"
#include "debuginfo/loaders/mapped_types.h"

namespace {
// Turns DWARF type entries into byte records and stores them under the type id of the entry's
// offset. An entry with children is built in steps: BeginDwarfRecord writes the head, the append
// functions add members or enumerators, and FinishDwarfEntry fills in the counts and stores the
// result. StoreDwarfSimpleType handles entries that need no children and runs the begin and finish
// steps itself where a head is needed. References between types go through ids given on first use,
// so a record can name a type that has not been stored yet, itself included.
enum : u32 {
  TagArray = 0x01, TagClass = 0x02, TagEnumeration = 0x04, TagMember = 0x0D, TagPointer = 0x0F,
  TagReference = 0x10, TagStructure = 0x13, TagSubroutineType = 0x15, TagTypedef = 0x16, TagUnion = 0x17,
  TagInheritance = 0x1C, TagInlinedSubroutine = 0x1D, TagBaseType = 0x24, TagConst = 0x26, TagSubprogram = 0x2E,
  TagVolatile = 0x35,
};
enum : u8 {
  RecAlias = 0x83, RecArray = 0x78, RecPointer = 0x7A, RecEnum = 0x7B, OpBaseClass = 0xA1, QualPointer = 0x73,
  QualReference = 0x75,
};

bool IsAggregate(u32 tag) { return tag == TagStructure || tag == TagUnion || tag == TagClass; }

int Store(u32 offset, const std::vector<u8>& r) {
  return StoreDwarfTypeRecord(offset, r.data(), static_cast<u32>(r.size()));
}
}  // namespace

// Picks the basic type from encoding and size together: encoding 7 with 2 bytes gives
// kBasicUshort, while a pair with no match, such as encoding 7 with 3 bytes, gives 0.
u8 DwarfBasicType(u32 encoding, u32 byteSize) {
  switch (encoding) {
    case 0: return kBasicVoid;
    case 2: return kBasicBool;                                          // boolean
    case 4: return byteSize == 4 ? kBasicFloat : kBasicDouble;          // float
    case 6: return kBasicChar;                                          // signed_char
    case 8: return kBasicUchar;                                         // unsigned_char
    case 5:                                                             // signed
      switch (byteSize) {
        case 1: return kBasicChar;
        case 2: return kBasicShort;
        case 4: return kBasicInt;
        case 8: return kBasicLongLong;
        default: return 0;
      }
    case 7:                                                             // unsigned
      switch (byteSize) {
        case 1: return kBasicUchar;
        case 2: return kBasicUshort;
        case 4: return kBasicUint;
        case 8: return kBasicUlongLong;
        default: return 0;
      }
    default: return 0;
  }
}

// An entry without a type attribute means void, as for a function that returns nothing or a void
// pointer.
u32 DwarfReferencedType(u32 typeRef) { return typeRef == kDwarfAbsent ? kBasicVoid : DwarfTypeIdAt(typeRef); }

// False leaves r empty: the entry is an aggregate without a byte size, or its tag has no head to
// write, as with arrays.
bool BeginDwarfRecord(const DwarfDie& die, std::vector<u8>& r) {
  r.clear();
  if (IsAggregate(die.tag)) {
    if (die.byteSize == kDwarfAbsent) return false;
    PutStructureHead(r, die.tag == TagClass, die.byteSize, die.name);
    return true;
  }
  if (die.tag == TagEnumeration) {
    PutRecordU8(r, RecEnum);
    const u32 size = die.byteSize;
    // A size other than 1 or 2, an absent one included, falls back to int.
    PutTypeOperand(r, RecAlias, size == 1 ? kBasicChar : size == 2 ? kBasicShort : kBasicInt);
    PutRecordName(r, die.name);
    return true;
  }
  if (die.tag == TagSubprogram || die.tag == TagInlinedSubroutine || die.tag == TagSubroutineType) {
    // The count is the last byte of the head and is later patched through r.back(), so nothing may
    // be appended to a function record in between.
    PutFunctionHead(r, DwarfReferencedType(die.typeRef), 0);  // the count is written when the children end
    return true;
  }
  return false;
}

int AppendDwarfMember(const DwarfDie& die, std::vector<u8>& r, u32* count) {
  // The size is tested before appending, so the last member taken may run past the limit. A
  // skipped member is not counted, which keeps the count equal to what the record holds.
  if (r.size() > kMaxRecordBytes) return 0;  // a record past its capacity keeps what it has
  if (die.tag == TagInheritance) {
    PutTypeOperand(r, OpBaseClass, DwarfReferencedType(die.typeRef));
    PutRecordName(r, "");
    PutLengthValue(r, die.hasMemberLocation ? die.memberLocation : 0);
  } else {
    PutTypeOperand(r, RecAlias, DwarfReferencedType(die.typeRef));
    PutRecordName(r, die.name);
    const u32 offset = die.hasMemberLocation ? die.memberLocation : 0;
    // A field that starts at bit 0 and fills 32 bits or more in whole bytes is written as an
    // ordinary member.
    const bool bitField = die.bitSize != kDwarfAbsent &&
                          !(die.bitOffset == 0 && die.bitSize % 8 == 0 && die.bitSize >= 32);
    if (!bitField) {
      PutLengthValue(r, offset);
    } else {
      // GCC counts DW_AT_bit_offset from the most significant bit of the
      // declared type (its DW_AT_byte_size); the record counts from bit 0
      // of that container.
      const u32 containerBits = (die.byteSize != kDwarfAbsent && die.byteSize != 0 ? die.byteSize : 4) * 8;
      const u32 bitOffset = die.bitOffset == kDwarfAbsent ? 0 : die.bitOffset;
      // In a 4-byte container, a 5-bit field at DWARF bit offset 24 lands at 32 - 24 - 5 = 3. A
      // field that does not fit, such as 5 bits at offset 30, gets position 0, since the unsigned
      // subtraction would wrap.
      const u32 position = bitOffset + die.bitSize <= containerBits ? containerBits - bitOffset - die.bitSize : 0;
      PutBitPlacement(r, offset, die.bitSize > 255 ? 255 : die.bitSize, position);
    }
  }
  ++*count;
  return 0;
}

int AppendDwarfEnumerator(const DwarfDie& die, std::vector<u8>& r, u32* count) {
  if (r.size() > kMaxRecordBytes) return 0;
  PutRecordName(r, die.name);
  // Only the low 32 bits are kept, so -1 is written as 0xFFFFFFFF.
  PutLengthValue(r, die.hasConst ? static_cast<u32>(die.constValue) : 0);
  ++*count;
  return 0;
}

// Completes and stores the record according to the entry's tag; a tag with no case here stores
// nothing and returns 0.
int FinishDwarfEntry(const DwarfOpenRecord& e) {
  std::vector<u8>& r = *e.record;
  if (IsAggregate(e.tag)) {
    if (!e.open) {  // no byte size: an incomplete type
      const std::vector<u8> alias{RecAlias, kBasicUint, 0, 0, 0};
      return Store(e.offset, alias);
    }
    // The member count is known only now, after the appends, and goes back into the head.
    WriteRecordMemberCount(r, e.memberCount);
    return Store(e.offset, r);
  }
  if (e.tag == TagEnumeration) return e.open ? Store(e.offset, r) : 0;
  if (e.tag == TagSubprogram || e.tag == TagInlinedSubroutine || e.tag == TagSubroutineType) {
    if (!e.open) return 0;
    r.back() = static_cast<u8>(e.parameterCount > 255 ? 255 : e.parameterCount);
    return Store(e.offset, r);
  }
  if (e.tag == TagArray) {
    const u32 element = DwarfReferencedType(e.elementTypeRef);
    u32 inner = element;
    // An array without dimensions still needs one pass, or nothing would be stored for it; its
    // length is written as 0. With two dimensions, i = 1 stores dimensions[1] over the element
    // type under a new id, then i = 0 stores dimensions[0] over that id under the entry's own
    // offset.
    const u32 n = e.dimensionCount == 0 ? 1 : e.dimensionCount;
    // From the innermost dimension outwards; the outermost is the entry's.
    for (u32 i = n; i-- > 0;) {
      std::vector<u8> a;
      PutRecordU8(a, RecArray);
      PutLengthField(a, e.dimensionCount == 0 ? 0 : e.dimensions[i]);
      PutTypeOperand(a, RecAlias, inner);
      if (i == 0) return Store(e.offset, a);
      inner = StoreDwarfTypeRecordNew(a.data(), static_cast<u32>(a.size()));
      if (inner == 0) return 3;
    }
  }
  return 0;
}

int StoreDwarfSimpleType(const DwarfDie& die) {
  std::vector<u8> r;
  switch (die.tag) {
    case TagBaseType: {
      if (die.encoding != kDwarfAbsent && die.encoding > 8) return 2;  // an encoding the table does not know
      const u8 basic = DwarfBasicType(die.encoding, die.byteSize);
      PutTypeOperand(r, RecAlias, basic);
      break;
    }
    case TagPointer:
    case TagReference:
      PutRecordU8(r, RecPointer);
      // Pointers and references share one layout and differ only in this qualifier byte.
      PutRecordU8(r, die.tag == TagPointer ? QualPointer : QualReference);
      PutTypeOperand(r, RecAlias, DwarfReferencedType(die.typeRef));
      break;
    case TagTypedef:
      // the name stays with the alias: it names a structure, union or
      // enumeration that has no tag of its own
      PutTypeOperand(r, RecAlias, DwarfReferencedType(die.typeRef));
      if (die.name != nullptr && die.name[0] != 0) PutRecordName(r, die.name);
      break;
    case TagConst:
    case TagVolatile:
      // Const and volatile become plain aliases of the type they qualify; the record does not keep
      // the qualifier.
      PutTypeOperand(r, RecAlias, DwarfReferencedType(die.typeRef));
      break;
    case TagStructure:
    case TagUnion:
    case TagClass:
    case TagEnumeration:
    case TagArray:
    case TagSubroutineType:
    case TagSubprogram:
    case TagInlinedSubroutine: {
      // An entry with children is left for the stepwise path, as its members are not known here.
      // Functions go on regardless and are stored with a parameter count of 0.
      if (die.children && die.tag != TagSubprogram && die.tag != TagInlinedSubroutine) return 0;
      std::vector<u8> record;
      const bool open = BeginDwarfRecord(die, record);
      // Gives the dimensions pointer something valid to point at; with a dimension count of 0 it
      // is not read.
      const u32 none = 0;
      DwarfOpenRecord e{die.tag, die.offset, die.typeRef, &none, 0, 0, &record, 0, open};
      return FinishDwarfEntry(e);
    }
    default:
      return 0;
  }
  return Store(die.offset, r);
}
