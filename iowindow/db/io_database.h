// The I/O register database: paged node, field and value records and the
// text pool in pages of the debug-information store, the error state, and
// the save and restore around the store's reload.
#pragma once
#include "core/runtime/core_types.h"
#include "iowindow/db/io_records.h"

// Error codes; the message is string resource 1382 + code.
enum IoErrorCode : u16 {
  IoErrNone = 0,
  IoErrNoFile = 1,         // definition or temporary file cannot be opened
  IoErrInternal = 2,       // second pass asked for a group or no node
  IoErrSyntax = 3,
  IoErrTextTooLong = 4,
  IoErrMissing = 5,        // the argument is the missing character
  IoErrSymbolsFull = 7,    // the preprocessor's symbol table or name pool
  IoErrNestingTooDeep = 8, // conditionals or groups nested too deeply
  IoErrLineTooLong = 9,
  IoErrTableFull = 10,     // a page table is full or no page could be had
  IoErrDiscarded = 11,     // the pages were lost: the file must be read again
  IoErrTempWrite = 12,     // the temporary file could not be written
  IoErrNoEntry = 61,       // the file defines no entry
};
constexpr int IoErrorMessageBase = 1382;

struct IoErrorInfo {
  u16 code;
  u16 argument;  // the expected character of code 5
  u32 line;      // the definition file's line, 0 when not inside an entry
};

IoErrorInfo IoErrorState();
// Records an error unless one is recorded already.
void IoSetError(u16 code, u16 argument, u32 line);
void IoClearError();
bool IoHasError();
// The message text of the error state (code page 932), "" without error.
const char* IoErrorMessage();

// Forgets every record and page (the pages belong to the store) and starts
// an empty database in the store's present pages.
void IoClearDatabase();
// Empties the database for a new load; the pages of the last load are
// taken again while the store still holds them.
void IoRestartDatabase();
// The database as the reader built it; false when empty or discarded.
bool IoDatabaseReady();
void IoMarkDatabaseReady();

// The next node, cleared, with collapsed = 1; 0 with error 10 when the
// table is full or no page can be had.
u16 IoNewNode();
// Records by id; null for an id that holds no record.
IoNode* IoNodeRecord(u32 id);
IoField* IoFieldRecord(u32 id);
IoValue* IoValueRecord(u32 id);
// The highest node id taken.
extern u16 IoNodeHighId;

// The selected entry's records: the second pass starts them again at 0.
void IoResetEntryRecords();
// A new cleared record and its id; null with error 10 when full.
IoField* IoNewField(u16* id);
IoValue* IoNewValue(u16* id);
u32 IoFieldCount();
u32 IoValueCount();

// The text pool. 0 is the empty text; a full pool gives 0 and error 10.
IoHandle IoStoreText(const char* text, u32 length);
// The text of a handle; "" for 0 or a handle outside the pool.
const char* IoPoolText(IoHandle handle);
// Copies at most size - 1 bytes and a NUL.
void IoPoolString(IoHandle handle, char* buffer, u32 size);
// After the first pass: where every second pass stores its texts again.
void IoSetPoolMark();
void IoResetPoolToMark();

// Pages are taken through this (the store's AllocPage); tests replace it.
extern u8* (*IoPageAllocator)();
// Buffers that keep the pages over the store's reset; tests replace it.
extern void* (*IoSaveBufferAllocator)(u32 bytes);

// Around the store's reload: the pages are copied out before its reset and
// into new pages afterwards. A failure discards the database (error 11).
void IoSaveDatabase();
void IoRestoreDatabase();
// Lets the store call the two above on every reload.
void IoInstallReloadHooks();
