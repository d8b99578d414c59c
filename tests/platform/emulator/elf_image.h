// A small ELF32 little-endian loader for the V850 test programs: the PT_LOAD
// segments, the entry point and the symbol table. Rejects malformed files
// instead of reading out of bounds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ElfSegment {
  uint32_t addr = 0;           // load address (physical address of the segment)
  std::vector<uint8_t> bytes;  // file contents followed by zeros up to memsz
};

struct ElfImage {
  uint32_t entry = 0;
  uint16_t machine = 0;
  uint32_t flags = 0;
  std::vector<ElfSegment> segments;
  std::vector<std::pair<std::string, uint32_t>> symbols;

  // Returns false with a reason when the data is not a usable V850 ELF file.
  bool Parse(const std::vector<uint8_t>& data, std::string* error);
  bool LoadFile(const std::string& path, std::string* error);
  bool FindSymbol(const std::string& name, uint32_t* value) const;
};
