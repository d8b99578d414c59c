// Reading a host file byte by byte through a small buffer, as the command
// file and the key playback file are read.
#pragma once
#include "core/runtime/core_types.h"

struct FileReadBuffer {
  u8 bytes[512];
  u32 length;
  u32 position;
};

// The next byte of the file handle, read ahead into buffer; -1 at the end
// of the file or on an error.
int ReadBufferedByte(int handle, FileReadBuffer* buffer);
// Forgets the bytes read ahead (another file, or none).
void ClearReadBuffer(FileReadBuffer* buffer);
