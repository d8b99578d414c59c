// COFF type words to type ids: the base types, the tag types through the
// offset type map and the derived pointer, function and array levels.
#include "debuginfo/loaders/coff_types.h"

#include <vector>

#include "debuginfo/loaders/load_state.h"
#include "debuginfo/loaders/loader_types.h"
#include "debuginfo/loaders/mapped_types.h"
#include "debuginfo/store/type_table.h"
#include "debuginfo/types/type_records.h"

namespace {
enum : u32 { BaseStruct = 8, BaseUnion = 9, BaseEnum = 10 };
enum : u32 { DerivedPointer = 1, DerivedFunction = 2, DerivedArray = 3 };
constexpr u32 kDimensionLimit = 4;

struct BaseType {
  u8 id;
  u8 size;
};
// By n_type & 0xF; struct, union and enum come from their tag.
constexpr BaseType kBaseTypes[16] = {
    {0, 0},    {0x82, 0}, {0x80, 1}, {0x81, 2}, {0x82, 4}, {0x82, 4}, {0x88, 4}, {0x89, 8},
    {0x82, 0}, {0x82, 0}, {0x82, 0}, {0, 0},    {0x84, 1}, {0x85, 2}, {0x86, 4}, {0x86, 4},
};

bool IsTagBase(u32 base) { return base == BaseStruct || base == BaseUnion || base == BaseEnum; }

// The tag symbol a struct, union or enum symbol names, when it is in range.
bool TagIndexOf(const CoffSymbol& symbol, u32* index) {
  const u8* aux = symbol.aux();
  if (aux == nullptr) return false;
  *index = Le32(aux);
  return true;
}

// The size of a tag type: the tag's own size (the symbol's auxiliary size
// is the whole array's for an array of structures), else the symbol's.
u32 TagSize(const CoffSymbol& symbol) {
  u32 tag = 0;
  if (TagIndexOf(symbol, &tag) && tag < CoffLoad.symbolCount) {
    const CoffSymbol t = CoffSymbolAt(tag);
    if (t.auxCount() != 0 && tag + 1 < CoffLoad.symbolCount) return Le16(t.aux() + 6);
  }
  return symbol.aux() ? Le16(symbol.aux() + 6) : 0;
}

// The derived levels from the outermost (bits 4 and 5) inwards, and the
// dimension each array level takes: the k-th array level the k-th one.
struct Derivation {
  u32 level[6];
  u32 dimension[6];
  u32 count;
};
int Derive(u16 type, const CoffSymbol& symbol, Derivation* d) {
  d->count = 0;
  u32 highest = 0;
  for (u32 i = 0; i < 6; ++i)
    if ((type >> (4 + 2 * i)) & 3) highest = i + 1;
  u32 arrays = 0;
  for (u32 i = 0; i < highest; ++i) {
    const u32 level = (type >> (4 + 2 * i)) & 3;
    d->level[i] = level;
    d->dimension[i] = 0;
    if (level == DerivedArray) {
      if (arrays == kDimensionLimit) return LoadBadFormat;
      const u8* aux = symbol.aux();
      d->dimension[i] = aux ? Le16(aux + 8 + 2 * arrays) : 0;
      ++arrays;
    }
  }
  d->count = highest;
  return 0;
}

}  // namespace

u32 CoffBaseTypeId(u16 type) { return kBaseTypes[type & 0xF].id; }

u32 CoffTagTypeId(u32 tagIndex) {
  if (tagIndex >= CoffLoad.symbolCount) return 0;
  u32* slot = OffsetTypeSlot(tagIndex * 2);  // one slot per symbol
  if (slot == nullptr) return 0;
  if (*slot == 0) {
    if (NextLoaderTypeId() != 0) return 0xFFFFFFFFu;
    *slot = TypeIdsUsed - 1 + FirstTableTypeId;
  }
  return *slot;
}

int CoffTypeToId(u16 type, const CoffSymbol& symbol, u32* id) {
  const u32 base = type & 0xF;
  u32 current = kBaseTypes[base].id;
  u32 size = kBaseTypes[base].size;
  if (IsTagBase(base)) {
    u32 tag = 0;
    if (TagIndexOf(symbol, &tag)) {
      current = CoffTagTypeId(tag);
      if (current == 0) return LoadBadFormat;
      if (current == 0xFFFFFFFFu) return LoadStoreFull;
    }
    size = TagSize(symbol);
  }
  Derivation d{};
  if (const int r = Derive(type, symbol, &d)) return r;
  // From the innermost level out to bits 4 and 5.
  for (u32 i = d.count; i-- > 0;) {
    std::vector<u8> record;
    switch (d.level[i]) {
      case DerivedPointer:
        PutRecordU8(record, TagPointer);
        PutRecordU8(record, QualPointer);
        PutTypeOperand(record, OpType, current);
        size = 4;
        break;
      case DerivedFunction:
        PutFunctionHead(record, current, 0);  // the parameter count is written at the function's end
        size = 0;
        break;
      case DerivedArray:
        if (size == 0 || d.dimension[i] == 0) {
          *id = 0;
          return 0;
        }
        size *= d.dimension[i];
        PutRecordU8(record, TagArray);
        PutLengthField(record, size);
        PutTypeOperand(record, OpType, current);
        break;
      default:
        continue;
    }
    current = StoreNewType(record);
    if (current == 0) return LoadStoreFull;
  }
  *id = current;
  return 0;
}

u32 CoffTypeSize(u16 type, const CoffSymbol& symbol) {
  const u32 base = type & 0xF;
  u32 size = IsTagBase(base) ? TagSize(symbol) : kBaseTypes[base].size;
  Derivation d{};
  if (Derive(type, symbol, &d) != 0) return 0;
  for (u32 i = d.count; i-- > 0;) {
    if (d.level[i] == DerivedPointer)
      size = 4;
    else if (d.level[i] == DerivedFunction)
      size = 0;
    else if (d.level[i] == DerivedArray)
      size *= d.dimension[i];
  }
  return size;
}
