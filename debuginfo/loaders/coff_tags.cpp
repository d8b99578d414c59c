// Structure, union and enumeration definitions of the COFF symbol table
// (a tag, its members, the end of structure) and typedefs, as type records.
#include "debuginfo/loaders/coff_tags.h"

#include <cstddef>
#include <vector>

#include "debuginfo/loaders/coff_symbols.h"
#include "debuginfo/loaders/coff_types.h"
#include "debuginfo/loaders/load_state.h"
#include "debuginfo/loaders/loader_types.h"
#include "debuginfo/loaders/mapped_types.h"
#include "debuginfo/store/type_table.h"
#include "debuginfo/types/type_records.h"

namespace {
// A record stops taking members before it outgrows a pool entry.
constexpr u32 kRecordLimit = 32000;

// The table index is the id less FirstTableTypeId, and the record's end pointer goes in before its
// start. Any failure comes back as LoadStoreFull.
int Store(u32 id, const std::vector<u8>& r) {
  return StoreLoaderType(id - FirstTableTypeId, r.data() + r.size(), r.data(), 0) == 0 ? 0 : LoadStoreFull;
}

// The member symbols of the definition at index, up to its end symbol.
int CollectMembers(u32 index, std::vector<u32>* members, u32* end) {
  u32 i = index + 1 + CoffSymbolAt(index).auxCount();
  while (i < CoffLoad.symbolCount) {
    const CoffSymbol s = CoffSymbolAt(i);
    // The rest of the table counts this symbol too, so its auxiliary entries must number fewer:
    // the last symbol may have none. Without this test the step below could pass the table's end.
    if (s.auxCount() > CoffAuxLimit || s.auxCount() >= CoffLoad.symbolCount - i) return LoadBadFormat;
    if (s.storageClass() == CoffEndOfStruct) {
      *end = i;
      return 0;
    }
    if (!IsCoffMemberClass(s.storageClass())) return LoadBadFormat;
    members->push_back(i);
    i += 1 + s.auxCount();
  }
  return LoadBadFormat;  // the table ends inside the definition
}

int BuildEnumeration(u32 index, const std::vector<u32>& members) {
  // The id comes from the tag's slot, so a symbol that referred to this tag earlier already holds
  // the id that the record is stored under.
  const u32 id = CoffTagTypeId(index);
  if (id == 0xFFFFFFFFu || id == 0) return LoadStoreFull;
  char name[256];
  if (!CoffSymbolName(CoffSymbolAt(index), false, name, sizeof name)) return LoadBadFormat;
  std::vector<u8> r;
  PutRecordU8(r, TagEnum);
  PutRecordName(r, name);
  for (u32 m : members) {
    const CoffSymbol s = CoffSymbolAt(m);
    if (s.storageClass() != CoffMemberOfEnum) return LoadBadFormat;
    // A long list is cut here and still stored; the members left out are no error.
    if (r.size() > kRecordLimit) break;
    if (!CoffSymbolName(s, false, name, sizeof name)) return LoadBadFormat;
    PutRecordName(r, name);
    PutLengthValue(r, s.value());
  }
  return Store(id, r);
}

int BuildStructure(u32 index, const std::vector<u32>& members) {
  const CoffSymbol tag = CoffSymbolAt(index);
  const u32 id = CoffTagTypeId(index);
  if (id == 0xFFFFFFFFu || id == 0) return LoadStoreFull;
  char name[256];
  if (!CoffSymbolName(tag, false, name, sizeof name)) return LoadBadFormat;
  std::vector<u8> r;
  PutStructureHead(r, false, tag.aux() ? Le16(tag.aux() + 6) : 0, name);
  // The members' types (first pass) and their names and places (second
  // pass). Bit fields are packed here: a field that does not fit the
  // word's bits left starts the next word.
  std::vector<u8> types, places;
  // The length of places after each member, so that a record too long can be cut between two
  // members and never inside one.
  std::vector<size_t> placeEnds;
  u32 offset = 0, bit = 0;
  for (u32 m : members) {
    const CoffSymbol s = CoffSymbolAt(m);
    if (s.storageClass() == CoffMemberOfEnum) return LoadBadFormat;
    u32 type = 0;
    if (const int e = CoffTypeToId(s.type(), s, &type)) return e;
    PutRecordU8(types, OpType);
    // Each member takes exactly 5 bytes in types, one for OpType and four for the id; the size
    // sums below rely on it. A member whose type came back as 0 gets 0x82.
    PutRecordU32(types, type == 0 ? 0x82 : type);
    if (!CoffSymbolName(s, false, name, sizeof name)) return LoadBadFormat;
    PutRecordName(places, name);
    if (s.storageClass() != CoffField) {
      PutLengthValue(places, s.value());
      // The end of this member, where a bit field after it may start: a 1-byte member at 4 gives
      // 5, which the field's rounding takes to 8.
      offset = s.value() + CoffTypeSize(s.type(), s);
      bit = 0;
    } else {
      const u32 width = s.aux() ? s.aux()[6] : 0;
      if (width == 0 || width > 32) return LoadBadFormat;
      offset = (offset + 3) & ~3u;
      // Widths 20, 10 and 5 get bits 0 and 20 of one word, then bit 0 of the next, since 30 + 5 is
      // over 32. A field that ends exactly at bit 32 still fits.
      if (bit + width > 32) {
        offset += 4;
        bit = 0;
      }
      PutBitPlacement(places, offset, width, bit);
      bit += width;
    }
    placeEnds.push_back(places.size());
  }
  // As many members as the record holds.
  u32 count = static_cast<u32>(members.size());
  while (count > 0 && (count > 0xFFFF || r.size() + 5 * count + placeEnds[count - 1] > kRecordLimit)) --count;
  r.insert(r.end(), types.begin(), types.begin() + 5 * count);
  r.insert(r.end(), places.begin(), places.begin() + (count ? placeEnds[count - 1] : 0));
  // Written last, because the count is known only after the cut and must match the entries just
  // added.
  WriteRecordMemberCount(r, count);
  return Store(id, r);
}
}  // namespace

// The end-of-structure class is not among these; CollectMembers tests for it before it asks here.
bool IsCoffMemberClass(u8 storageClass) {
  return storageClass == CoffMemberOfStruct || storageClass == CoffMemberOfUnion || storageClass == CoffMemberOfEnum ||
         storageClass == CoffField;
}

int ReadCoffTagDefinition(u32 index, u32* next) {
  std::vector<u32> members;
  u32 end = 0;
  // Nothing is stored until the whole definition has been walked, so one without an end leaves no
  // record.
  if (const int r = CollectMembers(index, &members, &end)) return r;
  *next = end + 1 + CoffSymbolAt(end).auxCount();
  if (CoffSymbolAt(index).storageClass() == CoffEnumTag) return BuildEnumeration(index, members);
  return BuildStructure(index, members);
}

int ReadCoffTypedef(const CoffSymbol& symbol) {
  const u32 base = symbol.type() & 0xF;
  const bool tagged = symbol.aux() != nullptr && base >= 8 && base <= 10;
  // The tag may stand later in the table: its slot gets an id now and its definition fills in the
  // record.
  u32 type = tagged ? CoffTagTypeId(Le32(symbol.aux())) : CoffBaseTypeId(symbol.type());
  if (tagged && type == 0) return LoadBadFormat;
  if (type == 0xFFFFFFFFu) return LoadStoreFull;
  std::vector<u8> r;
  PutRecordU8(r, OpType);
  PutRecordU32(r, type);
  if (NextLoaderTypeId() != 0) return LoadStoreFull;
  const u32 id = TypeIdsUsed - 1 + FirstTableTypeId;
  if (const int e = Store(id, r)) return e;
  // The slot is set only once the record is stored, so it does not name a typedef that failed.
  if (u32* slot = OffsetTypeSlot(symbol.index * 2)) *slot = id;
  return 0;
}
