// Test helper: hand-made ELF32 files.
#include "tests/support/elf_builder.h"

namespace elfbuild {

// Writes the lowest byte first and fills any gap with zeros when it grows the bytes. Put(d, 18,
// 87, 2) stores 0x57 and 0x00. n must not exceed 4, the width of v.
void Put(Bytes& d, size_t at, u32 v, int n) {
  if (d.size() < at + n) d.resize(at + n);
  for (int i = 0; i < n; ++i) d[at + i] = static_cast<u8>(v >> (8 * i));
}

// The final section order is the null section, the given ones, .symtab, .strtab and .shstrtab. A
// given section k therefore has index k + 1, which is what a symbol's shndx must use, while
// Segment::section counts from 0 without the null section.
Bytes BuildElf(std::vector<Section> sections, const std::vector<Symbol>& symbols, const std::vector<Segment>& segments) {
  // Both tables open with their reserved entry: an empty name at offset 0 and an all-zero symbol.
  Bytes strtab(1, 0), symtab(16, 0);
  for (const Symbol& s : symbols) {
    const size_t at = symtab.size();
    symtab.resize(at + 16);
    // The name's offset is taken before the name is appended, so the first symbol's name is at 1.
    Put(symtab, at, static_cast<u32>(strtab.size()));
    Put(symtab, at + 4, s.value);
    symtab[at + 12] = s.info;
    Put(symtab, at + 14, s.shndx, 2);
    strtab.insert(strtab.end(), s.name.begin(), s.name.end());
    strtab.push_back(0);
  }
  sections.insert(sections.begin(), Section{"", 0, 0, 0, {}});
  sections.push_back({".symtab", 2, 0, 0, symtab});
  sections.push_back({".strtab", 3, 0, 0, strtab});
  Bytes shstrtab(1, 0);
  std::vector<u32> nameAt;
  // Added while still empty so that its own name enters the table built below; its data follows
  // once the table is complete.
  sections.push_back({".shstrtab", 3, 0, 0, {}});
  for (const Section& s : sections) {
    nameAt.push_back(s.name.empty() ? 0 : static_cast<u32>(shstrtab.size()));
    if (!s.name.empty()) {
      shstrtab.insert(shstrtab.end(), s.name.begin(), s.name.end());
      shstrtab.push_back(0);
    }
  }
  sections.back().data = shstrtab;
  Bytes d(52, 0);
  d[0] = 0x7F, d[1] = 'E', d[2] = 'L', d[3] = 'F', d[4] = 1, d[5] = 1, d[6] = 1;
  Put(d, 18, 87, 2);  // EM_V850
  const u32 phoff = 52;
  std::vector<u32> offsets;
  // Contents start behind the 52-byte header and 32 bytes per segment, so at 84 with one segment.
  u32 at = phoff + static_cast<u32>(segments.size()) * 32;
  for (const Section& s : sections) {
    offsets.push_back(at);
    at += static_cast<u32>(s.data.size());
  }
  // Rounds the section header table up to a multiple of 4, for example 85 to 88.
  const u32 shoff = (at + 3) & ~3u;
  Put(d, 28, segments.empty() ? 0 : phoff);
  Put(d, 32, shoff);
  Put(d, 44, static_cast<u32>(segments.size()), 2);
  Put(d, 48, static_cast<u32>(sections.size()), 2);
  Put(d, 50, static_cast<u32>(sections.size() - 1), 2);
  for (size_t k = 0; k < segments.size(); ++k) {
    const size_t p = phoff + k * 32;
    const Section& s = sections[segments[k].section + 1];
    Put(d, p, segments[k].type);
    Put(d, p + 4, offsets[segments[k].section + 1]);
    Put(d, p + 8, segments[k].vaddr);
    Put(d, p + 12, segments[k].paddr);
    Put(d, p + 16, static_cast<u32>(s.data.size()));
    Put(d, p + 20, 0x1000);  // memory size: room behind the file bytes
  }
  for (size_t i = 0; i < sections.size(); ++i) {
    // Restores the offset computed above. For the first section this also fills in the last
    // program header's final 8 bytes, which stay zero.
    d.resize(offsets[i]);
    d.insert(d.end(), sections[i].data.begin(), sections[i].data.end());
  }
  d.resize(shoff + sections.size() * 40);
  // The symbol table is third from the end, and its link field must name the string table right
  // after it.
  const u32 symtabIndex = static_cast<u32>(sections.size() - 3);
  for (size_t i = 0; i < sections.size(); ++i) {
    const size_t h = shoff + i * 40;
    Put(d, h, nameAt[i]);
    Put(d, h + 4, sections[i].type);
    Put(d, h + 8, sections[i].flags);
    Put(d, h + 12, sections[i].address);
    Put(d, h + 16, i ? offsets[i] : 0);
    Put(d, h + 20, static_cast<u32>(sections[i].data.size()));
    if (i == symtabIndex) Put(d, h + 24, symtabIndex + 1);
  }
  return d;
}

}  // namespace elfbuild
