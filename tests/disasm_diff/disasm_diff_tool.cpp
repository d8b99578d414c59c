// Developer tool behind make_fixture.sh (not built by CMake; the script
// compiles it with the host g++).
//
//   disasm_diff_tool generate OUT.bin OUT.list
//       Writes the encodings to compare: every row of both opcode tables
//       with sampled operand fields, then random halfwords. Each encoding
//       takes a 16-byte slot: its four halfwords, then four NOPs, so that
//       objdump is back in step at every slot whatever length it decodes.
//       OUT.list has one line per slot: address and the four halfwords.
//
//   disasm_diff_tool normalise BUILD OUT.list OBJDUMP.txt
//       Reads objdump -D -z output of OUT.bin and writes one fixture line per
//       slot: build, address, halfwords, binutils' length in halfwords, its
//       text in our syntax, and its raw text (TABs as spaces). Only syntax is
//       rewritten here: mnemonic case, ", " to ",", sp/gp/tp/ep/lp to r3/r4/
//       r5/r30/r31, decimal and 0x numbers to our hex ("-" for negatives,
//       branch targets as 32-bit addresses), the condition operand of SETF/
//       SASF/CMOV to our mnemonic suffix (by condition code), PREPARE/DISPOSE
//       register lists to our 12-bit list value, and .short/.long (binutils
//       refuses the encoding) to "????". binutils' operand order is already
//       ours for every form (reg2 last). Naming choices (branch aliases,
//       system register names) stay binutils' for the test to classify.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/v850/opcode_tables.h"
#include "tests/support/objdump_syntax.h"

namespace {

using Slot = std::vector<uint16_t>;

uint64_t rngState = 0x4B4553545241ull;

uint32_t NextRandom() {
  // splitmix64: fixed seed, so the fixture is reproducible.
  uint64_t z = (rngState += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<uint32_t>((z ^ (z >> 31)) >> 16);
}

uint16_t Random16() { return static_cast<uint16_t>(NextRandom()); }

// Free bits of a halfword taken from `bits`, with reg fields sometimes forced
// to 0 or 31 so that the r0 and r31 forms show up for every row.
uint16_t FillFree(uint16_t match, uint16_t mask, uint16_t bits, int variant) {
  const uint16_t fixed = match & mask;
  uint16_t free = bits & static_cast<uint16_t>(~mask);
  switch (variant % 6) {
    case 1: free &= static_cast<uint16_t>(~0xF800); break;                 // reg2 = 0
    case 2: free &= static_cast<uint16_t>(~0x001F); break;                 // reg1 = 0
    case 3: free |= static_cast<uint16_t>(0xF800 & ~mask); break;          // reg2 = 31
    case 4: free &= static_cast<uint16_t>(~0xF81F); break;                 // both 0
    default: break;
  }
  return static_cast<uint16_t>(fixed | free);
}

void AddRowSamples(const OpcodeRow* rows, std::vector<Slot>& slots, int perRow) {
  for (const OpcodeRow* row = rows; row->mask != 0; ++row) {
    for (int i = 0; i < perRow; ++i) {
      const uint16_t bits = i == 0 ? 0x0000 : i == 1 ? 0xFFFF : Random16();
      Slot s(4);
      s[0] = FillFree(row->match, row->mask, bits, i);
      uint16_t second = Random16();
      if (i == 0) second = 0;
      if (i == 1) second = 0xFFFF;
      if (row->secondMask != 0) {
        second = static_cast<uint16_t>((row->secondMatch & row->secondMask) |
                                       (second & ~row->secondMask));
      }
      // Reg3 (bits 11-15 of the second halfword) sometimes 0.
      if (i % 5 == 3) second = static_cast<uint16_t>(second & ~(0xF800 & ~row->secondMask));
      s[1] = second;
      s[2] = i == 1 ? 0xFFFF : i == 0 ? 0 : Random16();
      s[3] = i == 1 ? 0xFFFF : i == 0 ? 0 : Random16();
      slots.push_back(s);
    }
    // Every condition of SETF, SASF and CMOV, every system register number
    // of LDSR and STSR.
    for (unsigned value = 0; value < 32; ++value) {
      Slot s(4);
      s[0] = FillFree(row->match, row->mask, Random16(), 0);
      s[1] = static_cast<uint16_t>((row->secondMatch & row->secondMask) | (Random16() & ~row->secondMask));
      s[2] = Random16();
      s[3] = Random16();
      if (row->decoder == 14 || row->decoder == 7) {
        s[0] = static_cast<uint16_t>((s[0] & ~0x1F) | value);
      } else if ((row->decoder == 27 || row->decoder == 28) && value < 16) {
        s[1] = static_cast<uint16_t>((s[1] & ~0x1E) | (value << 1));
      } else {
        continue;
      }
      slots.push_back(s);
    }
    // Near misses of the second halfword: reserved bits 11-15 set, or one
    // bit of the fixed value flipped.
    for (int i = 0; row->secondMask != 0 && i < 6; ++i) {
      Slot s(4);
      s[0] = FillFree(row->match, row->mask, Random16(), 0);
      uint16_t second = static_cast<uint16_t>((row->secondMatch & row->secondMask) |
                                              (Random16() & ~row->secondMask));
      if (i < 3) {
        second = static_cast<uint16_t>(second | (Random16() & 0xF800) | 0x0800);
      } else {
        second = static_cast<uint16_t>(second ^ (1u << (NextRandom() % 16)));
      }
      s[1] = second;
      s[2] = Random16();
      s[3] = Random16();
      slots.push_back(s);
    }
  }
}

int Generate(const char* binPath, const char* listPath) {
  std::vector<Slot> slots;
  AddRowSamples(V850eOpcodeRows, slots, 24);
  AddRowSamples(BaseOpcodeRows, slots, 24);
  // Random halfwords: half fully random, half with the 32-bit format marker
  // (bits 5-10 all set) that most two-halfword forms share.
  for (int i = 0; i < 2400; ++i) {
    Slot s(4);
    for (uint16_t& h : s) h = Random16();
    if (i % 2 == 1) s[0] |= 0x07E0;
    slots.push_back(s);
  }
  std::ofstream bin(binPath, std::ios::binary);
  std::ofstream list(listPath);
  uint32_t address = 0;
  for (const Slot& s : slots) {
    for (int i = 0; i < 8; ++i) {
      const uint16_t h = i < 4 ? s[i] : 0;
      bin.put(static_cast<char>(h & 0xFF));
      bin.put(static_cast<char>(h >> 8));
    }
    char line[64];
    std::snprintf(line, sizeof line, "%08X %04X %04X %04X %04X\n", address, s[0], s[1], s[2], s[3]);
    list << line;
    address += 16;
  }
  return bin && list ? 0 : 1;
}

using namespace objdump_syntax;

struct ObjdumpLine {
  int bytes = 0;
  std::string text;  // empty for continuation lines
};

int Normalise(const char* build, const char* listPath, const char* objdumpPath) {
  std::ifstream objdump(objdumpPath);
  std::map<uint32_t, ObjdumpLine> lines;
  std::string line;
  while (std::getline(objdump, line)) {
    // "   1c:\t80 07 01 10 \tprepare\t{r27}, 0"
    const size_t colon = line.find(":\t");
    if (colon == std::string::npos) continue;
    const std::string addressText = Trim(line.substr(0, colon));
    if (addressText.empty() || addressText.find_first_not_of("0123456789abcdef") != std::string::npos) continue;
    const uint32_t address = static_cast<uint32_t>(std::strtoul(addressText.c_str(), nullptr, 16));
    const std::string after = line.substr(colon + 2);
    const size_t tab = after.find('\t');
    ObjdumpLine entry;
    const std::string bytes = Trim(after.substr(0, tab));
    entry.bytes = static_cast<int>((bytes.size() + 1) / 3);
    if (tab != std::string::npos) entry.text = Trim(after.substr(tab + 1));
    lines[address] = entry;
  }
  std::ifstream list(listPath);
  int missing = 0;
  while (std::getline(list, line)) {
    std::istringstream fields(line);
    std::string addressText;
    fields >> addressText;
    const uint32_t address = static_cast<uint32_t>(std::strtoul(addressText.c_str(), nullptr, 16));
    std::string halfwords;
    std::getline(fields, halfwords);
    auto it = lines.find(address);
    if (it == lines.end() || it->second.text.empty()) {
      ++missing;
      continue;
    }
    // Length: bytes up to the next line that starts an instruction.
    int length = 0;
    for (auto next = it; next != lines.end(); ++next) {
      if (next != it && !next->second.text.empty()) break;
      length += next->second.bytes;
    }
    std::string raw = it->second.text;
    for (char& c : raw) {
      if (c == '\t') c = ' ';
    }
    std::printf("%s\t%s\t%s\t%d\t%s\t%s\n", build, addressText.c_str(), Trim(halfwords).c_str(),
                length / 2, NormaliseText(it->second.text).c_str(), Trim(raw).c_str());
  }
  if (missing != 0) std::fprintf(stderr, "%d slots not found in objdump output\n", missing);
  return missing == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "generate" && argc == 4) return Generate(argv[2], argv[3]);
  if (mode == "normalise" && argc == 5) return Normalise(argv[2], argv[3], argv[4]);
  std::fprintf(stderr,
               "usage: %s generate OUT.bin OUT.list\n"
               "       %s normalise BUILD OUT.list OBJDUMP.txt\n",
               argv[0], argv[0]);
  return 2;
}
