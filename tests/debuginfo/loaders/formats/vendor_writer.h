// Test helper: the vendor debug sections (".vdebug", ".vdbstrtab",
// ".vline") written from a program description, and the record builder
// they are made with. Records are padded to 16 bytes (code-0 attributes),
// so that each has a slot of its own in the offset-to-type map.
//
// What the writer says with which code: names 15; locations 4 (a member's
// byte offset, or its bit offset with the bit size in 29; an enumerator's
// value; an array's size in bytes); sizes 5; an end address 21; types 20
// (fundamental) or 44 (a record), 43 for each pointer level; places 23
// (address) and 24 (frame offset from the entry stack pointer); a
// function's parameter count 33.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tests/debuginfo/loaders/formats/program_description.h"

namespace formats {

class VendorBuilder {
 public:
  explicit VendorBuilder(uint32_t padding = 16) : padding_(padding) {}
  int Add(uint16_t tag);
  void Value16(int record, uint16_t code, uint16_t value);
  void Value32(int record, uint16_t code, uint32_t value);
  void Bytes(int record, uint16_t code, const std::vector<uint8_t>& value);
  void Name(int record, uint16_t code, const std::string& text);  // an offset in ".vdbstrtab"
  void Reference(int record, uint16_t code, int target);          // a record's offset
  std::vector<uint8_t> Build();
  std::vector<uint8_t> Strings() const { return strings_; }
  uint32_t OffsetOf(int record) const { return records_[record].offset; }

 private:
  struct Record {
    uint16_t tag;
    std::vector<uint8_t> body{};
    std::vector<std::pair<size_t, int>> patches{};
    uint32_t offset = 0;
  };
  uint32_t padding_;
  std::vector<Record> records_;
  std::vector<uint8_t> strings_{0};
};

struct VendorSections {
  std::vector<uint8_t> debug, strings, lines;
};
VendorSections WriteVendor(const ProgramDesc& program);

}  // namespace formats
