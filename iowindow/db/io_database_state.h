// The I/O database's page tables and counters, shared by its own files.
#pragma once
#include "core/runtime/core_types.h"
#include "iowindow/db/io_records.h"

struct IoDatabaseState {
  u8* nodePages[IoPageTableSize];
  u8* fieldPages[IoPageTableSize];
  u8* valuePages[IoPageTableSize];
  u8* poolPages[IoPageTableSize];
  u32 nextNode;   // ids 1 .. nextNode - 1 are taken
  u32 fieldCount;
  u32 valueCount;
  i32 poolPage;   // -1 before the first text
  u32 poolOffset;
  i32 markPage;
  u32 markOffset;
  u32 generation;  // the store's generation the pages belong to
  bool ready;
};
extern IoDatabaseState IoDb;

// Every table in save order: nodes, fields, values, pool.
inline u8** IoPageTable(int table) {
  switch (table) {
    case 0: return IoDb.nodePages;
    case 1: return IoDb.fieldPages;
    case 2: return IoDb.valuePages;
    default: return IoDb.poolPages;
  }
}
constexpr int IoPageTableCount = 4;

// Forgets the pages and records error 11 (their memory is gone or was never
// saved).
void IoDiscardDatabase();
// True while the pages are the store's present ones; discards them first
// when the store was reset under them.
bool IoPagesCurrent();
