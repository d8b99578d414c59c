// The host files of the target's system calls: only files the target opened
// itself, found under the work directory.
#pragma once
#include "core/runtime/core_types.h"

constexpr int SystemCallFileSlots = 16;
constexpr u32 SystemCallBufferSize = 4096;
// The longest transfer of one read or write call (the 24-bit address space).
constexpr u32 SystemCallTransferLimit = 0x1000000;
// The environment variable that lets the target name files outside the
// work directory ("1").
constexpr char SystemCallAnyPathVariable[] = "KESTRAM_SYSC_ANY_PATH";

// Host handles of the files the target opened, -1 free; and their count.
extern i32 SystemCallFileTable[SystemCallFileSlots];
extern i32 SystemCallOpenFiles;
extern u8 SystemCallBuffer[SystemCallBufferSize];

// Function codes 3 to 8 on the parameter words; the value for R2 (-1 on
// failure).
i32 SystemCallCreate(u32 nameAddress, u32 mode);
i32 SystemCallOpen(u32 nameAddress, u32 flags, u32 mode);
i32 SystemCallClose(u32 handle);
i32 SystemCallRead(u32 handle, u32 buffer, u32 count);
i32 SystemCallWrite(u32 handle, u32 buffer, u32 count);
i32 SystemCallSeek(u32 handle, u32 offset, u32 method);
// Closes every file the target opened.
void CloseSystemCallFiles();
// Reads the NUL-terminated text at address into buffer (size bytes with the
// terminator), stopping at memory the target cannot reach; false when no
// terminator came within the buffer or the memory.
bool ReadTargetText(u32 address, char* buffer, u32 size);
// The host path for a name the target gave, found case-insensitively; false
// when the name is empty, too long, or leaves the work directory (absolute,
// "..") without the variable's permission.
bool ResolveSystemCallPath(const char* name, char* out, u32 size);
