// UX over every function of a GCC -mv850e -O2 program on the simulated
// V850E, compared line by line with GNU objdump's listing of the same
// program (committed with the fixture): the debugger takes the V850E
// features from the target's chip, so no instruction is "????" and each one
// shows objdump's mnemonic and operands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "core/target/cpu_features.h"
#include "tests/support/command_output.h"
#include "tests/support/objdump_syntax.h"
#include "tests/support/side_by_side_program.h"

namespace {

struct ObjdumpInstruction {
  u32 address = 0;
  std::string raw;   // objdump's text
  std::string ours;  // the same in our syntax
};
struct ObjdumpFunction {
  std::string name;
  u32 start = 0;
  std::vector<ObjdumpInstruction> instructions;
};

std::vector<ObjdumpFunction> ReadObjdumpListing(const std::string& path) {
  std::vector<ObjdumpFunction> functions;
  std::ifstream in(path);
  const std::regex head("^([0-9a-f]+) <([^>]+)>:$");
  const std::regex row("^ +([0-9a-f]+):\t(.*)$");
  std::string line;
  std::smatch m;
  while (std::getline(in, line)) {
    if (std::regex_match(line, m, head)) {
      functions.push_back({m[2], static_cast<u32>(std::stoul(m[1], nullptr, 16)), {}});
    } else if (std::regex_match(line, m, row) && !functions.empty()) {
      std::string text = m[2];
      // "jarl 1ca <_deep>, lp": the address alone, hexadecimal.
      text = std::regex_replace(text, std::regex(" <[^>]*>"), "");
      text = std::regex_replace(text, std::regex("^(b[a-z]+|jr|jarl)\t([0-9a-f]+)"), "$1\t0x$2");
      functions.back().instructions.push_back(
          {static_cast<u32>(std::stoul(m[1], nullptr, 16)), m[2], objdump_syntax::NormaliseText(text)});
    }
  }
  return functions;
}

// Our listing's instruction rows: "ADDRESS CODE  MNEMONIC  operands".
std::map<u32, std::string> ListingRows(const std::string& listing) {
  std::map<u32, std::string> rows;
  const std::regex row("^([0-9A-F]{8}) [0-9A-F.]+ +(\\S+)(?: +(\\S.*))?$");
  std::smatch m;
  size_t begin = 0;
  while (begin < listing.size()) {
    size_t end = listing.find('\n', begin);
    if (end == std::string::npos) end = listing.size();
    std::string line = listing.substr(begin, end - begin);
    begin = end + 1;
      std::string plain;
    for (char c : line) plain += c == '\t' ? ' ' : c;
    // The symbol name after a code address stands between highlight bytes
    // (shown as '?' once converted): "JARL 24E <main> ,r31".
    plain = std::regex_replace(plain, std::regex(" \\?[^?]*\\? ?"), "");
    while (!plain.empty() && plain.back() == ' ') plain.pop_back();
    if (std::regex_match(plain, m, row))
      rows[static_cast<u32>(std::stoul(m[1], nullptr, 16))] = m[3].matched ? m[2].str() + " " + m[3].str() : m[2].str();
  }
  return rows;
}

// The naming differences between the two listings: our branch table names
// BC, BZ, BNC, BNZ before their aliases BL, BE, BNL, BNE; binutils adds the
// names later variants give a system register ("CTBP/DPA0L").
bool SameName(const std::string& ours, const std::string& theirs) {
  static const std::map<std::string, std::string> kAlias = {{"BC", "BL"}, {"BZ", "BE"}, {"BNC", "BNL"}, {"BNZ", "BNE"}};
  const auto alias = kAlias.find(ours);
  return ours == theirs || (alias != kAlias.end() && alias->second == theirs) || theirs.rfind(ours + "/", 0) == 0;
}

class ObjdumpListing : public sidebyside::SideBySideProgram {
 protected:
  // Our operand names a symbol where objdump gives its address.
  bool SameOperand(const std::string& ours, const std::string& theirs) {
    if (SameName(ours, theirs)) return true;
    u32 value = 0;
    if (!image.FindSymbol("_" + ours, &value) && !image.FindSymbol(ours, &value)) return false;
    return objdump_syntax::Hex(value) == theirs;
  }
  bool Same(const std::string& ours, const std::string& theirs) {
    const size_t a = ours.find(' '), b = theirs.find(' ');
    if (!SameName(ours.substr(0, a), theirs.substr(0, b))) return false;
    if (a == std::string::npos || b == std::string::npos) return a == b;
    const std::vector<std::string> o = objdump_syntax::SplitOperands(ours.substr(a + 1));
    const std::vector<std::string> t = objdump_syntax::SplitOperands(theirs.substr(b + 1));
    if (o.size() != t.size()) return false;
    for (size_t i = 0; i < o.size(); ++i)
      if (!SameOperand(o[i], t[i])) return false;
    return true;
  }
};

// GCC's switch table after "jmp [reg]": words of offsets from the table's
// start, up to the first case's code. Neither side knows it is data.
std::vector<std::pair<u32, u32>> JumpTables(const ObjdumpFunction& f, const std::function<u32(u32)>& readHalf) {
  std::vector<std::pair<u32, u32>> tables;
  for (size_t i = 0; i + 1 < f.instructions.size(); ++i) {
    const std::string& text = f.instructions[i].raw;
    if (text.rfind("jmp\t[", 0) != 0 || text == "jmp\t[lp]") continue;
    const u32 start = f.instructions[i + 1].address;
    u32 end = start + 0x10000;
    for (u32 a = start; a < end; a += 4) end = std::min(end, start + readHalf(a));
    tables.push_back({start, end});
  }
  return tables;
}

TEST_P(ObjdumpListing, EveryFunctionListsAsObjdumpShowsIt) {
  // The simulated chip is a V850E: start-up took its features.
  ASSERT_EQ(0xC0, CpuFeatureFlags);
  const std::vector<ObjdumpFunction> functions = ReadObjdumpListing(sidebyside::kFixtures + "inv_v850e_O2.objdump");
  ASSERT_GE(functions.size(), 15u);
  int compared = 0;
  std::string differences;
  for (const ObjdumpFunction& f : functions) {
    if (f.instructions.empty()) continue;
    const u32 last = f.instructions.back().address;
    const std::string listing = RunCommand(driver, "UX " + Hex(f.start) + "," + Hex(last));
    const std::map<u32, std::string> rows = ListingRows(listing);
    const auto tables = JumpTables(f, [](u32 a) { return static_cast<u32>(EmuReadHalf(a)); });
    // No row is "????", a switch table's words included.
    for (const auto& [address, text] : rows)
      if (text.find("????") != std::string::npos) differences += f.name + " " + Hex(address) + ": ours [" + text + "]\n";
    for (const ObjdumpInstruction& i : f.instructions) {
      bool data = false;
      for (const auto& [low, high] : tables) data = data || (i.address >= low && i.address < high);
      if (data) continue;
      const auto ours = rows.find(i.address);
      const std::string text = ours == rows.end() ? "(no row)" : ours->second;
      // Our listing separates mnemonic and operands by blanks.
      std::string compact = std::regex_replace(text, std::regex(" +"), " ");
      ++compared;
      if (compact.find("????") != std::string::npos || !Same(compact, i.ours))
        differences += f.name + " " + Hex(i.address) + ": ours [" + compact + "] objdump [" + i.ours + "] (" + i.raw + ")\n";
    }
  }
  std::printf("  %zu functions, %d instructions compared with objdump\n", functions.size(), compared);
  EXPECT_GE(compared, 400);
  EXPECT_EQ("", differences);
}

INSTANTIATE_TEST_SUITE_P(V850eO2, ObjdumpListing, ::testing::Values("inv_v850e_O2.elf"));

}  // namespace
