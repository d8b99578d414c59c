// Vendor debug type records: two-pass structures, enumerations, arrays,
// function types, and records' types with their pointer levels.
#include "debuginfo/loaders/vendor_type_records.h"

#include "debuginfo/loaders/mapped_types.h"
#include "debuginfo/store/global_symbols.h"

namespace {
// Builds type records from vendor debug records and stores each under the offset of the record
// that began it. BeginVdebugDefinition starts a structure or enumeration, then
// VdebugDefinitionRecord takes the records that follow until the matching end. A structure's
// members are read twice, because its record holds all member types first and all names and
// placements after them.
enum : u16 {
  TagStructure = 1, TagArray = 2, TagEnumerator = 4, TagEnd = 8, TagEnumeration = 9, TagFunctionType = 11,
  TagMember = 21,
};

// A member's name and placement (the second pass).
void PutPlacement(std::vector<u8>& rec, const VdebugRecord& r) {
  PutRecordName(rec, VdebugName(r));
  const u32 location = r.location == kVdebugAbsent ? 0 : r.location;
  if (r.bitSize) {
    // The location of a bit member counts bits: 37 gives byte offset 37 / 32 * 4 = 4 and bit 5
    // within that 32-bit unit.
    PutBitPlacement(rec, location / 32 * 4, r.size, location & 31);
  } else {
    PutLengthValue(rec, location);
  }
}
}  // namespace

const char* VdebugName(const VdebugRecord& r) {
  const char* name = r.name ? r.name : "";
  if (name[0] == '_' && !NoUnderscoreFlag) ++name;
  return name;
}

u32 VdebugTypeOf(const VdebugRecord& r) { return MakePointerTypes(r.pointerLevels, r.type != 0 ? r.type : 0x82); }

void BeginVdebugDefinition(VdebugDefinition& d, const VdebugRecord& r) {
  d.open = true;
  d.tag = r.tag;
  d.offset = r.offset;
  d.record.clear();
  d.memberCount = 0;
  d.secondPass = false;
  d.nested = 0;
  // The head's length leads to the record after it, where the second pass starts again.
  d.firstMember = r.offset + r.length;
  if (r.tag == TagStructure) {
    PutStructureHead(d.record, false, r.size == kVdebugAbsent ? 0 : r.size, VdebugName(r));
  } else {
    PutRecordU8(d.record, 0x7B);
    PutRecordName(d.record, VdebugName(r));
  }
}

int StoreVdebugArray(const VdebugRecord& r) {
  std::vector<u8> a{0x78};
  PutLengthField(a, r.location == kVdebugAbsent ? 0 : r.location);
  PutTypeOperand(a, 0x83, VdebugTypeOf(r));
  return StoreMappedType(r.offset, a);
}

int StoreVdebugFunctionType(const VdebugRecord& r) {
  std::vector<u8> f{0x75, 0x80};
  PutTypeOperand(f, 0x83, VdebugTypeOf(r));
  return StoreMappedType(r.offset, f);
}

// A record inside an open structure or enumeration; *next may move back
// to the first member for the second pass.
int VdebugDefinitionRecord(VdebugDefinition& w, const VdebugRecord& r, u32* next) {
  const bool first = !w.secondPass;
  switch (r.tag) {
    case TagArray:
    case TagFunctionType:
      // Counted in both passes, so that the end record of an array or function type is not taken
      // for the structure's own, and members met before that end are left out.
      ++w.nested;
      // Stored in the first pass only; the second pass meets the same records again.
      if (first) return r.tag == TagArray ? StoreVdebugArray(r) : StoreVdebugFunctionType(r);
      return 0;
    case TagMember:
      if (w.nested != 0) return 0;
      if (first) {
        PutTypeOperand(w.record, 0x83, VdebugTypeOf(r));
        ++w.memberCount;
      } else {
        PutPlacement(w.record, r);
      }
      return 0;
    case TagEnumerator:
      // Enumerators met inside a structure add nothing to its record.
      if (w.tag == TagEnumeration) {
        PutRecordName(w.record, VdebugName(r));
        PutLengthValue(w.record, r.location == kVdebugAbsent ? 0 : r.location);
      }
      return 0;
    case TagEnd:
      if (w.nested != 0) {
        --w.nested;
        return 0;
      }
      if (w.tag == TagStructure && first) {
        // The count is known only now, so it is written into the head that BeginVdebugDefinition
        // put down, before the second pass appends names.
        WriteRecordMemberCount(w.record, w.memberCount);
        w.secondPass = true;
        *next = w.firstMember;
        return 0;
      }
      w.open = false;
      return StoreMappedType(w.offset, w.record);
    default:
      return 0;
  }
}

