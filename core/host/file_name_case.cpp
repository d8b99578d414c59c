// File names found case-insensitively.
#include "core/host/file_name_case.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "core/host/host_file_names.h"
#include "core/host/host_files.h"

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
      std::string dir = result.empty() ? "." : result;
      DIR* d = opendir(dir.c_str());
      if (!d) return false;
      bool found = false;
      while (dirent* e = readdir(d)) {
        if (strcasecmp(e->d_name, part.c_str()) == 0 || (converted && strcasecmp(e->d_name, hostPart.c_str()) == 0)) {
          candidate = result + e->d_name;
          found = true;
          break;
        }
      }
      closedir(d);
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
