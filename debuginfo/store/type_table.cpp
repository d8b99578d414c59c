// The type table's pages: a PoolHandle slot per type id from 512.
#include "debuginfo/store/type_table.h"

#include "debuginfo/store/page_memory.h"

// Maps a type id to a 32-bit pool handle through an array of pages that grows at the end.
// ResetTypeTable has to run before the first GrowTypeTable, because it allocates the page array
// and growth fails without one.
u32** TypeTablePages = nullptr;
u16 TypeTablePageCount = 0;
u32 TypeIdsUsed = 0;
u16 TypeTableLastPageUsed = 0x8000;
i16 TypeRecordStyle = 0;

namespace {
u32 PagesAllocated = 0;
}  // namespace

u32* TypeSlot(TypeId id) {
  if (id < FirstTableTypeId || TypeTablePages == nullptr) return nullptr;
  // Id 8704 gives slot 8192, which is entry 0 of page 1.
  const u32 slot = id - FirstTableTypeId;
  const u32 page = slot / TypeSlotsPerPage;
  if (page >= TypeTablePageCount) return nullptr;
  return &TypeTablePages[page][slot % TypeSlotsPerPage];
}

u8* TypeRecordPtr(TypeId id) {
  const u32* slot = TypeSlot(id);
  // A slot may lie on a page and still hold no handle or not be handed out yet.
  if (slot == nullptr || *slot == 0 || id - FirstTableTypeId >= TypeIdsUsed) return nullptr;
  return PoolPtr(*slot);
}

int GrowTypeTable() {
  if (TypeTablePages == nullptr || TypeTablePageCount >= PagesAllocated) return 1;
  u8* page = AllocZeroPage();
  if (page == nullptr) return 1;
  TypeTablePages[TypeTablePageCount++] = reinterpret_cast<u32*>(page);
  TypeTableLastPageUsed = 0;
  return 0;
}

void ResetTypeTable() {
  TypeTablePageCount = 0;
  TypeIdsUsed = 0;
  TypeTableLastPageUsed = 0x8000;
  // The array is replaced only when the page limit has changed; otherwise its old entries are
  // overwritten as the table grows again.
  if (PagesAllocated != TypePageLimit()) {
    delete[] TypeTablePages;
    PagesAllocated = TypePageLimit();
    TypeTablePages = new u32*[PagesAllocated]();
  }
}
