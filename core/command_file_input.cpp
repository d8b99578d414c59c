/*
 * Hands out the command file's bytes one at a time from a 512-byte buffer, with line ends turned
 * into CR. End of data, a read error or 0x1A closes the file, and calls then return -1 until
 * another is opened.
 */
#include "core/command_file_input.h"

#include <fcntl.h>
#include <unistd.h>

#include "core/file_name_case.h"

namespace {
int CommandFileHandle = -1;
u8 Buffer[512];
u32 BufferLength = 0;
u32 BufferPosition = 0;
// Outlives a buffer refill, so a CR LF pair split between two reads still gives one CR.
u8 PreviousChar = 0;

int ReadRawByte() {
  if (BufferPosition >= BufferLength) {
    ssize_t n = read(CommandFileHandle, Buffer, sizeof Buffer);
    if (n <= 0) return -1;
    BufferLength = static_cast<u32>(n);
    BufferPosition = 0;
  }
  return Buffer[BufferPosition++];
}
}  // namespace

bool OpenCommandFile(const char* name) {
  // Comes before the name is resolved, so a failed open also ends the file being read.
  CloseCommandFile();
  char path[1024];
  if (!ResolvePathNoCase(name, path, sizeof path)) return false;
  int fd = open(path, O_RDONLY);
  if (fd < 0) return false;
  CommandFileHandle = fd;
  BufferLength = BufferPosition = 0;
  PreviousChar = 0;
  return true;
}

void CloseCommandFile() {
  if (CommandFileHandle >= 0) close(CommandFileHandle);
  CommandFileHandle = -1;
  BufferLength = BufferPosition = 0;
}

bool CommandFileIsOpen() { return CommandFileHandle >= 0; }

int NextCommandFileChar() {
  while (CommandFileHandle >= 0) {
    int c = ReadRawByte();
    if (c < 0 || c == 0x1A) {
      CloseCommandFile();
      return -1;
    }
    u8 previous = PreviousChar;
    PreviousChar = static_cast<u8>(c);
    if (c == '\n') {
      if (previous == '\r') continue;  // CR LF is one CR
      return '\r';
    }
    return c;
  }
  return -1;
}
