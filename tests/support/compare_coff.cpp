// Test helper: the format-comparison program described in COFF, with the
// code, data and global symbols of its GCC build.
#include "tests/support/compare_coff.h"

#include <fstream>
#include <map>
#include <sstream>

#include "tests/support/elf_sections.h"

namespace {
using namespace coffwriter;

// Reads four bytes, lowest first, without a bounds check, so callers must ensure at + 4 does not
// pass the end. The cast keeps a top byte of 0x80 or more from being shifted into the sign bit of
// an int.
uint32_t Get32(const std::vector<uint8_t>& d, size_t at) {
  return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<uint32_t>(d[at + 3]) << 24;
}

// The GCC build's line table as the GNU tools decode it: (line, address).
std::vector<std::pair<uint16_t, uint32_t>> DecodedLines() {
  // Each call reads the fixture again. A file that cannot be opened gives no rows and so an empty
  // table.
  std::ifstream in(FixturePath("formats/compare_v850.lines.txt"));
  std::vector<std::pair<uint16_t, uint32_t>> lines;
  for (std::string row; std::getline(in, row);) {
    std::istringstream fields(row);
    std::string file, line, address;
    // Drops headings, blank rows, rows of other source files and rows whose line is "-". What
    // remains must start with numbers, since stoul throws otherwise.
    if (!(fields >> file >> line >> address) || file != "compare.c" || line == "-") continue;
    lines.push_back({static_cast<uint16_t>(std::stoul(line)), static_cast<uint32_t>(std::stoul(address, nullptr, 16))});
  }
  return lines;
}

// Keeps the table's order and takes the half-open range [low, high), so a row at 0x146 belongs to
// _main and not to _Scale, which ends there.
std::vector<std::pair<uint16_t, uint32_t>> LinesIn(uint32_t low, uint32_t high) {
  std::vector<std::pair<uint16_t, uint32_t>> in;
  for (const auto& l : DecodedLines())
    if (l.second >= low && l.second < high) in.push_back(l);
  return in;
}

// An external variable in section 3, which is .data in the section list of CompareProgramInCoff.
Variable Global(const char* name, uint16_t type, uint32_t address, const char* tag = "", uint16_t size = 0,
                std::vector<uint16_t> dimensions = {}) {
  return Variable{name, CExt, type, address, tag, std::move(dimensions), size, 0, 3};
}
}  // namespace

std::string CompareElfPath() { return FixturePath("formats/compare_v850.elf"); }

coffwriter::Program CompareProgramInCoff() {
  const std::string elf = CompareElfPath();
  Program p;
  // The order fixes the 1-based numbers used below: .vectors is 1, .text 2 and .data 3. The .data
  // section has different virtual and physical addresses, 0xFF8000 and 0x234.
  p.sections = {
      {".vectors", 0x0, 0x0, ReadElfSection(elf, ".vectors")},
      {".text", 0x64, 0x64, ReadElfSection(elf, ".text")},
      {".data", 0xFF8000, 0x234, ReadElfSection(elf, ".data")},
  };
  p.textSection = 2;
  // No code means the ELF build could not be read, and the caller gets an empty program instead of
  // a partial one.
  if (p.sections[1].bytes.empty()) return {};
  File f;
  f.name = "compare.c";
  // A bit field's value is its first bit: _ready takes bit 0, _mode bits 1 to 3 and _level bits 4
  // to 7. Union members all start at offset 0.
  f.tags = {
      {CEnTag, "_Colour", 4, {{"_Red", CMoe, TMoe, 0}, {"_Green", CMoe, TMoe, 5}, {"_Blue", CMoe, TMoe, 6}}},
      {CStrTag,
       "_Flags",
       4,
       {{"_ready", CField, TUInt, 0, "", {}, 0, 1},
        {"_mode", CField, TUInt, 1, "", {}, 0, 3},
        {"_level", CField, TInt, 4, "", {}, 0, 4}}},
      {CStrTag, "_Point", 4, {{"_x", CMos, TShort, 0}, {"_y", CMos, TShort, 2}}},
      {CUnTag, "_Word", 4, {{"_whole", CMou, TLong, 0}, {"_bytes", CMou, Type(TUChar, {DAry}), 0, "", {4}, 4}}},
  };
  f.typedefs = {{"_Count", CTpdef, TUShort, 0}};
  // The address plus the size must equal the upper bound given to LinesIn: 0xE8 + 0x5E = 0x146,
  // where _main starts.
  Function scale{"_Scale", false, TInt, 0xE8, 0x5E, 2, LinesIn(0xE8, 0x146)};
  // Frame offsets are negative and stored as 32-bit two's complement, so -20 becomes 0xFFFFFFEC.
  scale.variables = {{"_value", CArg, TInt, static_cast<uint32_t>(-20)},
                     {"_factor", CArg, TInt, static_cast<uint32_t>(-24)},
                     {"_result", CAuto, TInt, static_cast<uint32_t>(-12)}};
  // The block's addresses lie inside _Scale's own range, and _bias is visible only there.
  scale.blocks = {{0x11A, 0x132, 45, 46, {{"_bias", CAuto, TInt, static_cast<uint32_t>(-16)}}, {}}};
  Function main{"_main", false, TInt, 0x146, 0xAE, 2, LinesIn(0x146, 0x1F4)};
  main.variables = {{"_total", CAuto, TInt, static_cast<uint32_t>(-12)},
                    {"_i", CAuto, TInt, static_cast<uint32_t>(-16)}};
  f.functions = {scale, main};
  // Addresses are those of the build's .data section. For example, _gTable holds 2 * 3 ints of 4
  // bytes, 24 in all, so it ends at 0xFF8038, where _gPoint starts.
  f.globals = {
      Global("_gChar", TChar, 0xFF8000),
      Global("_gUChar", TUChar, 0xFF8001),
      Global("_gShort", TShort, 0xFF8002),
      Global("_gUShort", TUShort, 0xFF8004),
      Global("_gInt", TInt, 0xFF8008),
      Global("_gUInt", TUInt, 0xFF800C),
      Global("_gLong", TLong, 0xFF8010),
      Global("_gFloat", TFloat, 0xFF8014),
      Global("_gDouble", TDouble, 0xFF8018),
      Global("_gTable", Type(TInt, {DAry, DAry}), 0xFF8020, "", 24, {2, 3}),
      Global("_gPoint", TStruct, 0xFF8038, "_Point", 4),
      Global("_gFlags", TStruct, 0xFF803C, "_Flags", 4),
      Global("_gWord", TUnion, 0xFF8040, "_Word", 4),
      Global("_gColour", TEnum, 0xFF8044, "_Colour", 4),
      Global("_gCount", TUShort, 0xFF8048),
      Global("_gPointer", Type(TInt, {DPtr}), 0xFF804C),
      Variable{"_sHidden", CStat, TInt, 0xFF8050, "", {}, 0, 0, 3},
  };
  // The globals in the order of the build's symbol table (symbols at one
  // address are listed in the order they were added); those compare.c
  // does not define (start-up code, the linker's and the run-time
  // library's) untyped as an assembler writes them. The start-up code's
  // entry is "__start", as the COFF reader looks for it.
  const std::vector<uint8_t> symtab = ReadElfSection(elf, ".symtab");
  const std::vector<uint8_t> strtab = ReadElfSection(elf, ".strtab");
  // Lookup by name lets the loop below take its order from the ELF symbols and its types from the
  // descriptions.
  std::map<std::string, Variable> described;
  for (const Variable& v : f.globals) described[v.name] = v;
  std::vector<Variable> globals;
  // An ELF32 symbol entry has 16 bytes. The condition also keeps the unchecked reads at offsets up
  // to 15 within the table.
  for (size_t at = 0; at + 16 <= symtab.size(); at += 16) {
    const uint8_t binding = symtab[at + 12] >> 4;
    const uint16_t section = static_cast<uint16_t>(symtab[at + 14] | symtab[at + 15] << 8);
    const uint32_t name = Get32(symtab, at);
    // Keeps global (1) and weak (2) symbols that are defined, as section 0 marks an undefined one.
    if ((binding != 1 && binding != 2) || section == 0 || name >= strtab.size()) continue;
    std::string text = reinterpret_cast<const char*>(&strtab[name]);
    // The two functions are already in f.functions and would otherwise be listed a second time as
    // untyped globals.
    if (text.empty() || text == "_Scale" || text == "_main") continue;
    if (text == "_start") text = "__start";
    auto it = described.find(text);
    globals.push_back(it != described.end() ? it->second
                                            : Variable{text, CExt, TNull, Get32(symtab, at + 4), "", {}, 0, 0, 1});
  }
  // A static has local binding, which the loop skips, so it is added by hand after the external
  // symbols.
  globals.push_back(described.at("_sHidden"));
  f.globals = globals;
  p.files = {f};
  return p;
}
