// Test helper: writes a COFF program for the V850 from a short description
// (sections, files with their tags, functions with blocks, variables and
// lines, globals), and tells where its tables landed so that tests can
// damage them.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace coffwriter {

// Base types (n_type & 0xF) and derived levels.
enum Base : uint16_t {
  TNull = 0, TArg = 1, TChar = 2, TShort = 3, TInt = 4, TLong = 5, TFloat = 6, TDouble = 7, TStruct = 8,
  TUnion = 9, TEnum = 10, TMoe = 11, TUChar = 12, TUShort = 13, TUInt = 14, TULong = 15,
};
enum Derived : uint16_t { DPtr = 1, DFcn = 2, DAry = 3 };
// The type word of a base with derived levels given from the outermost in
// ("int *a[2]" is Type(TInt, {DAry, DPtr})).
uint16_t Type(uint16_t base, std::vector<uint16_t> derived = {});

// Storage classes.
enum Class : uint8_t {
  CAuto = 1, CExt = 2, CStat = 3, CReg = 4, CMos = 8, CArg = 9, CStrTag = 10, CMou = 11, CUnTag = 12,
  CTpdef = 13, CEnTag = 15, CMoe = 16, CRegParm = 17, CField = 18, CBlock = 100, CFcn = 101, CEos = 102,
  CFile = 103,
};

// A variable, parameter, member, enumerator or typedef. Its auxiliary entry
// is written when it names a tag, has dimensions, a size or a width.
struct Variable {
  std::string name{};
  uint8_t storageClass{};
  uint16_t type{};
  uint32_t value{};  // address, frame offset, register, member offset, enumerator
  std::string tag{};  // the tag's symbol name (struct, union, enum types)
  std::vector<uint16_t> dimensions{};
  uint16_t size = 0;  // the auxiliary size (a tag's or an array's bytes)
  uint8_t width = 0;  // a bit field's width
  int16_t section = 0;
};

struct Block {
  uint32_t begin{}, end{};  // [begin, end)
  uint16_t firstLine{}, lastLine{};
  std::vector<Variable> variables{};
  std::vector<Block> inner{};
};

struct Function {
  std::string name{};
  bool isStatic{};
  uint16_t returnType{};  // the function level is added
  uint32_t address{}, size{};
  int16_t section{};
  // (line, address) pairs in table order; the first is the function's own
  // line at its address.
  std::vector<std::pair<uint16_t, uint32_t>> lines{};
  std::vector<Variable> variables{};  // parameters and locals of the body
  std::vector<Block> blocks{};
  std::string returnTag{};
};

struct Tag {
  uint8_t storageClass{};  // CStrTag, CUnTag, CEnTag
  std::string name{};
  uint16_t size{};
  std::vector<Variable> members{};
};

struct File {
  std::string name{};
  std::vector<Tag> tags{};
  std::vector<Variable> typedefs{};
  std::vector<Function> functions{};
  std::vector<Variable> globals{};  // CExt and CStat, after the functions
};

struct Section {
  std::string name{};
  uint32_t vaddr{}, paddr{};
  std::vector<uint8_t> bytes{};
};

struct Program {
  std::vector<Section> sections{};
  int textSection = 1;  // 1-based number of the section whose line block holds the lines
  std::vector<File> files{};
};

// Where the writer put things.
struct Image {
  std::vector<uint8_t> bytes;
  uint32_t sectionHeaders;  // file offset of the first section header
  uint32_t lineTable;       // of the first line entry
  uint32_t symbolTable;
  uint32_t stringTable;
  uint32_t symbolCount;
  std::map<std::string, uint32_t> symbolIndex;  // first symbol of each name
  // File offset of a symbol's entry and of its first auxiliary entry.
  uint32_t SymbolOffset(const std::string& name) const;
  uint32_t AuxOffset(const std::string& name) const { return SymbolOffset(name) + 18; }
  void Put16(uint32_t at, uint16_t v);
  void Put32(uint32_t at, uint32_t v);
};

Image Write(const Program& program);
// Writes the bytes to a file; false on failure.
bool Save(const std::vector<uint8_t>& bytes, const std::string& path);

}  // namespace coffwriter
