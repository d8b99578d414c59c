// Test helper: a GCC-built ELF program with its DWARF 2 sections taken out
// and other debug sections put in, written as a new file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace formats {

struct NewSection {
  std::string name;
  uint32_t type;  // 1 program bits, 3 a string table
  std::vector<uint8_t> bytes;
};

// Writes the program at fromPath to toPath without its ".debug_*" sections
// and with the new ones; false when the input is not a readable ELF file.
bool RewriteElf(const std::string& fromPath, const std::string& toPath, const std::vector<NewSection>& added);
// The same for a program already read: the new file's bytes, none when
// the program is not an ELF file.
std::vector<uint8_t> RewrittenElf(const std::vector<uint8_t>& elf, const std::vector<NewSection>& added);

}  // namespace formats
