// Vendor debug records: the head, the attribute codes with their value
// sizes, and what each code gives the record.
#include <cstring>

#include "debuginfo/loaders/dwarf_cursor.h"
#include "debuginfo/loaders/little_endian.h"
#include "debuginfo/loaders/mapped_types.h"
#include "debuginfo/loaders/vendor_record.h"

// Decodes one vendor record at a time from the section bytes held here. ReadVdebugRecord checks
// the head and passes the rest to ReadVdebugAttributes, which steps through code and value pairs
// using the size table. Names in a record point into the strings kept here, so they last only as
// long as that buffer is unchanged.
VdebugSectionData VdebugSections;

namespace {
// Value bytes by attribute code (52 codes).
constexpr u8 kValueSizes[52] = {
    0, 2, 4, 2, 4, 4, 4, 4, 2, 2,  // 0-9
    4, 4, 4, 4, 4, 4, 4, 4, 2, 4,  // 10-19
    2, 4, 2, 4, 6, 4, 4, 4, 4, 4,  // 20-29
    4, 4, 4, 2, 4, 4, 4, 4, 2, 2,  // 30-39
    4, 4, 2, 2, 4, 2, 4, 4, 4, 4,  // 40-49
    4, 2,                          // 50-51
};

const char* StringAt(u32 offset) {
  const std::vector<u8>& s = VdebugSections.strings;
  if (offset >= s.size()) return nullptr;
  if (std::memchr(s.data() + offset, 0, s.size() - offset) == nullptr) return nullptr;
  return reinterpret_cast<const char*>(s.data() + offset);
}
}  // namespace

int VdebugValueSize(u32 code) { return code < sizeof kValueSizes ? kValueSizes[code] : -1; }

int ReadVdebugAttributes(u32 from, u32 end, VdebugRecord* r) {
  DwarfCursor c = MakeDwarfCursor(VdebugSections.debug.data(), end, from);
  while (DwarfBytesLeft(c) > 0) {
    const u16 code = ReadDwarfU16(c);
    const int size = VdebugValueSize(code);
    // An unknown code has no known value size, so the next attribute cannot be found and the
    // record is refused.
    if (c.bad || size < 0) return 2;
    const u8* value = TakeDwarfBytes(c, static_cast<u32>(size));
    if (value == nullptr) return 2;
    // Shorter values are widened: a 2-byte value appears in both v16 and v32, and code 0, which
    // has no bytes, gives 0.
    const u32 v16 = size >= 2 ? Le16(value) : 0;
    const u32 v32 = size >= 4 ? Le32(value) : v16;
    switch (code) {
      case 4: case 6: case 7: case 27: case 28: r->location = v32; break;
      case 5: case 29:
        r->size = v32 & 0xFFFF;
        r->bitSize = code == 29;
        break;
      case 15: case 16: case 31: case 40:
        r->name = StringAt(v32);
        if (r->name == nullptr) return 2;
        break;
      case 20: r->type = FundamentalType(v16); break;
      case 21:
        // With a location already read, the value is an end address: location 0x100 and value
        // 0x140 give size 0x40. The location attribute must therefore come first; without it the
        // value is kept whole.
        r->size = r->location == kVdebugAbsent ? v32 : v32 - r->location;
        break;
      case 23:
        r->kind = 3;
        r->place = v32;
        break;
      case 24:
        r->kind = 4;
        r->baseRegister = value[1];
        r->place = Le32(value + 2);
        break;
      case 25:
        r->kind = 5;
        r->place = v32;
        break;
      case 33: r->link = v16; break;
      case 43:
        if (v16 == 1) ++r->pointerLevels;
        break;
      case 44: {
        int error = 0;
        // The referred record may lie further on; its id is assigned now and its bytes are stored
        // when the walk gets there.
        r->type = MappedTypeId(v32, &error);
        if (r->type == 0) return error;
        break;
      }
      default: break;
    }
  }
  return 0;
}

int ReadVdebugRecord(u32 offset, VdebugRecord* r) {
  const u32 size = static_cast<u32>(VdebugSections.debug.size());
  DwarfCursor c = MakeDwarfCursor(VdebugSections.debug.data(), size, offset);
  *r = VdebugRecord{};
  r->offset = offset;
  r->tag = ReadDwarfU16(c);
  r->length = ReadDwarfU16(c);
  SkipDwarfBytes(c, 2);
  // The length counts the head too, and must end inside the section.
  if (c.bad || r->length < kVdebugHeadSize || r->length > size - offset) return 2;
  // Set before the attributes are read, because code 21 tests whether a location was given.
  r->location = r->size = kVdebugAbsent;
  return ReadVdebugAttributes(offset + kVdebugHeadSize, offset + r->length, r);
}
