// A minimal ELF reader for the tests: loads a program's segments and symbols.
#include "elf_image.h"

#include <fstream>
#include <iterator>

namespace {

// Checked before a segment's buffer is sized, so a corrupt memsz cannot demand gigabytes.
constexpr uint32_t kMaxSegment = 16u << 20;

// Offsets are 64-bit so that sums of 32-bit header fields cannot wrap ahead of the bounds check.
// On failure *v keeps its old value.
bool Read16(const std::vector<uint8_t>& d, uint64_t off, uint16_t* v) {
  if (off + 2 > d.size()) return false;
  *v = uint16_t(d[off] | (d[off + 1] << 8));
  return true;
}

bool Read32(const std::vector<uint8_t>& d, uint64_t off, uint32_t* v) {
  // Each byte is widened before its shift, since a top byte of 0x80 or more would overflow a
  // signed int.
  if (off + 4 > d.size()) return false;
  *v = uint32_t(d[off]) | (uint32_t(d[off + 1]) << 8) | (uint32_t(d[off + 2]) << 16) |
       (uint32_t(d[off + 3]) << 24);
  return true;
}

// Returns false so a caller can report and leave in one statement; error may be null.
bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

}  // namespace

// Header fields are stored before they are validated, so use the image only after a true result.
bool ElfImage::Parse(const std::vector<uint8_t>& d, std::string* error) {
  segments.clear();
  symbols.clear();
  // 52 bytes is a whole ELF32 header, which is why the fixed-offset reads below ignore their
  // results.
  if (d.size() < 52 || d[0] != 0x7F || d[1] != 'E' || d[2] != 'L' || d[3] != 'F')
    return Fail(error, "not an ELF file");
  if (d[4] != 1 || d[5] != 1) return Fail(error, "not ELF32 little-endian");
  uint32_t phoff = 0, shoff = 0;
  uint16_t phentsize = 0, phnum = 0, shentsize = 0, shnum = 0;
  Read16(d, 18, &machine);
  Read32(d, 24, &entry);
  Read32(d, 28, &phoff);
  Read32(d, 32, &shoff);
  Read32(d, 36, &flags);
  Read16(d, 42, &phentsize);
  Read16(d, 44, &phnum);
  Read16(d, 46, &shentsize);
  Read16(d, 48, &shnum);
  if (machine != 36 && machine != 87 && machine != 0x9080) return Fail(error, "not a V850 program");
  if (phnum == 0 || phentsize < 32) return Fail(error, "no program headers");
  for (uint32_t i = 0; i < phnum; ++i) {
    // phentsize is the stride, so entries longer than the 32 bytes needed also work.
    uint64_t ph = uint64_t(phoff) + uint64_t(i) * phentsize;
    uint32_t type, offset, paddr, filesz, memsz;
    if (!Read32(d, ph, &type) || !Read32(d, ph + 4, &offset) || !Read32(d, ph + 12, &paddr) ||
        !Read32(d, ph + 16, &filesz) || !Read32(d, ph + 20, &memsz))
      return Fail(error, "program header outside the file");
    if (type != 1 || memsz == 0) continue;  // PT_LOAD only
    if (filesz > memsz || memsz > kMaxSegment) return Fail(error, "bad segment size");
    // In 32 bits, offset 0xFFFFFFF0 plus filesz 0x20 would wrap to 0x10 and pass.
    if (uint64_t(offset) + filesz > d.size()) return Fail(error, "segment outside the file");
    ElfSegment seg;
    seg.addr = paddr;
    seg.bytes.assign(d.begin() + offset, d.begin() + offset + filesz);
    // With filesz 0x10 and memsz 0x30 this appends 0x20 zeros; the check above rules out
    // truncation.
    seg.bytes.resize(memsz, 0);
    segments.push_back(std::move(seg));
  }
  if (segments.empty()) return Fail(error, "nothing to load");
  // Symbols are optional: skip them quietly when the tables look wrong.
  if (shentsize >= 40) {
    for (uint32_t i = 0; i < shnum; ++i) {
      uint64_t sh = uint64_t(shoff) + uint64_t(i) * shentsize;
      uint32_t type, offset, size, link, entsize;
      if (!Read32(d, sh + 4, &type) || !Read32(d, sh + 16, &offset) || !Read32(d, sh + 20, &size) ||
          !Read32(d, sh + 24, &link) || !Read32(d, sh + 36, &entsize))
        break;
      // Type 2 is a symbol table, and link is the section index of its string table.
      if (type != 2 || entsize < 16 || uint64_t(offset) + size > d.size() || link >= shnum) continue;
      uint32_t str_off, str_size;
      uint64_t strh = uint64_t(shoff) + uint64_t(link) * shentsize;
      if (!Read32(d, strh + 16, &str_off) || !Read32(d, strh + 20, &str_size) ||
          uint64_t(str_off) + str_size > d.size())
        continue;
      // A trailing partial entry is dropped: size 40 with entsize 16 gives two symbols.
      for (uint64_t s = offset; s + 16 <= uint64_t(offset) + size; s += entsize) {
        uint32_t name, value;
        Read32(d, s, &name);
        Read32(d, s + 4, &value);
        if (name == 0 || name >= str_size) continue;
        std::string n;
        // Stops at the table's end too, in case the last name has no NUL.
        for (uint64_t k = uint64_t(str_off) + name; k < uint64_t(str_off) + str_size && d[k]; ++k)
          n.push_back(char(d[k]));
        symbols.emplace_back(std::move(n), value);
      }
    }
  }
  return true;
}

bool ElfImage::LoadFile(const std::string& path, std::string* error) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return Fail(error, "cannot open file");
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  return Parse(data, error);
}

// Linear search: the first of duplicate names wins, and *value is untouched when none matches.
bool ElfImage::FindSymbol(const std::string& name, uint32_t* value) const {
  for (const auto& s : symbols)
    if (s.first == name) {
      *value = s.second;
      return true;
    }
  return false;
}
