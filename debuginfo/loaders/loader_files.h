// The loaders' shared file machinery: four handles on the object file with
// progress counting, the 64 KB symbol read window and the string window.
#pragma once
#include "core/runtime/core_types.h"

enum LoaderHandle : int {
  LoaderHeaders = 0,     // headers, section and symbol tables
  LoaderStrings = 1,     // string tables (counted for progress)
  LoaderContents = 2,    // section contents (counted for progress)
  LoaderFirstBytes = 3,  // the first bytes
};

// The object file's size (0 when none is open).
extern u32 LoaderFileSize;

// Opens the four handles; 0, or -7 when the file cannot be opened.
int OpenLoaderFiles(const char* path);
void CloseLoaderFiles();
// Reads count bytes at the handle's position; the bytes actually read (a
// cancelled load reads nothing).
u32 LoaderRead(int handle, void* buffer, u32 count);
// Sets the handle's position to offset + extra.
void LoaderSeek(int handle, u32 offset, u32 extra);
// Reads count bytes at offset; true only when all of them were read.
bool LoaderReadAt(int handle, u32 offset, void* buffer, u32 count);
// 1 once the user cancelled the load.
bool LoaderCancelled();
// Lets the user cancel during a long stretch of work that reads nothing
// from the file (the progress display hears Esc); true once cancelled.
bool LoaderPollCancelled();
// true when [offset, offset + size) lies inside the file.
bool InLoaderFile(u32 offset, u32 size);

// The symbol read window over handle 0.
constexpr u32 SymbolReadBufferSize = 65536;
extern u8* SymbolReadBuffer;
extern u32 SymbolWindowOffset;  // file offset of the window's first byte
extern u32 SymbolWindowFill;    // bytes of the window read from the file
extern u32 SymbolReadPointer;   // read position inside the window
u32 AllocSymbolReadBuffer();
void SeekSymbolWindow(u32 offset);
void AdvanceSymbolWindow();
// Frees the window at the program's exit.
void FreeSymbolReadBuffer();

// The string window over the current string table (through handle 1).
// Selects the table at [offset, offset + size) of the file.
void SetLoaderStringTable(u32 offset, u32 size);
// The NUL-terminated string at offset in the current table; null when the
// offset lies outside the table or the string has no NUL inside it.
const char* ReadLoaderString(u32 offset);
