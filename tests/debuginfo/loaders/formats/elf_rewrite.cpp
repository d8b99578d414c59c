// Test helper: rewrites an ELF program's debug sections. The file's bytes
// stay where they are (the program headers keep pointing at them); the new
// sections, names and section table are appended.
#include "tests/debuginfo/loaders/formats/elf_rewrite.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace formats {
namespace {
// Turns a little-endian 32-bit ELF image into a copy whose section table describes other debug
// sections. RewriteElf moves bytes between disk and RewrittenElf, which works in memory: it
// chooses the sections to keep, copies their 40-byte headers, appends the new sections' bytes with
// fresh headers, and ends with a rebuilt name table and section table. The ELF header is patched
// once the table's place and count are known. An empty result stands for a refused input.
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t Get16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }
void Set32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void Set16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Align(std::vector<uint8_t>& b, size_t to) {
  while (b.size() % to) b.push_back(0);
}
}  // namespace

bool RewriteElf(const std::string& fromPath, const std::string& toPath, const std::vector<NewSection>& added) {
  std::ifstream in(fromPath, std::ios::binary);
  const std::vector<uint8_t> elf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::vector<uint8_t> out = RewrittenElf(elf, added);
  // An input that cannot be opened reads as no bytes and is refused here as well, before toPath is
  // created or truncated.
  if (out.empty()) return false;
  std::ofstream file(toPath, std::ios::binary);
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  return file.good();
}

std::vector<uint8_t> RewrittenElf(const std::vector<uint8_t>& elf, const std::vector<NewSection>& added) {
  if (elf.size() < 52 || std::memcmp(elf.data(), "\x7F" "ELF", 4) != 0) return {};
  const uint32_t shoff = Get32(elf, 32);
  const uint16_t shnum = Get16(elf, 48), shstrndx = Get16(elf, 50);
  // The index must be below the count, so a file without sections is refused too.
  if (shoff + shnum * 40u > elf.size() || shstrndx >= shnum) return {};
  const uint32_t namesAt = Get32(elf, shoff + shstrndx * 40 + 16);
  auto nameOf = [&](uint16_t i) {
    return std::string(reinterpret_cast<const char*>(elf.data() + namesAt + Get32(elf, shoff + i * 40)));
  };
  // The kept sections, renumbered; links follow them.
  std::vector<int> newIndex(shnum, 0);
  std::vector<uint16_t> kept;
  for (uint16_t i = 0; i < shnum; ++i) {
    if (i == shstrndx || nameOf(i).rfind(".debug_", 0) == 0) continue;
    // Dropped sections keep 0, the undefined index. With section 3 of 0 to 4 dropped, section 4
    // becomes 3.
    newIndex[i] = static_cast<int>(kept.size());
    kept.push_back(i);
  }
  // Copying the whole input keeps the file offsets in the kept headers valid; the dropped
  // sections' bytes stay in the file without a header.
  std::vector<uint8_t> out = elf;
  std::vector<uint8_t> table;
  std::vector<uint8_t> names{0};
  auto addName = [&](const std::string& name) {
    const uint32_t at = static_cast<uint32_t>(names.size());
    names.insert(names.end(), name.begin(), name.end());
    names.push_back(0);
    return at;
  };
  for (uint16_t i : kept) {
    std::vector<uint8_t> h(elf.begin() + shoff + i * 40, elf.begin() + shoff + i * 40 + 40);
    Set32(h, 0, addName(nameOf(i)));
    const uint32_t type = Get32(h, 4);
    // The string table a symbol table links to may have moved down when sections before it were
    // dropped.
    if (type == 2) Set32(h, 24, static_cast<uint32_t>(newIndex[Get32(h, 24)]));  // the symbols' names
    table.insert(table.end(), h.begin(), h.end());
  }
  for (const NewSection& s : added) {
    Align(out, 4);
    std::vector<uint8_t> h(40, 0);
    Set32(h, 0, addName(s.name));
    Set32(h, 4, s.type);
    Set32(h, 16, static_cast<uint32_t>(out.size()));
    Set32(h, 20, static_cast<uint32_t>(s.bytes.size()));
    Set32(h, 32, 1);
    out.insert(out.end(), s.bytes.begin(), s.bytes.end());
    table.insert(table.end(), h.begin(), h.end());
  }
  // Taken before the name table's own header is added, so the count so far is that header's index.
  const uint32_t nameIndex = static_cast<uint32_t>(table.size() / 40);
  std::vector<uint8_t> h(40, 0);
  // The table holds its own name, which must be in before the size and bytes are taken below.
  Set32(h, 0, addName(".shstrtab"));
  Set32(h, 4, 3);
  Set32(h, 32, 1);
  Set32(h, 16, static_cast<uint32_t>(out.size()));
  Set32(h, 20, static_cast<uint32_t>(names.size()));
  out.insert(out.end(), names.begin(), names.end());
  table.insert(table.end(), h.begin(), h.end());
  Align(out, 4);
  Set32(out, 32, static_cast<uint32_t>(out.size()));
  Set16(out, 48, static_cast<uint16_t>(table.size() / 40));
  Set16(out, 50, static_cast<uint16_t>(nameIndex));
  out.insert(out.end(), table.begin(), table.end());
  return out;
}

}  // namespace formats
