// Reading one ELF section by name for the debug-section tests.
#include "tests/support/elf_sections.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace {
// Returns 0 when the four bytes do not all lie in the file, so a short file leads to a failed
// check and not to a read past the end.
uint32_t Get32(const std::vector<uint8_t>& d, size_t at) {
  if (at + 4 > d.size()) return 0;
  return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<uint32_t>(d[at + 3]) << 24;
}
uint16_t Get16(const std::vector<uint8_t>& d, size_t at) {
  if (at + 2 > d.size()) return 0;
  return static_cast<uint16_t>(d[at] | d[at + 1] << 8);
}
}  // namespace

// The path is built from the source directory set at compile time; relative takes no leading
// slash.
std::string FixturePath(const std::string& relative) {
  return std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/" + relative;
}

// Finds the section through the name table and copies its bytes. The first match wins, and an
// empty section gives the same result as a missing one.
std::vector<uint8_t> ReadElfSection(const std::string& path, const std::string& name) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // An ELF32 header has 52 bytes; an unreadable file has none and ends here too.
  if (d.size() < 52) return {};
  const uint32_t shoff = Get32(d, 32);
  const uint16_t shnum = Get16(d, 48);
  const uint16_t shstrndx = Get16(d, 50);
  auto header = [&](uint32_t i) { return static_cast<size_t>(shoff) + 40u * i; };
  // Checking the end of the last header here covers the header reads in the loop.
  if (shstrndx >= shnum || header(shnum) > d.size()) return {};
  const uint32_t names = Get32(d, header(shstrndx) + 16);
  for (uint32_t i = 0; i < shnum; ++i) {
    const uint32_t nameOffset = Get32(d, header(i));
    if (names + nameOffset >= d.size()) continue;
    const char* n = reinterpret_cast<const char*>(d.data() + names + nameOffset);
    // The extra character compares the terminating zero too, so ".data" does not match ".data1".
    if (std::strncmp(n, name.c_str(), name.size() + 1) != 0) continue;
    const uint32_t offset = Get32(d, header(i) + 16);
    const uint32_t size = Get32(d, header(i) + 20);
    if (static_cast<size_t>(offset) + size > d.size()) return {};
    return std::vector<uint8_t>(d.begin() + offset, d.begin() + offset + size);
  }
  return {};
}
