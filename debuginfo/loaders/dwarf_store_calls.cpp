// Type ids by ".debug_info" offset: a direct map over the current unit and
// a hash map for references that leave it.
#include "debuginfo/loaders/dwarf_store_calls.h"

#include <unordered_map>
#include <vector>

#include "debuginfo/loaders/loader_types.h"
#include "debuginfo/store/type_table.h"

namespace {
u32 UnitStart = 0;
u32 UnitEnd = 0;
std::vector<u32> UnitSlots;                  // offset - UnitStart -> type id, 0 none
std::unordered_map<u32, u32> ForeignSlots;   // offsets outside the unit

u32* SlotFor(u32 offset) {
  if (offset >= UnitStart && offset < UnitEnd) return &UnitSlots[offset - UnitStart];
  return &ForeignSlots[offset];
}

// A new loader type id, 0 when the table is full.
u32 NewTypeId() {
  if (NextLoaderTypeId() != 0) return 0;
  return TypeIdsUsed - 1 + FirstTableTypeId;
}
}  // namespace

void BeginDwarfTypeUnit(u32 unitOffset, u32 unitEnd) {
  UnitStart = unitOffset;
  UnitEnd = unitEnd;
  UnitSlots.assign(unitEnd - unitOffset, 0);
}

void ClearDwarfTypeMaps() {
  std::vector<u32>().swap(UnitSlots);
  std::unordered_map<u32, u32>().swap(ForeignSlots);
  UnitStart = UnitEnd = 0;
}

u32 DwarfTypeIdAt(u32 offset) {
  u32* slot = SlotFor(offset);
  if (*slot == 0) *slot = NewTypeId();
  return *slot;
}

int StoreDwarfTypeRecord(u32 offset, const u8* record, u32 length) {
  const u32 id = DwarfTypeIdAt(offset);
  if (id == 0) return 3;
  return StoreLoaderType(id - FirstTableTypeId, record + length, record, 0) == 0 ? 0 : 3;
}

u32 StoreDwarfTypeRecordNew(const u8* record, u32 length) {
  const u32 id = NewTypeId();
  if (id == 0) return 0;
  return StoreLoaderType(id - FirstTableTypeId, record + length, record, 0) == 0 ? id : 0;
}
