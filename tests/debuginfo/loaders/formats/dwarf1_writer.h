// Test helper: DWARF 1 ".debug" and ".line" sections written from a
// program description, and the entry builder they are made with (also used
// by tests that need a hand-shaped entry).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tests/debuginfo/loaders/formats/program_description.h"

namespace formats {

// Entries as a tree: each gets a sibling attribute, a list of children ends
// with a 4-byte null entry.
class Dwarf1Builder {
 public:
  // A new entry under parent (-1: the outer level); its number.
  int Add(int parent, uint16_t tag);
  void String(int entry, uint16_t name, const std::string& text);
  void Data2(int entry, uint16_t name, uint16_t value);
  void Data4(int entry, uint16_t name, uint32_t value);  // also addresses
  // A reference to another entry's offset (form 2).
  void Reference(int entry, uint16_t name, int target);
  void Block2(int entry, uint16_t name, const std::vector<uint8_t>& bytes);
  void Block4(int entry, uint16_t name, const std::vector<uint8_t>& bytes);
  // A block2 whose last 4 bytes are the offset of target (mod_u_d_type).
  void Block2Reference(int entry, uint16_t name, const std::vector<uint8_t>& head, int target);
  // The entry goes without its sibling attribute.
  void WithoutSibling(int entry) { entries_[entry].sibling = false; }
  std::vector<uint8_t> Build();
  uint32_t OffsetOf(int entry) const { return entries_[entry].offset; }

 private:
  struct Attribute {
    uint16_t name;
    std::vector<uint8_t> bytes{};
    int target = -1;       // patched with the target's offset
    size_t patchAt = 0;
  };
  struct Entry {
    uint16_t tag;
    std::vector<Attribute> attributes{};
    std::vector<int> children{};
    uint32_t offset = 0, size = 0, end = 0;
    bool sibling = true;
  };
  uint32_t Layout(int entry, uint32_t at);
  void Emit(int entry, std::vector<uint8_t>& out);
  std::vector<Entry> entries_;
  std::vector<int> roots_;
};

// Location operations.
std::vector<uint8_t> Dwarf1Address(uint32_t address);
std::vector<uint8_t> Dwarf1FrameOffset(int32_t offset);  // OP_BASEREG 3, OP_CONST, OP_ADD
std::vector<uint8_t> Dwarf1Register(uint32_t reg);

struct Dwarf1Sections {
  std::vector<uint8_t> debug, line;
};
Dwarf1Sections WriteDwarf1(const ProgramDesc& program);

}  // namespace formats
