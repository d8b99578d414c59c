// The I/O database over the store's reload: its pages are copied into
// buffers of their own before the store's memory is reset and into new store
// pages afterwards. Nothing goes through a file.
#include <cstdlib>
#include <cstring>

#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/page_memory.h"
#include "iowindow/db/io_database.h"
#include "iowindow/db/io_database_state.h"

void* (*IoSaveBufferAllocator)(u32 bytes) = [](u32 bytes) { return std::malloc(bytes); };

namespace {
// One buffer per page that was in use, in the tables' order; null where the
// table slot was empty.
u8* Saved[IoPageTableCount][IoPageTableSize];
bool SaveHeld = false;

void FreeSaved() {
  for (auto& table : Saved)
    for (u8*& buffer : table) {
      std::free(buffer);
      buffer = nullptr;
    }
  SaveHeld = false;
}
}  // namespace

void IoSaveDatabase() {
  FreeSaved();
  if (!IoPagesCurrent()) return;
  for (int t = 0; t < IoPageTableCount; ++t) {
    u8** table = IoPageTable(t);
    for (u32 p = 0; p < IoPageTableSize && table[p]; ++p) {
      Saved[t][p] = static_cast<u8*>(IoSaveBufferAllocator(IoPageBytes));
      if (!Saved[t][p]) {
        FreeSaved();
        IoDiscardDatabase();
        return;
      }
      std::memcpy(Saved[t][p], PagePtr(table[p]), IoPageBytes);
    }
  }
  SaveHeld = true;
}

void IoRestoreDatabase() {
  if (!SaveHeld) {
    // nothing saved: whatever pages there were went with the reset
    IoPagesCurrent();
    return;
  }
  IoDatabaseState kept = IoDb;
  const u16 highId = IoNodeHighId;
  IoClearDatabase();  // the old pages are gone: forget them first
  for (int t = 0; t < IoPageTableCount; ++t) {
    u8** table = IoPageTable(t);
    for (u32 p = 0; p < IoPageTableSize && Saved[t][p]; ++p) {
      u8* page = IoPageAllocator();
      if (!page) {
        FreeSaved();
        IoDiscardDatabase();
        return;
      }
      std::memcpy(PagePtr(page), Saved[t][p], IoPageBytes);
      table[p] = page;
    }
  }
  FreeSaved();
  IoDb.nextNode = kept.nextNode;
  IoDb.fieldCount = kept.fieldCount;
  IoDb.valueCount = kept.valueCount;
  IoDb.poolPage = kept.poolPage;
  IoDb.poolOffset = kept.poolOffset;
  IoDb.markPage = kept.markPage;
  IoDb.markOffset = kept.markOffset;
  IoDb.ready = kept.ready;
  IoNodeHighId = highId;
}

void IoInstallReloadHooks() {
  StoreReloadSaveHook = IoSaveDatabase;
  StoreReloadRestoreHook = IoRestoreDatabase;
}
