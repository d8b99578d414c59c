// Test helper: small hand-made little-endian ELF32 files (sections,
// symbols and program headers as given), for tests that load programs the
// compiler would not write.
#pragma once
#include <string>
#include <vector>

#include "core/runtime/core_types.h"

namespace elfbuild {

using Bytes = std::vector<u8>;

struct Section {
  std::string name;
  u32 type, flags, address;
  Bytes data;
};
struct Symbol {
  std::string name;
  u32 value;
  u8 info;  // binding << 4 | type
  u16 shndx;
};
struct Segment {
  u32 type, vaddr, paddr;
  int section;  // whose bytes it holds
};

// Writes the n-byte little-endian value at the offset, growing the bytes.
void Put(Bytes& d, size_t at, u32 v, int n = 4);

// The file: header, program headers, section contents, the name tables and
// the symbol table (behind the given sections), then the section headers.
Bytes BuildElf(std::vector<Section> sections, const std::vector<Symbol>& symbols, const std::vector<Segment>& segments);

}  // namespace elfbuild
