// Files written whole or not at all, through a temporary file and a rename.
#include "core/host/replacement_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/host/host_files.h"
#include "core/runtime/string_helpers.h"

namespace {
// "<name>.<process id>-<serial>.kestram-tmp"
constexpr char kTemporarySuffix[] = ".kestram-tmp";
constexpr int kNameTries = 100;
u32 NextSerial = 0;

void Forget(ReplacementFile* file) {
  file->handle = -1;
  file->inPlace = false;
  file->temporary[0] = 0;
}

// Copies the whole file at path behind the new file's start.
bool CopyContents(const char* path, int to) {
  const int from = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (from < 0) return errno == ENOENT;  // nothing to keep
  static u8 buffer[65536];
  bool ok = true;
  for (;;) {
    const i32 got = ReadFileBytes(from, buffer, sizeof buffer);
    if (got < 0) ok = false;
    if (got <= 0) break;
    if (WriteFileBytes(to, buffer, static_cast<u32>(got)) != got) {
      ok = false;
      break;
    }
  }
  close(from);
  return ok;
}

// A device or FIFO written as it is, never waited on.
bool OpenInPlace(ReplacementFile* file) {
  const int fd = OpenDeviceForWriting(file->path);
  if (fd < 0) return false;
  file->handle = fd;
  file->inPlace = true;
  return true;
}

// The process id in a temporary name, or 0 when the name is none; *stem
// is the length of the name it stands beside (cut to fit, see below).
long TemporaryNameProcess(const char* name, size_t* stem = nullptr) {
  const size_t length = std::strlen(name), suffix = sizeof kTemporarySuffix - 1;
  if (length <= suffix || std::strcmp(name + length - suffix, kTemporarySuffix) != 0) return 0;
  // backwards: the serial's digits, '-', the process id's digits, '.', a name
  size_t at = length - suffix;
  const size_t serialEnd = at;
  while (at > 0 && name[at - 1] >= '0' && name[at - 1] <= '9') --at;
  if (at == serialEnd || at == 0 || name[at - 1] != '-') return 0;
  const size_t processEnd = --at;
  while (at > 0 && name[at - 1] >= '0' && name[at - 1] <= '9') --at;
  if (at == processEnd || processEnd - at > 9 || at < 2 || name[at - 1] != '.') return 0;
  if (stem) *stem = at - 1;
  return std::strtol(name + at, nullptr, 10);
}

// Removes the temporary files in the directory that sessions which no
// longer run left behind: all of them, or (with a stem) those beside the
// one file whose temporary names begin with it.
void RemoveLeftovers(const char* directory, const char* stem, size_t stemLength) {
  DIR* dir = opendir(directory && *directory ? directory : ".");
  if (!dir) return;
  const int dirFd = dirfd(dir);
  while (const dirent* entry = readdir(dir)) {
    size_t length = 0;
    const long process = TemporaryNameProcess(entry->d_name, &length);
    if (process <= 0 || process > INT_MAX || process == getpid()) continue;
    if (stem && (length != stemLength || std::memcmp(entry->d_name, stem, stemLength) != 0)) continue;
    // a session that still runs is writing it
    if (kill(static_cast<pid_t>(process), 0) == 0 || errno != ESRCH) continue;
    struct stat st;
    if (fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    unlinkat(dirFd, entry->d_name, 0);
  }
  closedir(dir);
}

// The temporary names beside a file begin with its name, cut where a
// temporary name with the longest tail (any writer's process id and
// serial) would pass the directory's name limit, at the start of a
// character (the host's names are UTF-8): every session cuts one name
// alike, so that its leftovers are found beside it. The stem's length, 0
// when not even one character fits.
size_t TemporaryStemLength(const char* directory, const char* name) {
  constexpr size_t kLongestTail = sizeof ".999999999-4294967295" - 1 + sizeof kTemporarySuffix - 1;
  const long limit = pathconf(directory, _PC_NAME_MAX);
  const size_t room = static_cast<size_t>(limit > 0 ? limit : NAME_MAX);
  size_t length = std::strlen(name);
  if (length + kLongestTail <= room) return length;
  length = room > kLongestTail ? room - kLongestTail : 0;
  while (length > 0 && (static_cast<u8>(name[length]) & 0xC0) == 0x80) --length;
  return length;
}
}  // namespace

bool CreateReplacementAtPath(ReplacementFile* file, const char* hostPath, bool keepContents) {
  Forget(file);
  if (!hostPath || !*hostPath || StrLength(hostPath) + 1 > sizeof file->path) return false;
  StrCopyBounded(file->path, sizeof file->path, hostPath);
  struct stat st;
  const bool exists = stat(file->path, &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return false;
  if (exists && !S_ISREG(st.st_mode)) return OpenInPlace(file);
  // a write-protected file is not replaced behind its protection
  if (exists && access(file->path, W_OK) != 0) return false;
  // through a link: the file it names is replaced, the link stays
  struct stat link;
  if (exists && lstat(file->path, &link) == 0 && S_ISLNK(link.st_mode)) {
    char target[PATH_MAX];
    if (realpath(hostPath, target) && StrLength(target) + 1 <= sizeof file->path)
      StrCopyBounded(file->path, sizeof file->path, target);
  }
  // the directory and the name of the file replaced
  char directory[ReplacementPathSize] = ".";
  const char* name = file->path;
  if (const char* slash = std::strrchr(file->path, '/')) {
    const size_t length = static_cast<size_t>(slash - file->path);
    std::memcpy(directory, file->path, length ? length : 1);  // "/name": the root
    directory[length ? length : 1] = 0;
    name = slash + 1;
  }
  // "<name>.<process id>-<serial>.kestram-tmp", the name cut to fit
  const size_t stem = TemporaryStemLength(directory, name);
  if (stem == 0) return false;
  const size_t stemEnd = static_cast<size_t>(name - file->path) + stem;
  // what ended sessions left beside this file goes first
  RemoveLeftovers(directory, name, stem);
  int fd = -1;
  for (int tries = 0; fd < 0 && tries < kNameTries; ++tries) {
    const int n = std::snprintf(file->temporary, sizeof file->temporary, "%.*s.%ld-%u%s", static_cast<int>(stemEnd),
                                file->path, static_cast<long>(getpid()), NextSerial++, kTemporarySuffix);
    if (n < 0 || static_cast<u32>(n) >= sizeof file->temporary) break;
    fd = open(file->temporary, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    file->temporary[0] = 0;
    return false;
  }
  file->handle = fd;
  // the new file keeps the old one's permissions
  bool ok = !exists || fchmod(fd, st.st_mode & 07777) == 0;
  if (ok && exists && keepContents) ok = CopyContents(file->path, fd);
  if (!ok) {
    DiscardReplacementFile(file);
    return false;
  }
  return true;
}

bool CreateReplacementFile(ReplacementFile* file, const char* name, bool keepContents) {
  Forget(file);
  char path[ReplacementPathSize];
  if (!name || !*name || !ResolveNameForCreate(name, path, sizeof path)) return false;
  return CreateReplacementAtPath(file, path, keepContents);
}

bool CommitReplacementFile(ReplacementFile* file) {
  if (file->handle < 0) return false;
  if (file->inPlace) {
    const bool closed = close(file->handle) == 0;
    Forget(file);
    return closed;
  }
  bool ok = fsync(file->handle) == 0;
  if (close(file->handle) != 0) ok = false;
  file->handle = -1;
  if (ok && rename(file->temporary, file->path) != 0) ok = false;
  if (!ok) unlink(file->temporary);
  Forget(file);
  return ok;
}

void DiscardReplacementFile(ReplacementFile* file) {
  if (file->handle >= 0) close(file->handle);
  if (!file->inPlace && file->temporary[0]) unlink(file->temporary);
  Forget(file);
}

void RemoveStaleTemporaryFiles(const char* directory) { RemoveLeftovers(directory, nullptr, 0); }
