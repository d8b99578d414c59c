// The I/O register database's records and text pool in the store's pages,
// and its error state.
#include "iowindow/db/io_database.h"

#include <cstring>

#include "core/runtime/core_messages.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/page_memory.h"
#include "iowindow/db/io_database_state.h"

// Hands out cleared records and NUL-ended texts from store pages, found again by id or handle
// instead of by pointer. Records go through NewSlot and Slot, texts are appended at poolPage and
// poolOffset, and IoDb holds all the counters. IoPagesCurrent compares generations before a page
// is used, so a store reset under the database ends in an error. IoRestartDatabase begins a load;
// IoSetPoolMark, IoResetPoolToMark and IoResetEntryRecords let a second pass be repeated over the
// same space.
IoDatabaseState IoDb = {{}, {}, {}, {}, 1, 0, 0, -1, IoPageBytes, -1, IoPageBytes, 0, false};
u16 IoNodeHighId = 0;
u8* (*IoPageAllocator)() = AllocPage;

namespace {
IoErrorInfo Error = {0, 0, 0};

bool AnyPages() {
  for (int t = 0; t < IoPageTableCount; ++t)
    if (IoPageTable(t)[0]) return true;
  return false;
}

// The slot of record id in a table of pages of perPage records, taking the
// page the first time; the slot is cleared. Null when no page can be had.
u8* NewSlot(u8** table, u32 id, u32 perPage, u32 size) {
  const u32 page = id / perPage;
  if (page >= IoPageTableSize) return nullptr;
  if (!table[page]) {
    table[page] = IoPageAllocator();
    if (!table[page]) return nullptr;
  }
  // With 100 records to a page, id 250 is slot 50 of page 2.
  u8* slot = PagePtr(table[page]) + (id % perPage) * size;
  // A page kept from an earlier load still holds that load's records.
  std::memset(slot, 0, size);
  return slot;
}

// Does not check the page index: callers compare the id with their count first, and NewSlot has
// taken the page of a counted id.
u8* Slot(u8** table, u32 id, u32 perPage, u32 size) {
  u8* page = table[id / perPage];
  return page ? PagePtr(page) + (id % perPage) * size : nullptr;
}
}  // namespace

IoErrorInfo IoErrorState() { return Error; }

// Keeps the first error, so a follow-on IoErrTableFull cannot hide the IoErrDiscarded that led to
// it.
void IoSetError(u16 code, u16 argument, u32 line) {
  if (Error.code) return;
  Error = {code, argument, line};
}

void IoClearError() { Error = {0, 0, 0}; }
bool IoHasError() { return Error.code != 0; }

// string resource 1382 + code is message 1381 + code
const char* IoErrorMessage() { return Error.code ? MessageString(IoErrorMessageBase - 1 + Error.code) : ""; }

void IoClearDatabase() {
  std::memset(IoDb.nodePages, 0, sizeof IoDb.nodePages);
  std::memset(IoDb.fieldPages, 0, sizeof IoDb.fieldPages);
  std::memset(IoDb.valuePages, 0, sizeof IoDb.valuePages);
  std::memset(IoDb.poolPages, 0, sizeof IoDb.poolPages);
  IoDb.nextNode = 1;
  IoDb.fieldCount = 0;
  IoDb.valueCount = 0;
  IoDb.poolPage = -1;
  // A full offset together with page -1 sends the first IoStoreText to page 0.
  IoDb.poolOffset = IoPageBytes;
  IoDb.markPage = -1;
  IoDb.markOffset = IoPageBytes;
  IoDb.generation = StoreGeneration;
  IoDb.ready = false;
  IoNodeHighId = 0;
}

// Resets the counters but keeps the page pointers, so the same pages are filled again before the
// allocator is asked.
void IoRestartDatabase() {
  if (IoDb.generation != StoreGeneration) IoClearDatabase();  // those pages went with a reset
  IoDb.nextNode = 1;
  IoDb.fieldCount = 0;
  IoDb.valueCount = 0;
  IoDb.poolPage = -1;
  IoDb.poolOffset = IoPageBytes;
  IoDb.markPage = -1;
  IoDb.markOffset = IoPageBytes;
  IoDb.ready = false;
  IoNodeHighId = 0;
}

void IoDiscardDatabase() {
  IoClearDatabase();
  IoSetError(IoErrDiscarded, 0, 0);
}

// After a store reset the first call takes over the new generation and returns false; later calls
// return true, but on an empty database. Error 11 is recorded if there was something to lose, a
// page or a ready database.
bool IoPagesCurrent() {
  if (IoDb.generation == StoreGeneration) return true;
  if (AnyPages() || IoDb.ready) IoDiscardDatabase();
  IoDb.generation = StoreGeneration;
  return false;
}

bool IoDatabaseReady() { return IoPagesCurrent() && IoDb.ready; }
void IoMarkDatabaseReady() { IoDb.ready = true; }

u16 IoNewNode() {
  if (!IoPagesCurrent() || IoDb.nextNode >= IoNodeLimit) {
    IoSetError(IoErrTableFull, 0, 0);
    return 0;
  }
  auto* node = reinterpret_cast<IoNode*>(NewSlot(IoDb.nodePages, IoDb.nextNode, IoNodesPerPage, sizeof(IoNode)));
  if (!node) {
    IoSetError(IoErrTableFull, 0, 0);
    return 0;
  }
  node->collapsed = 1;
  // The id is used up after the slot is had, so a failed call leaves no gap. The cast needs
  // IoNodeLimit to be at most 65536.
  const u16 id = static_cast<u16>(IoDb.nextNode++);
  IoNodeHighId = id;
  return id;
}

IoNode* IoNodeRecord(u32 id) {
  if (id == 0 || id >= IoDb.nextNode || !IoPagesCurrent()) return nullptr;
  return reinterpret_cast<IoNode*>(Slot(IoDb.nodePages, id, IoNodesPerPage, sizeof(IoNode)));
}

IoField* IoFieldRecord(u32 id) {
  if (id >= IoDb.fieldCount || !IoPagesCurrent()) return nullptr;
  return reinterpret_cast<IoField*>(Slot(IoDb.fieldPages, id, IoFieldsPerPage, sizeof(IoField)));
}

IoValue* IoValueRecord(u32 id) {
  if (id >= IoDb.valueCount || !IoPagesCurrent()) return nullptr;
  return reinterpret_cast<IoValue*>(Slot(IoDb.valuePages, id, IoValuesPerPage, sizeof(IoValue)));
}

// The next records overwrite the old ones from id 0 on, so ids and pointers must not be kept
// across this call.
void IoResetEntryRecords() {
  IoDb.fieldCount = 0;
  IoDb.valueCount = 0;
}

IoField* IoNewField(u16* id) {
  u8* slot = IoPagesCurrent() && IoDb.fieldCount < IoFieldLimit
                 ? NewSlot(IoDb.fieldPages, IoDb.fieldCount, IoFieldsPerPage, sizeof(IoField))
                 : nullptr;
  if (!slot) {
    IoSetError(IoErrTableFull, 0, 0);
    return nullptr;
  }
  *id = static_cast<u16>(IoDb.fieldCount++);
  return reinterpret_cast<IoField*>(slot);
}

IoValue* IoNewValue(u16* id) {
  u8* slot = IoPagesCurrent() && IoDb.valueCount < IoValueLimit
                 ? NewSlot(IoDb.valuePages, IoDb.valueCount, IoValuesPerPage, sizeof(IoValue))
                 : nullptr;
  if (!slot) {
    IoSetError(IoErrTableFull, 0, 0);
    return nullptr;
  }
  *id = static_cast<u16>(IoDb.valueCount++);
  return reinterpret_cast<IoValue*>(slot);
}

u32 IoFieldCount() { return IoDb.fieldCount; }
u32 IoValueCount() { return IoDb.valueCount; }

IoHandle IoStoreText(const char* text, u32 length) {
  // The longest text has IoPageBytes - 2 bytes: with its NUL and the empty text at the start of
  // page 0 it fills that page exactly.
  if (!IoPagesCurrent() || length >= IoPageBytes - 1) {
    IoSetError(IoErrTableFull, 0, 0);
    return 0;
  }
  if (IoDb.poolPage < 0 || IoDb.poolOffset + length + 1 > IoPageBytes) {
    const i32 page = IoDb.poolPage + 1;
    if (page >= static_cast<i32>(IoPageTableSize)) {
      IoSetError(IoErrTableFull, 0, 0);
      return 0;
    }
    if (!IoDb.poolPages[page]) IoDb.poolPages[page] = IoPageAllocator();
    if (!IoDb.poolPages[page]) {
      IoSetError(IoErrTableFull, 0, 0);
      return 0;
    }
    IoDb.poolPage = page;
    IoDb.poolOffset = 0;
    if (page == 0) PagePtr(IoDb.poolPages[0])[IoDb.poolOffset++] = 0;  // handle 0: ""
  }
  u8* at = PagePtr(IoDb.poolPages[IoDb.poolPage]) + IoDb.poolOffset;
  if (length) std::memcpy(at, text, length);
  at[length] = 0;
  // Page in the upper half, offset in the lower: "abc" stored first gets handle 1, the next text
  // 5; offset 0x10 on page 2 gives 0x20010.
  const IoHandle handle = static_cast<u32>(IoDb.poolPage) << 16 | IoDb.poolOffset;
  IoDb.poolOffset += length + 1;
  return handle;
}

const char* IoPoolText(IoHandle handle) {
  const u32 page = handle >> 16;
  const u32 offset = handle & 0xFFFF;
  // Handles behind the present end are refused too, as a return to the mark leaves old bytes
  // there.
  if (handle == 0 || page >= IoPageTableSize || !IoPagesCurrent() || !IoDb.poolPages[page] ||
      static_cast<i32>(page) > IoDb.poolPage || (static_cast<i32>(page) == IoDb.poolPage && offset >= IoDb.poolOffset))
    return "";
  return reinterpret_cast<const char*>(PagePtr(IoDb.poolPages[page]) + offset);
}

void IoPoolString(IoHandle handle, char* buffer, u32 size) {
  if (!buffer || size == 0) return;
  const char* text = IoPoolText(handle);
  u32 n = 0;
  while (text[n] && n + 1 < size) {
    buffer[n] = text[n];
    ++n;
  }
  buffer[n] = 0;
}

void IoSetPoolMark() {
  IoDb.markPage = IoDb.poolPage;
  IoDb.markOffset = IoDb.poolOffset;
}

// Pages behind the mark stay in poolPages for reuse; handles given out after the mark become
// invalid.
void IoResetPoolToMark() {
  IoDb.poolPage = IoDb.markPage;
  IoDb.poolOffset = IoDb.markOffset;
}
