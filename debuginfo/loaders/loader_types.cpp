// The readers' shared type machinery: the map from debug-information
// offsets to type indexes, loader type ids and records, record encoders.
#include "debuginfo/loaders/loader_types.h"

#include <cstring>
#include <vector>

#include "core/runtime/startup_options.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/global_symbols.h"
#include "debuginfo/store/page_memory.h"
#include "debuginfo/store/type_table.h"

u32 NextLoaderTypeIndex = 0;
u32 OffsetMapUnitStart = 0;
u32 OffsetMapDivisor = 0;

namespace {
constexpr u32 kSlotsPerPage = StorePageSize / 4;
u32** MapPages = nullptr;
u32 MapPagesAllocated = 0;
u32 MapPageCount = 0;  // pages in use for the current section or unit
u32 MapPagesOwned = 0;  // pages taken from the store since its reset
u32 MapGeneration = 0;
// The offset + 1 that claimed each slot, 0 none.
std::vector<u32> SlotOwners;

// Reduces an offset to a slot number by the format.
u32 SlotOf(u32 offset) {
  if (OffsetMapDivisor != 0) return offset / OffsetMapDivisor;
  if (ObjectKind == 3) return offset / 16;
  if (TypeRecordStyle == 0) return offset / 2;
  if (TypeRecordStyle == 1) return offset - OffsetMapUnitStart;
  return offset / 10;
}
}  // namespace

void ClearOffsetTypeMap() {
  MapPageCount = 0;
  std::vector<u32>().swap(SlotOwners);
  // Pages cut before a store reset went with it.
  if (MapGeneration != StoreGeneration) {
    MapPagesOwned = 0;
    MapGeneration = StoreGeneration;
  }
}

int AllocOffsetTypeMap(u32 slotCount) {
  if (MapPagesAllocated != OffsetMapPageLimit()) {
    delete[] MapPages;
    MapPagesAllocated = OffsetMapPageLimit();
    MapPages = new u32*[MapPagesAllocated]();
    MapPagesOwned = 0;
  }
  ClearOffsetTypeMap();
  const u32 pages = slotCount / kSlotsPerPage + 1;
  if (pages > MapPagesAllocated) return 3;
  for (u32 i = 0; i < pages; ++i) {
    if (i >= MapPagesOwned) {
      u8* page = AllocPage();
      if (page == nullptr) return 3;
      MapPages[MapPagesOwned++] = reinterpret_cast<u32*>(page);
    }
    std::memset(MapPages[i], 0, StorePageSize);
    MapPageCount = i + 1;
  }
  SlotOwners.assign(static_cast<size_t>(pages) * kSlotsPerPage, 0);
  return 0;
}

u32* OffsetTypeSlot(u32 offset) {
  const u32 slot = SlotOf(offset);
  if (slot / kSlotsPerPage >= MapPageCount) return nullptr;
  return &MapPages[slot / kSlotsPerPage][slot % kSlotsPerPage];
}

u32* ClaimOffsetTypeSlot(u32 offset) {
  u32* slot = OffsetTypeSlot(offset);
  if (slot == nullptr || offset == 0xFFFFFFFFu || SlotOf(offset) >= SlotOwners.size()) return nullptr;
  u32& owner = SlotOwners[SlotOf(offset)];
  if (owner != 0 && owner != offset + 1) return nullptr;
  owner = offset + 1;
  return slot;
}

int NextLoaderTypeId() {
  if (TypeIdsUsed == 0) {
    // The first page starts with 32 slots counted as used.
    if (GrowTypeTable()) return 3;
    TypeIdsUsed = 32;
    TypeTableLastPageUsed = 128;
  }
  if (TypeTableLastPageUsed >= StorePageSize) {
    if (GrowTypeTable()) return 3;
  }
  ++TypeIdsUsed;
  TypeTableLastPageUsed = static_cast<u16>(TypeTableLastPageUsed + 4);
  if (NextLoaderTypeIndex < TypeIdsUsed) NextLoaderTypeIndex = TypeIdsUsed;
  return 0;
}

int StoreLoaderType(u32 typeIndex, const u8* end, const u8* start, PoolHandle handle) {
  while (typeIndex >= TypeIdsUsed)
    if (NextLoaderTypeId()) return 3;
  const u32 length = static_cast<u32>(end - start);
  PoolHandle entry = handle;
  if (entry == 0 && length < 128) {
    // A record that may grow later needs the two-byte prefix: start it
    // with the first bytes through the append path.
    entry = PoolAdd(length, start);
  } else {
    entry = PoolAppend(entry, length, start);
  }
  if (entry == 0) return 3;
  u32* slot = TypeSlot(typeIndex + FirstTableTypeId);
  if (slot == nullptr) return 3;
  *slot = entry;
  return 0;
}

u32 EncodeLengthOperand(u8* out, u32 value) {
  if (value < 256) {
    out[0] = 0x88;
    out[1] = static_cast<u8>(value);
    return 2;
  }
  if (value < 65536) {
    out[0] = 0x89;
    out[1] = static_cast<u8>(value);
    out[2] = static_cast<u8>(value >> 8);
    return 3;
  }
  out[0] = 0x90;
  for (int i = 0; i < 4; ++i) out[1 + i] = static_cast<u8>(value >> (8 * i));
  return 5;
}

u32 PutCountedName(u8* out, const char* text) {
  u32 n = 0;
  while (text[n] && n < 255) ++n;  // a longer name is cut at 255
  out[0] = static_cast<u8>(n);
  std::memcpy(out + 1, text, n);
  return n + 1;
}

void SetSymbolTypeAt(u32 type, u32 address, const char* sourceName) {
  const u32 position = FindSymbolByAddress(address);
  if (position == 0 || sourceName == nullptr) {
    SetSymbolType(type, address, nullptr);
    return;
  }
  // the symbols of one address stand together in the address index
  for (u32 p = position; p-- > 0;) {
    GlobalSymbol* symbol = SymbolByAddressIndex(p);
    if (symbol->address != address) break;
    const char* name = SymbolName(symbol);
    if (std::strcmp(name, sourceName) == 0 || (name[0] == '_' && std::strcmp(name + 1, sourceName) == 0)) {
      symbol->aux = type;
      return;
    }
  }
  SetSymbolType(type, address, nullptr);
}

u32 SetSymbolType(u32 type, u32 address, const char* name) {
  u32 index = 0;
  if (name) {
    index = FindSymbol(name, 0);
    if (index == 0) {
      if (ObjectKind == 5 && AddGlobalSymbol(name, address, type)) return type;
      return 0;
    }
  } else {
    const u32 position = FindSymbolByAddress(address);
    if (position == 0) return 0;
    index = *SymbolIndexSlot(position - 1) + 1;
  }
  GlobalSymbol* symbol = SymbolAt(index - 1);
  // A type given by name wins: the symbol found by its name takes it.
  if (name || symbol->address == address || address == 0xFFFFFFFFu || ObjectKind == 3) symbol->aux = type;
  return 0;
}
