// The host file functions of the target's system calls. The target reaches
// only the files it opened itself: every handle it passes must stand in the
// slot table, so the debugger's own files stay out of its reach.
#include "core/syscall/system_call_files.h"

#include <fcntl.h>
#include <unistd.h>

#include "core/target/emulator_interface.h"

i32 SystemCallFileTable[SystemCallFileSlots] = {-1, -1, -1, -1, -1, -1, -1, -1,
                                                -1, -1, -1, -1, -1, -1, -1, -1};
i32 SystemCallOpenFiles = 0;
u8 SystemCallBuffer[SystemCallBufferSize];

namespace {
constexpr u32 kCreateShareWrite = 0x80;
constexpr u32 kOpenAccessMask = 3;
constexpr u32 kOpenAppend = 0x08;
constexpr u32 kOpenCreate = 0x100;
constexpr u32 kOpenTruncate = 0x200;
constexpr u32 kOpenExclusive = 0x400;

// The slot that holds the handle; -1 when the target did not open it.
int SlotOf(u32 handle) {
  for (int i = 0; i < SystemCallFileSlots; ++i)
    if (SystemCallFileTable[i] >= 0 && static_cast<u32>(SystemCallFileTable[i]) == handle) return i;
  return -1;
}

int FreeSlot() {
  for (int i = 0; i < SystemCallFileSlots; ++i)
    if (SystemCallFileTable[i] < 0) return i;
  return -1;
}

// Opens the target's file with the host flags into a free slot.
i32 OpenIntoSlot(u32 nameAddress, int hostFlags, bool toEnd) {
  const int slot = FreeSlot();
  if (slot < 0 || SystemCallOpenFiles >= SystemCallFileSlots) return -1;
  char name[SystemCallBufferSize];
  char path[SystemCallBufferSize];
  if (!ReadTargetText(nameAddress, name, sizeof name)) return -1;
  if (!ResolveSystemCallPath(name, path, sizeof path)) return -1;
  const int fd = open(path, hostFlags | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  if (toEnd && lseek(fd, 0, SEEK_END) < 0) {
    close(fd);
    return -1;
  }
  SystemCallFileTable[slot] = fd;
  ++SystemCallOpenFiles;
  return fd;
}

void FreeSlotAt(int slot) {
  SystemCallFileTable[slot] = -1;
  if (SystemCallOpenFiles > 0) --SystemCallOpenFiles;
}
}  // namespace

bool ReadTargetText(u32 address, char* buffer, u32 size) {
  if (size == 0) return false;
  constexpr u32 kPiece = 256;
  u32 done = 0;
  while (done + 1 < size) {
    u32 want = size - 1 - done;
    if (want > kPiece) want = kPiece;
    const u32 got = EmuReadBlockUntilFault(buffer + done, address + done, want);
    for (u32 i = 0; i < got; ++i)
      if (buffer[done + i] == 0) return true;
    done += got;
    if (got < want) break;  // the memory ends before the text does
  }
  buffer[done < size ? done : size - 1] = 0;
  return false;
}

i32 SystemCallCreate(u32 nameAddress, u32 mode) {
  (void)kCreateShareWrite;  // host files have no share modes: others may always read and write
  (void)mode;
  return OpenIntoSlot(nameAddress, O_WRONLY | O_CREAT | O_TRUNC, false);
}

i32 SystemCallOpen(u32 nameAddress, u32 flags, u32 mode) {
  (void)mode;  // share modes, as for create
  const bool write = (flags & kOpenAccessMask) != 0;
  int hostFlags = write ? O_RDWR : O_RDONLY;
  if (flags & kOpenCreate) {
    hostFlags |= O_CREAT;
    if (flags & kOpenExclusive) hostFlags |= O_EXCL;
  }
  if ((flags & kOpenTruncate) && write) hostFlags |= O_TRUNC;
  return OpenIntoSlot(nameAddress, hostFlags, write && (flags & kOpenAppend));
}

i32 SystemCallClose(u32 handle) {
  if (handle == 0xFFFFFFFFu) {
    CloseSystemCallFiles();
    return 0;
  }
  const int slot = SlotOf(handle);
  if (slot < 0) return -1;  // not the target's: nothing changes
  const int result = close(SystemCallFileTable[slot]);
  FreeSlotAt(slot);
  return result == 0 ? 1 : 0;
}

i32 SystemCallRead(u32 handle, u32 buffer, u32 count) {
  const int slot = SlotOf(handle);
  if (slot < 0 || count > SystemCallTransferLimit) return -1;
  const int fd = SystemCallFileTable[slot];
  u32 total = 0;
  while (total < count) {
    u32 piece = count - total;
    if (piece > SystemCallBufferSize) piece = SystemCallBufferSize;
    const ssize_t got = read(fd, SystemCallBuffer, piece);
    if (got < 0) return total ? static_cast<i32>(total) : -1;
    if (got == 0) break;
    const u32 stored = EmuWriteBlockUntilFault(SystemCallBuffer, buffer + total, static_cast<u32>(got));
    total += stored;
    if (stored < static_cast<u32>(got)) {
      // The buffer ran into memory the target cannot reach: what was not
      // stored stays unread.
      lseek(fd, static_cast<off_t>(stored) - static_cast<off_t>(got), SEEK_CUR);
      return total ? static_cast<i32>(total) : -1;
    }
    if (static_cast<u32>(got) < piece) break;
  }
  return static_cast<i32>(total);
}

i32 SystemCallWrite(u32 handle, u32 buffer, u32 count) {
  const int slot = SlotOf(handle);
  if (slot < 0 || count > SystemCallTransferLimit) return -1;
  const int fd = SystemCallFileTable[slot];
  u32 total = 0;
  while (total < count) {
    u32 piece = count - total;
    if (piece > SystemCallBufferSize) piece = SystemCallBufferSize;
    const u32 got = EmuReadBlockUntilFault(SystemCallBuffer, buffer + total, piece);
    u32 written = 0;
    while (written < got) {
      const ssize_t n = write(fd, SystemCallBuffer + written, got - written);
      if (n <= 0) return total + written ? static_cast<i32>(total + written) : -1;
      written += static_cast<u32>(n);
    }
    total += written;
    if (got < piece) return total ? static_cast<i32>(total) : -1;
  }
  return static_cast<i32>(total);
}

i32 SystemCallSeek(u32 handle, u32 offset, u32 method) {
  static const int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  const int slot = SlotOf(handle);
  if (slot < 0 || method > 2) return -1;
  const off_t position = lseek(SystemCallFileTable[slot], static_cast<off_t>(static_cast<i32>(offset)), kWhence[method]);
  if (position < 0 || position > 0x7FFFFFFF) return -1;
  return static_cast<i32>(position);
}

void CloseSystemCallFiles() {
  for (int i = 0; i < SystemCallFileSlots; ++i) {
    if (SystemCallFileTable[i] < 0) continue;
    close(SystemCallFileTable[i]);
    SystemCallFileTable[i] = -1;
  }
  SystemCallOpenFiles = 0;
}
