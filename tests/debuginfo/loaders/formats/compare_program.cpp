// Test helper: tests/fixtures/formats/compare.c described for the format
// writers, with the addresses and frame offsets of its GCC build.
#include <fstream>
#include <sstream>

#include "tests/debuginfo/loaders/formats/program_description.h"
#include "tests/support/elf_sections.h"

namespace formats {
namespace {
// The line table as the GNU tools decode it (end-of-sequence rows left out).
std::vector<LineDesc> FixtureLines() {
  // A file that cannot be opened gives an empty list, since the first getline already fails.
  std::ifstream in(FixturePath("formats/compare_v850.lines.txt"));
  std::vector<LineDesc> lines;
  std::string text;
  while (std::getline(in, text)) {
    std::istringstream row(text);
    std::string file, line, address;
    // A row needs three fields, the right source name and a line number. Blank lines, headings and
    // rows whose line is "-" are dropped here, before std::stoul, which throws on text that is no
    // number.
    if (!(row >> file >> line >> address) || file != "compare.c" || line == "-") continue;
    lines.push_back({static_cast<uint32_t>(std::stoul(line)), static_cast<uint32_t>(std::stoul(address, nullptr, 16))});
  }
  return lines;
}
}  // namespace

ProgramDesc CompareProgram() {
  ProgramDesc p;
  p.unitName = "compare.c";
  p.low = 0xE8;
  p.high = 0x1F4;
  // Each enumerator is the index of its type in p.types, so the nine fundamental types and the
  // eight inserted after them must keep this order. Going by index lets Word name Bytes as a
  // member type before Bytes is described.
  enum : int {
    Char, UChar, Short, UShort, Int, UInt, Long, Float, Double, Count, Colour, Flags, Point, Word, Bytes, Table,
    IntPointer,
  };
  auto fundamental = [](const char* name, uint32_t number) {
    TypeDesc t{TypeKind::Fundamental, name};
    t.fundamental = number;
    return t;
  };
  p.types = {
      fundamental("char", 1), fundamental("unsigned char", 3), fundamental("short", 4),
      fundamental("unsigned short", 6), fundamental("int", 7), fundamental("unsigned int", 9),
      fundamental("long", 10), fundamental("float", 14), fundamental("double", 15),
  };
  TypeDesc count{TypeKind::Typedef, "Count"};
  count.target = UShort;
  TypeDesc colour{TypeKind::Enumeration, "Colour"};
  colour.size = 4;
  colour.enumerators = {{"Red", 0}, {"Green", 5}, {"Blue", 6}};
  TypeDesc flags{TypeKind::Structure, "Flags"};
  flags.size = 4;
  // The last two numbers are the width in bits and the position counted from the lowest bit: level
  // takes bits 4 to 7 of the word at offset 0.
  flags.members = {{"ready", UInt, 0, 1, 0}, {"mode", UInt, 0, 3, 1}, {"level", Int, 0, 4, 4}};
  TypeDesc point{TypeKind::Structure, "Point"};
  point.size = 4;
  point.members = {{"x", Short, 0}, {"y", Short, 2}};
  TypeDesc word{TypeKind::Union, "Word"};
  word.size = 4;
  word.members = {{"whole", Long, 0}, {"bytes", Bytes, 0}};
  TypeDesc bytes{TypeKind::Array};
  bytes.target = UChar;
  bytes.dimensions = {4};
  TypeDesc table{TypeKind::Array};
  table.target = Int;
  // The outer dimension comes first: 2 rows of 3 ints are 24 bytes, which is why gTable at
  // 0xFF8020 is followed by gPoint at 0xFF8038.
  table.dimensions = {2, 3};
  TypeDesc pointer{TypeKind::Pointer};
  pointer.target = Int;
  p.types.insert(p.types.end(), {count, colour, flags, point, word, bytes, table, pointer});

  auto global = [](const char* name, int type, uint32_t address) {
    return VariableDesc{name, type, Place::Static, static_cast<int32_t>(address), true};
  };
  p.globals = {
      global("gChar", Char, 0xFF8000),     global("gUChar", UChar, 0xFF8001),  global("gShort", Short, 0xFF8002),
      global("gUShort", Count, 0xFF8004),  global("gInt", Int, 0xFF8008),      global("gUInt", UInt, 0xFF800C),
      global("gLong", Long, 0xFF8010),     global("gFloat", Float, 0xFF8014),  global("gDouble", Double, 0xFF8018),
      global("gTable", Table, 0xFF8020),   global("gPoint", Point, 0xFF8038),  global("gFlags", Flags, 0xFF803C),
      global("gWord", Word, 0xFF8040),     global("gColour", Colour, 0xFF8044), global("gCount", Count, 0xFF8048),
      global("gPointer", IntPointer, 0xFF804C),
      VariableDesc{"sHidden", Int, Place::Static, 0xFF8050, false},
  };
  // Index 3 is gUShort, which ends up as plain unsigned short instead of Count; a global put in
  // ahead of it would shift the index.
  p.globals[3].type = UShort;
  auto frame = [](const char* name, int32_t offset) { return VariableDesc{name, Int, Place::Frame, offset}; };
  // The end address is the first one past the function: Scale stops at 0x146, where main begins.
  FunctionDesc scale{"Scale", true, Int, 0xE8, 0x146};
  scale.parameters = {frame("value", -20), frame("factor", -24)};
  scale.locals = {frame("result", -12)};
  scale.blocks = {BlockDesc{0x11A, 0x132, {frame("bias", -16)}}};
  FunctionDesc main{"main", true, Int, 0x146, 0x1F4};
  main.locals = {frame("total", -12), frame("i", -16)};
  p.functions = {main, scale};  // in the order GCC describes them
  p.lines = FixtureLines();
  return p;
}

}  // namespace formats
