// DWARF 1 type entries into type-language records.
#include "debuginfo/loaders/dwarf1_type_entries.h"

#include "debuginfo/loaders/dwarf_cursor.h"
#include "debuginfo/loaders/mapped_types.h"

namespace {
// The limit is tested before an element or member is appended, so the last one may carry a record
// past it.
constexpr u32 kMaxRecordBytes = 32640;
constexpr u16 TagInheritance = 0x001C;
}  // namespace

int StoreDwarf1Enumeration(const Dwarf1Entry& e) {
  if (e.elementList == nullptr) return StoreMappedType(e.offset, {0x83, 0x82, 0, 0, 0});
  const u32 size = e.byteSize == kDwarf1Absent ? 4 : e.byteSize;
  if (size != 1 && size != 2 && size != 4) return 2;
  std::vector<u8> r{0x7B};
  PutTypeOperand(r, 0x83, size == 1 ? 0x80 : size == 2 ? 0x81 : 0x82);
  PutRecordName(r, e.name);
  DwarfCursor c = MakeDwarfCursor(e.elementList, e.elementListLength);
  // A record that outgrows the limit is stored with the elements read so far, and the rest are
  // dropped without an error.
  while (DwarfBytesLeft(c) > 0 && r.size() <= kMaxRecordBytes) {
    // Narrow values are sign-extended: a one-byte 0xFF becomes 0xFFFFFFFF, that is -1.
    u32 value = size == 1 ? static_cast<u32>(static_cast<i8>(ReadDwarfU8(c)))
                : size == 2 ? static_cast<u32>(static_cast<i16>(ReadDwarfU16(c)))
                            : ReadDwarfU32(c);
    const char* name = ReadDwarfString(c);
    if (c.bad) return 2;
    PutRecordName(r, name);
    PutLengthValue(r, value);
  }
  return StoreMappedType(e.offset, r);
}

void AppendDwarf1Member(const Dwarf1Entry& e, std::vector<u8>& record, u32* count) {
  // Returning before the count changes keeps it equal to the members in the record, which the walk
  // writes into the head on closing.
  if (record.size() > kMaxRecordBytes || e.isVirtual) return;
  const u32 offset = e.kind != 0 ? e.location : 0;
  if (e.tag == TagInheritance) {
    PutTypeOperand(record, 0xA1, e.type);
    PutRecordName(record, "");
    PutLengthValue(record, offset);
  } else {
    PutTypeOperand(record, 0x83, e.type != 0 ? e.type : 0x82);
    PutRecordName(record, e.name);
    if (e.bitSize != kDwarf1Absent) {
      const u32 bitOffset = e.bitOffset == kDwarf1Absent ? 0 : e.bitOffset;
      const u32 size = e.bitSize > 32 ? 32 : e.bitSize;
      // The entry counts bits from the high end of 32, the record from the low end: offset 3 with
      // size 5 gives 32 - 3 - 5 = 24. A field reaching past bit 32 gets 0.
      PutBitPlacement(record, offset, size, bitOffset + size <= 32 ? 32 - bitOffset - size : 0);
    } else {
      PutLengthValue(record, offset);
    }
  }
  ++*count;
}

