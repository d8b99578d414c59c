// The core's file services over POSIX.
#include "core/host/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "core/runtime/abort_with_error.h"
#include "core/host/file_name_case.h"
#include "core/host/host_file_names.h"
#include "core/runtime/string_helpers.h"

namespace {
constexpr u32 kPathSize = 4096;
}  // namespace

// An existing match in any letter case ends the work at once. Otherwise only the directory part is
// looked up: for "Save/NEW.DAT" beside a folder "save", out becomes "save/NEW.DAT".
bool ResolveNameForCreate(const char* name, char* out, u32 size) {
  if (ResolvePathNoCase(name, out, size)) return true;
  std::string path = name;
  size_t slash = path.rfind('/');
  std::string result;
  if (slash == std::string::npos) {
    result = path;
  } else {
    // For "/new.txt" the slash is at 0 and the part before it is empty, so the root is named
    // outright.
    std::string directory = slash == 0 ? "/" : path.substr(0, slash);
    char resolved[kPathSize];
    if (!ResolvePathNoCase(directory.c_str(), resolved, sizeof resolved)) return false;
    result = resolved;
    // The root already ends in a slash, and a second one is not added.
    if (result.back() != '/') result += '/';
    result += path.substr(slash + 1);
  }
  // a new file's own name is written as the host spells it
  const size_t nameAt = result.rfind('/') + 1;  // 0 without a slash (npos + 1)
  // Only the last component is converted, since the directory part came from the lookup. When the
  // conversion declines, the name stays as given.
  if (std::string host; Cp932NameToHost(result.substr(nameAt), &host)) result = result.substr(0, nameAt) + host;
  // The extra byte is the terminating null. A path that does not fit is refused here, because a
  // bounded copy would cut it into the name of a different file.
  if (result.size() + 1 > size) return false;
  StrCopyBounded(out, size, result.c_str());
  return true;
}

namespace {
// open(2) is variadic and cannot be stored in HostOpenFile directly. No permission argument is
// passed on, so flags must not contain O_CREAT.
int OpenHostPath(const char* path, int flags) { return open(path, flags); }

// Sets the reason and gives the -1 in one step. A successful open does not clear the reason, so it
// means something only right after a -1.
i32 RefuseOpen(FileOpenFailure why) {
  LastFileOpenFailure = why;
  return -1;
}

// What a reader may take: a regular file, and for a stream a character
// device too.
bool Readable(const struct stat& st, bool stream) { return S_ISREG(st.st_mode) || (stream && S_ISCHR(st.st_mode)); }

// The one way a file is opened: for reading only what Readable takes, and
// the open never waits (a name that became a FIFO since the look at it is
// opened without waiting and looked at once more).
i32 OpenByName(const char* name, int flags, bool reading, bool stream) {
  char path[kPathSize];
  if (!name || !ResolvePathNoCase(name, path, sizeof path)) return RefuseOpen(FileMissing);
  struct stat st;
  if (stat(path, &st) != 0) return RefuseOpen(FileMissing);
  // A directory is refused in every mode, while the Readable test applies to reading alone.
  if (S_ISDIR(st.st_mode) || (reading && !Readable(st, stream))) return RefuseOpen(FileNotRegular);
  // Without O_NONBLOCK, opening a FIFO for reading would wait until a writer appears.
  int fd = HostOpenFile(path, flags | O_CLOEXEC | (reading ? O_NONBLOCK : 0));
  if (fd < 0) return RefuseOpen(FileUnreadable);
  if (reading) {
    // fstat asks about the open descriptor, so renaming or replacing the file can no longer change
    // the answer.
    if (fstat(fd, &st) != 0 || !Readable(st, stream)) {
      close(fd);
      return RefuseOpen(FileNotRegular);
    }
    // The flag was wanted for the open alone. Left on, a device with no data ready would fail with
    // EAGAIN, which ReadFileBytes turns into -1.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  }
  return fd;
}
}  // namespace

FileOpenFailure LastFileOpenFailure = FileMissing;
int (*HostOpenFile)(const char* path, int flags) = OpenHostPath;

i32 OpenExistingFile(const char* name, int mode) {
  switch (mode) {
    case FileRead: return OpenByName(name, O_RDONLY, true, false);
    case FileWrite: return OpenByName(name, O_WRONLY, false, false);
    case FileReadWrite: return OpenByName(name, O_RDWR, false, false);
    default: return RefuseOpen(FileMissing);
  }
}

i32 OpenStreamForReading(const char* name) { return OpenByName(name, O_RDONLY, true, true); }

bool IsRegularFile(const char* name) {
  char path[kPathSize];
  if (!name || !ResolvePathNoCase(name, path, sizeof path)) return false;
  struct stat st;
  return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

bool IsFolder(const char* name) {
  char path[kPathSize];
  if (!name || !ResolvePathNoCase(name, path, sizeof path)) return false;
  struct stat st;
  return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

i32 CreateNewFile(const char* name) {
  char path[kPathSize];
  // An empty name is refused before the lookup, as it names no file to create.
  if (!name || !*name || !ResolveNameForCreate(name, path, sizeof path)) return -1;
  int fd = open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  return fd < 0 ? -1 : fd;
}

i32 OpenFileForWriting(const char* name, bool keepContents) {
  char path[kPathSize];
  if (!name || !*name || !ResolveNameForCreate(name, path, sizeof path)) return -1;
  struct stat st;
  // When stat fails there is nothing to classify, and the open below creates the file or fails
  // itself.
  if (stat(path, &st) == 0) {
    if (S_ISDIR(st.st_mode)) return -1;
    if (!S_ISREG(st.st_mode)) return OpenDeviceForWriting(path);
  }
  const int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC | (keepContents ? 0 : O_TRUNC), 0644);
  return fd < 0 ? -1 : fd;
}

i32 OpenDeviceForWriting(const char* hostPath) {
  const int fd = open(hostPath, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  const int flags = fcntl(fd, F_GETFL);
  // Writes must block again: WriteFileBytes retries only EINTR, so a full FIFO would otherwise
  // count as an error.
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

int CloseFile(i32 handle) { return handle >= 0 && close(handle) == 0 ? 0 : -1; }

int RemoveFile(const char* name) {
  char path[kPathSize];
  if (!name || !ResolvePathNoCase(name, path, sizeof path)) return -1;
  return unlink(path) == 0 ? 0 : -1;
}

i32 ReadFileBytes(i32 handle, void* buffer, u32 count) {
  // The result is an i32 with -1 for failure, so a count above INT_MAX could not be returned. A
  // null buffer passes only with a count of 0.
  if (handle < 0 || (!buffer && count) || count > static_cast<u32>(INT_MAX)) return -1;
  u8* p = static_cast<u8*>(buffer);
  u32 done = 0;
  // One read may deliver less than asked before the end. With 100 asked and 60 left, done reaches
  // 60, the next read gives 0 and 60 is returned.
  while (done < count) {
    ssize_t n = read(handle, p + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<u32>(n);
  }
  return static_cast<i32>(done);
}

i32 WriteFileBytes(i32 handle, const void* buffer, u32 count) {
  if (handle < 0 || (!buffer && count) || count > static_cast<u32>(INT_MAX)) return -1;
  const u8* p = static_cast<const u8*>(buffer);
  u32 done = 0;
  while (done < count) {
    ssize_t n = write(handle, p + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Bytes written before the error stay in the file, and the caller is not told how many.
      return -1;
    }
    if (n == 0) return -1;  // nothing more fits
    done += static_cast<u32>(n);
  }
  return static_cast<i32>(count);
}

void WriteFileOrAbort(i32 handle, const void* buffer, u32 count) {
  // A negative handle or a refused argument also gives -1 and so ends in the abort.
  if (WriteFileBytes(handle, buffer, count) != static_cast<i32>(count)) AbortWithError(40);
}

i32 SeekFile(i32 handle, i32 offset, int origin) {
  int whence;
  switch (origin) {
    case SeekBegin: whence = SEEK_SET; break;
    case SeekCurrent: whence = SEEK_CUR; break;
    case SeekEnd: whence = SEEK_END; break;
    default: return -1;
  }
  off_t position = lseek(handle, offset, whence);
  // A position above INT_MAX does not fit the i32 result and is reported as -1.
  if (position < 0 || position > INT_MAX) return -1;
  return static_cast<i32>(position);
}

int SetCurrentDir(const char* path) {
  char resolved[kPathSize];
  if (!path || !ResolvePathNoCase(path, resolved, sizeof resolved)) return -1;
  return chdir(resolved) == 0 ? 0 : -1;
}

int GetCurrentDir(char* buffer, u32 size) {
  if (!buffer || size == 0) return -1;
  char path[kPathSize];
  if (!getcwd(path, sizeof path) || StrLength(path) >= size) {
    buffer[0] = 0;
    return -1;
  }
  // the core reads its names in code page 932
  std::string name = path;
  // A path that code page 932 cannot spell is handed over in the host's spelling.
  if (std::string cp932; HostNameToCp932(name, &cp932)) name = cp932;
  if (name.size() >= size) {
    // On failure the buffer holds an empty string, so a caller never reads stale bytes.
    buffer[0] = 0;
    return -1;
  }
  StrCopyBounded(buffer, size, name.c_str());
  return 0;
}

void SleepMs(u32 ms) {
  // 1500 ms becomes 1 s and 500,000,000 ns; the split keeps the nanoseconds below one second, as
  // nanosleep requires.
  timespec t{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  // nanosleep stores the time left in t when a signal interrupts it, so the next turn sleeps only
  // the rest.
  while (nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}
