// The DWARF 1 and vendor readers' types: fundamental numbers, ids by
// offset through the offset-to-type map, pointer levels, record bytes.
#include "debuginfo/loaders/mapped_types.h"

#include <cstring>

#include "debuginfo/loaders/loader_types.h"
#include "debuginfo/store/type_table.h"
#include "debuginfo/types/type_records.h"

namespace {
// Turns type references of debug readers into type-table ids and builds the byte records stored
// under them. A debug-information offset claims a map slot holding a table index, so a reference
// met before its record and the record itself share one id. The Put functions append to a byte
// vector, low byte first, and the store functions hand the finished vector to the type table.
constexpr u8 kFundamentalTypes[26] = {
    0,    0x80, 0x80, 0x84, 0x81, 0x81, 0x85, 0x82, 0x82, 0x86, 0x82, 0x82, 0x86,
    0,    0x88, 0x89, 0x89, 0,    0,    0,    0x8F, 0x8E, 0,    0,    0x80, 0x84,
};

// The new index is read back from TypeIdsUsed after the id is taken. 0 reports a full table, so
// callers cannot use index 0 as a type.
u32 NewIndex() {
  if (NextLoaderTypeId() != 0) return 0;
  return TypeIdsUsed - 1;
}
}  // namespace

u8 FundamentalType(u32 index) { return index < sizeof kFundamentalTypes ? kFundamentalTypes[index] : 0x80; }

u32 MappedTypeId(u32 offset, int* error) {
  u32* slot = ClaimOffsetTypeSlot(offset);
  if (slot == nullptr) {
    *error = 2;
    return 0;
  }
  // A slot of 0 has no type yet. It keeps the bare index, and FirstTableTypeId is added only on
  // return.
  if (*slot == 0) {
    const u32 index = NewIndex();
    if (index == 0) {
      *error = 3;
      return 0;
    }
    *slot = index;
  }
  return *slot + FirstTableTypeId;
}

int StoreMappedType(u32 offset, const std::vector<u8>& record) {
  int error = 0;
  const u32 id = MappedTypeId(offset, &error);
  if (id == 0) return error;
  return StoreLoaderType(id - FirstTableTypeId, record.data() + record.size(), record.data(), 0) == 0 ? 0 : 3;
}

u32 StoreNewType(const std::vector<u8>& record) {
  const u32 index = NewIndex();
  if (index == 0) return 0;
  if (StoreLoaderType(index, record.data() + record.size(), record.data(), 0) != 0) return 0;
  return index + FirstTableTypeId;
}

// Builds from the inside out: for count 2 the first record points to type, the second to the first
// record's id, and the second id is returned. A count of 0 returns type unchanged.
u32 MakePointerTypes(u32 count, u32 type) {
  for (u32 i = 0; i < count; ++i) {
    std::vector<u8> r{0x7A, 0x73};
    PutTypeOperand(r, 0x83, type);
    type = StoreNewType(r);
    if (type == 0) return 0x82;
  }
  return type;
}

void PutRecordU8(std::vector<u8>& r, u32 v) { r.push_back(static_cast<u8>(v)); }
void PutRecordU16(std::vector<u8>& r, u32 v) {
  PutRecordU8(r, v);
  PutRecordU8(r, v >> 8);
}
void PutRecordU32(std::vector<u8>& r, u32 v) {
  PutRecordU16(r, v);
  PutRecordU16(r, v >> 16);
}
void PutTypeOperand(std::vector<u8>& r, u8 code, u32 id) {
  PutRecordU8(r, code);
  PutRecordU32(r, id);
}
void PutLengthField(std::vector<u8>& r, u32 length) {
  u8 field[5];
  r.insert(r.end(), field, field + PutTypeLength(field, length));
}
void PutRecordName(std::vector<u8>& r, const char* name) {
  u8 counted[256];
  const u32 n = PutCountedName(counted, name ? name : "");
  PutRecordU8(r, 0x82);
  r.insert(r.end(), counted, counted + n);
}
void PutLengthValue(std::vector<u8>& r, u32 value) {
  u8 bytes[5];
  const u32 n = EncodeLengthOperand(bytes, value);
  r.insert(r.end(), bytes, bytes + n);
}
void WriteRecordMemberCount(std::vector<u8>& r, u32 count) {
  if (r.size() < 2) return;
  const size_t fieldLength = r[1] == 0x85 ? 3 : r[1] == 0x86 ? 5 : 1;
  // Skips the leading code, the length field and the 0x85 before the count. A structure of 8 bytes
  // starts 79 40 85, so the count goes to bytes 3 and 4.
  const size_t at = 1 + fieldLength + 1;
  if (at + 1 < r.size()) {
    r[at] = static_cast<u8>(count);
    r[at + 1] = static_cast<u8>(count >> 8);
  }
}

void PutStructureHead(std::vector<u8>& r, bool isClass, u32 byteSize, const char* name) {
  PutRecordU8(r, isClass ? 0x7C : 0x79);
  PutLengthField(r, byteSize);
  PutRecordU8(r, 0x85);
  PutRecordU16(r, 0);
  PutRecordName(r, name);
}
void PutFunctionHead(std::vector<u8>& r, u32 returnType, u32 parameterCount) {
  PutRecordU8(r, 0x75);
  PutRecordU8(r, 0x80);
  PutTypeOperand(r, 0x83, returnType);
  PutRecordU8(r, 'd');
  PutRecordU8(r, parameterCount);
}
// Offset 4, width 3, bit 5 gives 5C 90 04 00 00 00 03 05; with offset 0 it is 5C 03 05.
void PutBitPlacement(std::vector<u8>& r, u32 offset, u32 width, u32 bit) {
  PutRecordU8(r, 0x5C);
  if (offset != 0) {
    PutRecordU8(r, 0x90);
    PutRecordU32(r, offset);
  }
  PutRecordU8(r, width);
  PutRecordU8(r, bit);
}
