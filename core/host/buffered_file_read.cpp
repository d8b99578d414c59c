// Reading a host file byte by byte through a small buffer, as the command file and the key playback file are read.
#include "core/host/buffered_file_read.h"

#include <unistd.h>

int ReadBufferedByte(int handle, FileReadBuffer* buffer) {
  if (buffer->position >= buffer->length) {
    ssize_t n = read(handle, buffer->bytes, sizeof buffer->bytes);
    if (n <= 0) return -1;
    buffer->length = static_cast<u32>(n);
    buffer->position = 0;
  }
  return buffer->bytes[buffer->position++];
}

void ClearReadBuffer(FileReadBuffer* buffer) { buffer->length = buffer->position = 0; }
