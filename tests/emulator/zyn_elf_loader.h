// A small, defensive ELF32 loader for the emulator library's tests: writes
// every PT_LOAD segment at its load address (p_paddr) through ZynWriteMemory
// and zero-fills the rest of its memory size.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "emulator/zyn4w32.h"

namespace zyntest {

// Filled from a local copy at the very end of LoadElf, so a refused file leaves the caller's image
// untouched.
struct ElfImage {
  uint32_t entry = 0;
  int segments = 0;
};

// Reads without a bounds check: the caller proves first that at + 3 lies inside the file. The top
// byte is cast before its shift, because as an int a value of 0x80 or more would run into the sign
// bit.
inline uint32_t ElfLe32(const std::vector<uint8_t>& f, size_t at) {
  return f[at] | f[at + 1] << 8 | f[at + 2] << 16 | uint32_t(f[at + 3]) << 24;
}
inline uint16_t ElfLe16(const std::vector<uint8_t>& f, size_t at) {
  return static_cast<uint16_t>(f[at] | f[at + 1] << 8);
}

// Returns "" on success, else why the file was refused or failed to load.
inline std::string LoadElf(uint32_t h, const std::vector<uint8_t>& file, ElfImage* out) {
  // The size test comes first: 52 bytes cover each header field read below.
  if (file.size() < 52 || std::memcmp(file.data(), "\x7f" "ELF", 4) != 0) return "not ELF";
  if (file[4] != 1 || file[5] != 1) return "not 32-bit little-endian";
  uint16_t machine = ElfLe16(file, 18);
  if (machine != 36 && machine != 87 && machine != 0x9080) return "not V850";
  uint32_t phoff = ElfLe32(file, 28);
  uint16_t phentsize = ElfLe16(file, 42), phnum = ElfLe16(file, 44);
  // Added in 64 bits, since a phoff near 4 GiB would wrap in 32 and pass. Entries may be longer
  // than 32 bytes, as the loop steps by phentsize.
  if (phentsize < 32 || uint64_t{phoff} + uint64_t{phentsize} * phnum > file.size())
    return "program headers outside the file";
  ElfImage image;
  image.entry = ElfLe32(file, 24);
  for (uint16_t i = 0; i < phnum; ++i) {
    size_t ph = phoff + size_t{phentsize} * i;
    if (ElfLe32(file, ph) != 1) continue;  // PT_LOAD only
    uint32_t offset = ElfLe32(file, ph + 4), paddr = ElfLe32(file, ph + 12);
    uint32_t filesz = ElfLe32(file, ph + 16), memsz = ElfLe32(file, ph + 20);
    if (uint64_t{offset} + filesz > file.size() || memsz < filesz) return "segment outside the file";
    uint32_t done = 0;
    while (done < filesz) {
      ZynMemDesc d{1, 0, paddr + done};
      uint32_t len = filesz - done;
      // len goes in as the bytes left and comes back as the bytes taken, so a short write
      // continues where it stopped. A count of zero is an error, or the loop would never end.
      if (ZynWriteMemory(h, &d, &len, file.data() + offset + done) != 0 || len == 0)
        return "write failed at " + std::to_string(paddr + done);
      done += len;
    }
    const uint8_t zero = 0;
    for (uint32_t at = filesz; at < memsz;) {
      // Starts at filesz to spare the bytes just written, in pieces of at most ZYN_FILL_MAX.
      uint32_t chunk = std::min<uint32_t>(memsz - at, ZYN_FILL_MAX);
      ZynMemDesc d{1, 0, paddr + at};
      if (ZynFillMemory(h, &d, chunk, 1, &zero) != 0) return "fill failed";
      at += chunk;
    }
    ++image.segments;
  }
  if (image.segments == 0) return "no loadable segment";
  *out = image;
  return "";
}

inline std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

}  // namespace zyntest
