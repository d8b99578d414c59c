// File names found case-insensitively.
#include "core/host/file_name_case.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/host/host_file_names.h"
#include "core/host/host_files.h"

namespace {
// While a long search keeps them (a listing's sources), the entries of the
// directories searched last, in the order the host listed them: a
// directory is searched in its kept names while it is the same directory
// with the same modification time.
struct DirectoryNames {
  std::string path;
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified{};
  std::vector<std::string> names;
};
constexpr size_t kKeptDirectories = 4;
bool KeepListings = false;
DirectoryNames Kept[kKeptDirectories];
size_t NextKept = 0;

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// The directory's entries, from the kept listing or read afresh into
// fresh; null when it cannot be read.
const std::vector<std::string>* DirectoryEntries(const std::string& dir, std::vector<std::string>* fresh) {
  struct stat st;
  const bool known = KeepListings && stat(dir.c_str(), &st) == 0;
  if (known)
    for (const DirectoryNames& k : Kept)
      if (k.path == dir && k.device == st.st_dev && k.inode == st.st_ino && SameTime(k.modified, st.st_mtim))
        return &k.names;
  DIR* d = opendir(dir.c_str());
  if (!d) return nullptr;
  fresh->clear();
  while (dirent* e = readdir(d)) fresh->emplace_back(e->d_name);
  closedir(d);
  if (!known) return fresh;
  DirectoryNames& slot = Kept[NextKept];
  NextKept = (NextKept + 1) % kKeptDirectories;
  slot = {dir, st.st_dev, st.st_ino, st.st_mtim, std::move(*fresh)};
  return &slot.names;
}
}  // namespace

void KeepDirectoryListings(bool keep) {
  KeepListings = keep;
  if (keep) return;
  for (DirectoryNames& k : Kept) k = DirectoryNames{};
  NextKept = 0;
}

bool ResolvePathNoCase(const char* path, char* out, u32 size) {
  if (!path || !*path || !out || size == 0) return false;
  std::string result = path[0] == '/' ? "/" : "";
  std::string rest = path;
  size_t pos = 0;
  while (pos <= rest.size()) {
    size_t slash = rest.find('/', pos);
    if (slash == std::string::npos) slash = rest.size();
    std::string part = rest.substr(pos, slash - pos);
    pos = slash + 1;
    if (part.empty()) continue;
    std::string candidate = result + part;
    // a Japanese name comes in code page 932; the host spells it in UTF-8
    std::string hostPart;
    const bool converted = Cp932NameToHost(part, &hostPart);
    struct stat st;
    if (stat(candidate.c_str(), &st) == 0) {
      // found as written
    } else if (converted && stat((result + hostPart).c_str(), &st) == 0) {
      candidate = result + hostPart;
    } else {
      std::vector<std::string> fresh;
      const std::vector<std::string>* names = DirectoryEntries(result.empty() ? "." : result, &fresh);
      if (!names) return false;
      bool found = false;
      for (const std::string& name : *names) {
        if (strcasecmp(name.c_str(), part.c_str()) == 0 || (converted && strcasecmp(name.c_str(), hostPart.c_str()) == 0)) {
          candidate = result + name;
          found = true;
          break;
        }
      }
      if (!found) return false;
    }
    result = candidate;
    if (pos <= rest.size()) result += '/';
  }
  if (!result.empty() && result.back() == '/' && result.size() > 1) result.pop_back();
  if (result.size() + 1 > size) return false;
  result.copy(out, result.size());
  out[result.size()] = 0;
  return true;
}

i32 ReadWholeFileNoCase(const char* path, char* buffer, u32 size) {
  if (!buffer || size == 0) return -1;
  const int fd = OpenExistingFile(path, FileRead);
  if (fd < 0) return -1;
  u32 length = 0;
  for (;;) {
    if (length + 1 >= size) {
      char extra;
      ssize_t more = read(fd, &extra, 1);
      close(fd);
      if (more != 0) return -1;  // does not fit
      buffer[length] = 0;
      return static_cast<i32>(length);
    }
    ssize_t n = read(fd, buffer + length, size - 1 - length);
    if (n < 0) {
      close(fd);
      return -1;
    }
    if (n == 0) break;
    length += static_cast<u32>(n);
  }
  close(fd);
  buffer[length] = 0;
  return static_cast<i32>(length);
}
