// The state file "KSTDRUVO.DAT".
#include "core/keys/state_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "core/console/text_screen.h"
#include "debuginfo/evaluator/define_slots.h"
#include "core/host/file_name_case.h"
#include "core/host/host_files.h"
#include "core/host/replacement_file.h"
#include "core/keys/input_history.h"
#include "core/runtime/string_helpers.h"
#include "core/keys/user_strings.h"

const char* const StateFileName = "KSTDRUVO.DAT";
const char* const MemoFileName = "Memo.KS";

namespace {
// earlier versions wrote the new file under this one fixed name
const char* const OldTemporaryName = "KSTDRUVO.DAT.tmp";
constexpr u32 RingOffset = StateFileHeaderSize;
constexpr u32 TextsOffset = RingOffset + InputHistorySize;
constexpr u32 StateFileMaxSize = TextsOffset + StateFileTextsSize;
constexpr int SavedTextCount = UserStringCount + DefineSlotCount;
bool MemoUnavailable = false;
// A state file that was there but could not be taken: it is renamed out of
// the way at exit instead of being overwritten, so that a single bad byte
// never costs the user's strings and defines.
bool DamagedFileFound = false;
bool UnreadableFileFound = false;
bool DirectoryFound = false;
char DamagedKeepName[32] = "";

// The first of "KSTDRUVO.BAD", "KSTDRUVO.B01" ... "KSTDRUVO.B99" that no
// file takes (letter case ignored); false when all are taken.
bool FindFreeKeepName(char* out, u32 size) {
  for (int n = 0; n < 100; ++n) {
    char name[32];
    if (n == 0)
      std::snprintf(name, sizeof name, "KSTDRUVO.BAD");
    else
      std::snprintf(name, sizeof name, "KSTDRUVO.B%02d", n);
    char path[1024];
    if (ResolvePathNoCase(name, path, sizeof path)) continue;
    StrCopyBounded(out, size, name);
    return true;
  }
  return false;
}

u16 GetU16(const u8* p) { return static_cast<u16>(p[0] | (p[1] << 8)); }
void PutU16(u8* p, u16 v) {
  p[0] = static_cast<u8>(v);
  p[1] = static_cast<u8>(v >> 8);
}

void EnsureMemoFile() {
  char path[1024];
  MemoUnavailable = false;
  int fd = -1;
  if (ResolvePathNoCase(MemoFileName, path, sizeof path))
    fd = OpenExistingFile(path, FileRead);
  else
    fd = open(MemoFileName, O_RDWR | O_CREAT, 0644);
  if (fd < 0)
    MemoUnavailable = true;
  else
    close(fd);
}

// Reads up to size bytes; the count read.
u32 ReadAll(int fd, u8* buffer, u32 size) {
  u32 total = 0;
  while (total < size) {
    ssize_t n = read(fd, buffer + total, size - total);
    if (n <= 0) break;
    total += static_cast<u32>(n);
  }
  return total;
}

// Parses and checks the whole file; commits it only when all of it is sound.
bool ApplyStateFile(const u8* data, u32 size) {
  if (size < TextsOffset) return false;
  static InputHistoryRingRecord ring;
  ring.write = GetU16(data);
  ring.oldest = GetU16(data + 2);
  ring.nonEmpty = GetU16(data + 4);
  for (u32 i = 0; i < InputHistorySize; ++i) ring.ring[i] = data[RingOffset + i];
  if (!CheckInputHistoryRing(ring)) return false;
  if (!ring.nonEmpty) ring.write = ring.oldest = 0;
  ring.browse = ring.write;

  // The texts: ten user strings must all be there; defines follow while
  // bytes remain. A text must end inside the bytes read.
  const char* texts[SavedTextCount] = {};
  u32 pos = TextsOffset;
  for (int k = 0; k < SavedTextCount; ++k) {
    if (pos >= size) {
      if (k < UserStringCount) return false;
      break;
    }
    u32 end = pos;
    bool leadByteOpen = false;  // a Shift-JIS lead byte waits for its trail byte
    while (end < size && data[end]) {
      leadByteOpen = !leadByteOpen && IsLeadByte(data[end]);
      ++end;
    }
    if (end >= size || leadByteOpen) return false;
    // A text longer than its slot is damage too: taking it would cut it.
    u32 slot = k < UserStringCount ? UserStringSize : DefineTextSize;
    if (end - pos >= slot) return false;
    texts[k] = reinterpret_cast<const char*>(data + pos);
    pos = end + 1;
  }
  // Bytes behind the last text are damage: a rewrite would drop them.
  if (pos < size) return false;

  InputHistoryRing = ring;
  StartHistoryRecall();
  for (int k = 0; k < UserStringCount; ++k) SetUserString(k, texts[k]);
  for (int k = 0; k < DefineSlotCount; ++k) SetDefineSlot(k, texts[UserStringCount + k]);
  return true;
}
// Renames the damaged file beside the new one; false when it stays where it
// is (the new file must not replace it then).
bool KeepDamagedFile(const char* path) {
  char probe[1024];
  if (!ResolvePathNoCase(path, probe, sizeof probe)) return true;  // gone meanwhile
  char name[32];
  if (DamagedKeepName[0]) {
    char taken[1024];
    if (ResolvePathNoCase(DamagedKeepName, taken, sizeof taken) && !FindFreeKeepName(DamagedKeepName, sizeof DamagedKeepName))
      return false;
  } else if (!FindFreeKeepName(DamagedKeepName, sizeof DamagedKeepName)) {
    return false;
  }
  StrCopyBounded(name, sizeof name, DamagedKeepName);
  // beside the state file, in its directory
  char target[1100];
  const char* slash = std::strrchr(path, '/');
  if (slash)
    std::snprintf(target, sizeof target, "%.*s/%s", static_cast<int>(slash - path), path, name);
  else
    std::snprintf(target, sizeof target, "%s", name);
  if (rename(probe, target) != 0) return false;
  DamagedFileFound = false;
  return true;
}
}  // namespace

namespace {
// The file at path holds exactly these bytes.
bool FileHolds(const char* path, const u8* bytes, u32 size) {
  static u8 existing[StateFileMaxSize + 1];  // one more: a longer file differs
  const int fd = OpenExistingFile(path, FileRead);
  if (fd < 0) return false;
  const u32 got = ReadAll(fd, existing, sizeof existing);
  close(fd);
  return got == size && std::memcmp(existing, bytes, size) == 0;
}
}  // namespace

bool IsMemoFileUnavailable() { return MemoUnavailable; }

bool StateFileWasDamaged() { return DamagedFileFound; }
bool StateFileWasUnreadable() { return UnreadableFileFound; }
bool StateFileIsDirectory() { return DirectoryFound; }
const char* DamagedStateFileKeepName() { return DamagedKeepName; }

void LoadStateFile() {
  DamagedFileFound = UnreadableFileFound = DirectoryFound = false;
  DamagedKeepName[0] = 0;
  EnsureMemoFile();
  char path[1024];
  if (!ResolvePathNoCase(StateFileName, path, sizeof path)) return;
  // a directory holds no texts to keep and is not moved out of the way
  struct stat st;
  if (stat(path, &st) == 0 && S_ISDIR(st.st_mode)) {
    DirectoryFound = true;
    return;
  }
  const int fd = OpenExistingFile(path, FileRead);
  if (fd < 0 && LastFileOpenFailure == FileMissing) return;  // gone meanwhile
  if (fd < 0) {
    // What cannot be read may still hold the user's texts: never write over it.
    UnreadableFileFound = true;
  } else {
    static u8 data[StateFileMaxSize + 1];  // one more: a longer file is damaged
    u32 size = ReadAll(fd, data, sizeof data);
    close(fd);
    if (size == 0 || ApplyStateFile(data, size)) return;  // an empty file holds nothing to keep
  }
  DamagedFileFound = true;
  if (!FindFreeKeepName(DamagedKeepName, sizeof DamagedKeepName)) DamagedKeepName[0] = 0;
}

StateSaveResult SaveStateFile() {
  static u8 data[StateFileMaxSize];
  PutU16(data, InputHistoryRing.write);
  PutU16(data + 2, InputHistoryRing.oldest);
  PutU16(data + 4, InputHistoryRing.nonEmpty);
  for (u32 i = 0; i < InputHistorySize; ++i) data[RingOffset + i] = InputHistoryRing.ring[i];
  u32 pos = TextsOffset;
  u32 remaining = StateFileTextsSize;
  for (int k = 0; k < SavedTextCount; ++k) {
    const char* text = k < UserStringCount ? UserStrings[k] : DefineSlots[k - UserStringCount];
    u32 length = StrLength(text);
    u32 reserve = static_cast<u32>(SavedTextCount - 1 - k);  // a NUL for each later text
    if (length + 1 + reserve > remaining) length = 0;
    for (u32 i = 0; i < length; ++i) data[pos++] = static_cast<u8>(text[i]);
    data[pos++] = 0;
    remaining -= length + 1;
  }

  char path[1024];
  if (!ResolvePathNoCase(StateFileName, path, sizeof path)) StrCopyBounded(path, sizeof path, StateFileName);
  else if (!DamagedFileFound && FileHolds(path, data, pos)) return StateSaved;  // unchanged: nothing to write
  // A state file that could not be read (its permissions, a FIFO or a
  // device) goes aside first: the new file is made in its place, never
  // written into it nor given its mode (a directory stays and the file
  // cannot be created).
  struct stat st;
  if (UnreadableFileFound && stat(path, &st) == 0 && !S_ISDIR(st.st_mode) && !KeepDamagedFile(path))
    return StateDamagedKept;
  static ReplacementFile file;
  if (!CreateReplacementFile(&file, path)) return StateNotCreated;
  bool written = WriteFileBytes(file.handle, data, pos) == static_cast<i32>(pos);
  if (written && DamagedFileFound && !KeepDamagedFile(path)) {
    DiscardReplacementFile(&file);
    return StateDamagedKept;
  }
  if (!written) {
    DiscardReplacementFile(&file);
    return StateNotWritten;
  }
  return CommitReplacementFile(&file) ? StateSaved : StateNotWritten;
}

void RemoveOldStateTemporary() {
  char path[1024];
  if (ResolvePathNoCase(OldTemporaryName, path, sizeof path) && IsRegularFile(path)) unlink(path);
}
