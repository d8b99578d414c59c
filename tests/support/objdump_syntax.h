// binutils' V850 disassembly text rewritten into the syntax of our
// disassembler: register numbers instead of names, hexadecimal values,
// conditions as mnemonic suffixes, PREPARE/DISPOSE register lists as our
// list value. The disassembler's differential fixture and the listing's
// comparison with objdump share it.
#pragma once

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/v850/opcode_tables.h"

namespace objdump_syntax {

inline std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

inline std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// Register number of a binutils register name, or -1.
inline int RegisterNumber(const std::string& name) {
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

inline std::string Hex(long long value) {
  char text[24];
  if (value < 0) {
    std::snprintf(text, sizeof text, "-%llX", static_cast<unsigned long long>(-value));
  } else {
    std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(value));
  }
  return text;
}

// A decimal or 0x number; false when the text is no number.
inline bool ParseNumber(const std::string& text, long long* value) {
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
inline std::string RegisterListValue(const std::string& list) {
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
inline std::string ConditionSuffix(const std::string& name) {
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
inline std::string NormaliseOperand(const std::string& operand, bool address) {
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
inline std::vector<std::string> SplitOperands(const std::string& text) {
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

inline std::string NormaliseText(const std::string& raw) {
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

}  // namespace objdump_syntax
