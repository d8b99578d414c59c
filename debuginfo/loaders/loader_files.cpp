// The loaders' four handles on the object file with progress counting, the
// 64 KB symbol read window and the string window over a string table.
#include "debuginfo/loaders/loader_files.h"

#include <cstring>
#include <vector>

#include "core/host/global_memory.h"
#include "core/host/host_files.h"
#include "core/console/progress_display.h"
#include "core/runtime/progress_state.h"

u32 LoaderFileSize = 0;
u8* SymbolReadBuffer = nullptr;
u32 SymbolWindowOffset = 0;
u32 SymbolWindowFill = 0;
u32 SymbolReadPointer = 0;

namespace {
i32 Handles[4] = {-1, -1, -1, -1};

// The string window: table bounds and the bytes of the table it holds.
constexpr u32 kStringWindowSize = 4096;
constexpr u32 kStringWhole = 513;
char StringWindow[kStringWindowSize + 1];
u32 StringTableOffset = 0;
u32 StringTableSize = 0;
u32 StringWindowStart = 0;  // table offset of the window's first byte
u32 StringWindowFill = 0;
bool StringWindowValid = false;
// A string longer than what the window holds ahead of it.
std::vector<char> LongString;

void CountProgress(int handle, u32 n) {
  if (handle != LoaderStrings && handle != LoaderContents) return;
  ProgressDone += n;
  const int percent = LoadProgressPercent();
  if (percent >= 0) ShowProgress(percent);
}

// Reads into the window from file offset at, behind keep bytes already
// there; the rest of the window is cleared.
void FillSymbolWindow(u32 keep, u32 at) {
  u32 n = 0;
  if (at < LoaderFileSize) {
    LoaderSeek(LoaderHeaders, at, 0);
    n = LoaderRead(LoaderHeaders, SymbolReadBuffer + keep, SymbolReadBufferSize - keep);
  }
  SymbolWindowFill = keep + n;
  std::memset(SymbolReadBuffer + SymbolWindowFill, 0, SymbolReadBufferSize - SymbolWindowFill);
}
}  // namespace

int OpenLoaderFiles(const char* path) {
  CloseLoaderFiles();
  // Opening a FIFO would wait for a writer: only regular files are read.
  if (!IsRegularFile(path)) return -7;
  for (i32& h : Handles) {
    h = OpenExistingFile(path, FileRead);
    if (h < 0) {
      CloseLoaderFiles();
      return -7;
    }
  }
  const i32 size = SeekFile(Handles[0], 0, SeekEnd);
  SeekFile(Handles[0], 0, SeekBegin);
  LoaderFileSize = size > 0 ? static_cast<u32>(size) : 0;
  StringWindowValid = false;
  return 0;
}

void CloseLoaderFiles() {
  for (i32& h : Handles) {
    if (h >= 0) CloseFile(h);
    h = -1;
  }
  LoaderFileSize = 0;
  StringWindowValid = false;
}

bool LoaderCancelled() { return ProgressCancelled != 0; }

bool LoaderPollCancelled() { return PollProgressCancel() != 0 || LoaderCancelled(); }

u32 LoaderRead(int handle, void* buffer, u32 count) {
  if (handle < 0 || handle > 3 || Handles[handle] < 0 || LoaderCancelled()) return 0;
  const i32 n = ReadFileBytes(Handles[handle], buffer, count);
  if (n <= 0) return 0;
  CountProgress(handle, static_cast<u32>(n));
  return static_cast<u32>(n);
}

void LoaderSeek(int handle, u32 offset, u32 extra) {
  if (handle < 0 || handle > 3 || Handles[handle] < 0) return;
  u64 at = static_cast<u64>(offset) + extra;
  if (at > LoaderFileSize) at = LoaderFileSize;  // reads there find nothing
  SeekFile(Handles[handle], static_cast<i32>(at), SeekBegin);
}

bool InLoaderFile(u32 offset, u32 size) {
  return offset <= LoaderFileSize && size <= LoaderFileSize - offset;
}

bool LoaderReadAt(int handle, u32 offset, void* buffer, u32 count) {
  if (!InLoaderFile(offset, count)) return false;
  LoaderSeek(handle, offset, 0);
  return LoaderRead(handle, buffer, count) == count;
}

u32 AllocSymbolReadBuffer() {
  if (SymbolReadBuffer == nullptr) SymbolReadBuffer = static_cast<u8*>(AllocGlobalMemory(SymbolReadBufferSize));
  return SymbolReadBuffer ? SymbolReadBufferSize : 0;
}

void FreeSymbolReadBuffer() {
  FreeGlobalMemory(SymbolReadBuffer);
  SymbolReadBuffer = nullptr;
}

void SeekSymbolWindow(u32 offset) {
  if (SymbolReadBuffer == nullptr) return;
  SymbolWindowOffset = offset;
  SymbolReadPointer = 0;
  FillSymbolWindow(0, offset);
}

void AdvanceSymbolWindow() {
  if (SymbolReadBuffer == nullptr) return;
  if (SymbolReadPointer >= SymbolReadBufferSize) {
    SeekSymbolWindow(SymbolWindowOffset + SymbolReadPointer);
    return;
  }
  if (SymbolReadBufferSize - SymbolReadPointer >= 4096) return;
  // Slide: the last 4096 bytes move to the front, the rest is read anew.
  constexpr u32 kMove = SymbolReadBufferSize - 4096;
  std::memmove(SymbolReadBuffer, SymbolReadBuffer + kMove, 4096);
  const u32 kept = SymbolWindowFill > kMove ? SymbolWindowFill - kMove : 0;
  SymbolWindowOffset += kMove;
  SymbolReadPointer -= kMove;
  if (kept < 4096) {
    // The file ended inside the kept part: nothing more to read.
    SymbolWindowFill = kept;
    std::memset(SymbolReadBuffer + kept, 0, SymbolReadBufferSize - kept);
    return;
  }
  FillSymbolWindow(4096, SymbolWindowOffset + 4096);
}

void SetLoaderStringTable(u32 offset, u32 size) {
  StringTableOffset = offset;
  StringTableSize = InLoaderFile(offset, size) ? size : 0;
  StringWindowValid = false;
}

const char* ReadLoaderString(u32 offset) {
  if (offset >= StringTableSize) return nullptr;
  const u32 tableLeft = StringTableSize - offset;
  const bool inside = StringWindowValid && offset >= StringWindowStart && offset < StringWindowStart + StringWindowFill;
  const u32 ahead = inside ? StringWindowStart + StringWindowFill - offset : 0;
  if (!inside || (ahead < kStringWhole && ahead < tableLeft)) {
    const u32 want = tableLeft < kStringWindowSize ? tableLeft : kStringWindowSize;
    StringWindowValid = false;
    if (!LoaderReadAt(LoaderStrings, StringTableOffset + offset, StringWindow, want)) return nullptr;
    StringWindowStart = offset;
    StringWindowFill = want;
    StringWindowValid = true;
  }
  const u32 at = offset - StringWindowStart;
  const char* text = StringWindow + at;
  if (std::memchr(text, 0, StringWindowFill - at) != nullptr) return text;
  // The string runs past the window: it is followed to its NUL, which must
  // lie inside the table.
  StringWindowValid = false;
  LongString.clear();
  for (u32 done = 0; done < tableLeft;) {
    const u32 n = tableLeft - done < kStringWindowSize ? tableLeft - done : kStringWindowSize;
    LongString.resize(done + n);
    if (!LoaderReadAt(LoaderStrings, StringTableOffset + offset + done, LongString.data() + done, n)) return nullptr;
    if (std::memchr(LongString.data() + done, 0, n) != nullptr) return LongString.data();
    done += n;
  }
  return nullptr;
}
