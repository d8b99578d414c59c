// Cutting a fuzzer's input into the sections a reader takes.
#pragma once
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/runtime/core_types.h"

namespace fuzzinput {
// A little-endian word from the input; 0 (and nothing left) at its end.
inline u32 Take32(const uint8_t*& p, size_t& left) {
  if (left < 4) {
    left = 0;
    return 0;
  }
  const u32 v = p[0] | p[1] << 8 | p[2] << 16 | static_cast<u32>(p[3]) << 24;
  p += 4;
  left -= 4;
  return v;
}

// Exactly n bytes (fewer at the end) in an allocation of their own, so that
// reading past a section is reading past its own allocation.
inline std::vector<u8> TakeBytes(const uint8_t*& p, size_t& left, u32 n) {
  if (n > left) n = static_cast<u32>(left);
  std::vector<u8> v(p, p + n);
  p += n;
  left -= n;
  return v;
}
// Writes the input to a file of the process's own (made once, named after
// kind) for a reader that opens a file; empty when it cannot be written.
inline std::string WriteInputFile(const char* kind, const uint8_t* data, size_t size) {
  static std::string path = [kind] {
    std::string pattern = std::string("/tmp/kestram-") + kind + "-fuzz-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd >= 0) close(fd);
    return pattern;
  }();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return {};
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  return path;
}

// Writes the input as the file name, in a directory of the process's own
// (made once, named after kind), for a reader that opens a fixed name; the
// directory, empty when the file cannot be written.
inline std::string WriteInputNamed(const char* kind, const char* name, const uint8_t* data, size_t size) {
  static const std::string directory = [kind] {
    std::string pattern = std::string("/tmp/kestram-") + kind + "-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
  }();
  FILE* f = std::fopen((directory + "/" + name).c_str(), "wb");
  if (!f) return {};
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  return directory;
}

// The current directory while it lives, for a reader that opens its file
// in the current directory; libFuzzer's own paths are relative, so the old
// one comes back.
class InDirectory {
 public:
  explicit InDirectory(const std::string& directory) {
    if (!getcwd(back_, sizeof back_) || chdir(directory.c_str()) != 0) std::abort();
  }
  ~InDirectory() {
    if (chdir(back_) != 0) std::abort();
  }
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;

 private:
  char back_[4096];
};
}  // namespace fuzzinput
