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

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// Register number of a binutils register name, or -1.
int RegisterNumber(const std::string& name) {
  static const std::map<std::string, int> kAliases = {
      {"zero", 0}, {"hp", 2}, {"sp", 3}, {"gp", 4}, {"tp", 5}, {"ep", 30}, {"lp", 31}};
  auto it = kAliases.find(name);
  if (it != kAliases.end()) return it->second;
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'r' && std::isdigit(static_cast<unsigned char>(name[1]))) {
    for (size_t i = 1; i < name.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(name[i]))) return -1;
    }
    const int n = std::atoi(name.c_str() + 1);
    return n <= 31 ? n : -1;
  }
  return -1;
}

std::string Hex(long long value) {
  char text[24];
  if (value < 0) {
    std::snprintf(text, sizeof text, "-%llX", static_cast<unsigned long long>(-value));
  } else {
    std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(value));
  }
  return text;
}

// A decimal or 0x number; false when the text is no number.
bool ParseNumber(const std::string& text, long long* value) {
  if (text.empty()) return false;
  size_t i = 0;
  bool negative = false;
  if (text[0] == '-') {
    negative = true;
    i = 1;
  }
  if (i >= text.size()) return false;
  int base = 10;
  if (text.compare(i, 2, "0x") == 0) {
    base = 16;
    i += 2;
  }
  if (i >= text.size()) return false;
  long long v = 0;
  for (; i < text.size(); ++i) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else return false;
    v = v * base + d;
  }
  *value = negative ? -v : v;
  return true;
}

// PREPARE/DISPOSE register list as our 12-bit list value.
std::string RegisterListValue(const std::string& list) {
  static const int kBitOfRegister[32] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                         -1, -1, -1, -1, -1, -1, -1, -1, -1, 6,  5,
                                         4,  3,  10, 9,  8,  7,  2,  1,  11, 0};
  unsigned value = 0;
  std::string inner = list.substr(1, list.size() - 2);
  std::stringstream parts(inner);
  std::string part;
  while (std::getline(parts, part, ',')) {
    part = Trim(part);
    if (part.empty()) continue;
    int first, last;
    const size_t dash = part.find(" - ");
    if (dash != std::string::npos) {
      first = RegisterNumber(Trim(part.substr(0, dash)));
      last = RegisterNumber(Trim(part.substr(dash + 3)));
    } else {
      first = last = RegisterNumber(part);
    }
    if (first < 0 || last < 0) return "{?" + list + "}";
    for (int r = first; r <= last; ++r) {
      if (kBitOfRegister[r] < 0) return "{?" + list + "}";
      value |= 1u << kBitOfRegister[r];
    }
  }
  return Hex(value);
}

// Condition operand of SETF, SASF and CMOV as our mnemonic suffix: the
// condition code of binutils' name, shown with our first name for it.
std::string ConditionSuffix(const std::string& name) {
  static const std::map<std::string, unsigned> kCodes = {
      {"v", 0},  {"c/l", 1}, {"c", 1},   {"l", 1},    {"z", 2},   {"e", 2},   {"nh", 3},
      {"s/n", 4}, {"s", 4},  {"n", 4},   {"t", 5},    {"lt", 6},  {"le", 7},  {"nv", 8},
      {"nc/nl", 9}, {"nc", 9}, {"nl", 9}, {"nz", 10}, {"ne", 10}, {"h", 11},  {"ns/p", 12},
      {"ns", 12}, {"p", 12},  {"sa", 13}, {"ge", 14},  {"gt", 15}};
  auto it = kCodes.find(name);
  if (it == kCodes.end()) return "{?" + name + "}";
  return ConditionNameOf(it->second);
}

// One binutils operand in our syntax.
std::string NormaliseOperand(const std::string& operand, bool address) {
  if (operand.empty()) return operand;
  if (operand[0] == '{') return RegisterListValue(operand);
  const int reg = RegisterNumber(operand);
  if (reg >= 0) return "r" + std::to_string(reg);
  const size_t bracket = operand.find('[');
  if (bracket != std::string::npos && operand.back() == ']') {
    const std::string inside = operand.substr(bracket + 1, operand.size() - bracket - 2);
    const int base = RegisterNumber(inside);
    std::string text = bracket == 0 ? "" : NormaliseOperand(operand.substr(0, bracket), false);
    return text + "[" + (base >= 0 ? "r" + std::to_string(base) : inside) + "]";
  }
  long long value;
  if (ParseNumber(operand, &value)) {
    if (address) value &= 0xFFFFFFFFll;
    return Hex(value);
  }
  return Upper(operand);  // system registers and conditions
}

// Splits operands at commas outside braces.
std::vector<std::string> SplitOperands(const std::string& text) {
  std::vector<std::string> out;
  std::string current;
  int depth = 0;
  for (char c : text) {
    if (c == '{') ++depth;
    if (c == '}') --depth;
    if (c == ',' && depth == 0) {
      out.push_back(Trim(current));
      current.clear();
    } else {
      current += c;
    }
  }
  if (!Trim(current).empty()) out.push_back(Trim(current));
  return out;
}

std::string NormaliseText(const std::string& raw) {
  const size_t tab = raw.find('\t');
  std::string mnemonic = Trim(raw.substr(0, tab));
  const std::string rest = tab == std::string::npos ? "" : Trim(raw.substr(tab + 1));
  if (mnemonic.empty() || mnemonic[0] == '.') return "????";
  std::vector<std::string> operands = SplitOperands(rest);
  mnemonic = Upper(mnemonic);
  // Conditions are operands in binutils, part of the mnemonic in ours.
  if ((mnemonic == "SETF" || mnemonic == "SASF" || mnemonic == "CMOV") && !operands.empty()) {
    mnemonic += ConditionSuffix(operands.front());
    operands.erase(operands.begin());
  }
  const bool branch = mnemonic[0] == 'B' || mnemonic == "JR" || mnemonic == "JARL";
  std::string text = mnemonic;
  for (size_t i = 0; i < operands.size(); ++i) {
    text += i == 0 ? " " : ",";
    text += NormaliseOperand(operands[i], branch && i == 0);
  }
  return text;
}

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
