// Test helper: a short description of a C program's debug information
// (types, globals, functions with their parameters, locals and blocks, the
// line table) that the DWARF 1 and vendor writers turn into sections.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace formats {

enum class TypeKind { Fundamental, Pointer, Structure, Union, Enumeration, Array, Typedef };

struct MemberDesc {
  std::string name;
  int type;
  uint32_t offset;
  uint32_t bitSize = 0;      // 0: no bit field
  uint32_t bitPosition = 0;  // from bit 0 of its 32-bit container
};

struct EnumeratorDesc {
  std::string name;
  int32_t value;
};

// A type; others refer to it by its index in ProgramDesc::types.
struct TypeDesc {
  TypeKind kind;
  std::string name{};
  uint32_t fundamental = 0;  // the DWARF 1 fundamental number
  int target = -1;           // pointer, array element, typedef
  uint32_t size = 0;         // structures, unions, enumerations
  std::vector<MemberDesc> members{};
  std::vector<EnumeratorDesc> enumerators{};
  std::vector<uint32_t> dimensions{};  // arrays, outermost first
};

enum class Place { Static, Frame, Register };

struct VariableDesc {
  std::string name;
  int type;
  Place place;
  int32_t value;  // address, frame offset from the entry stack pointer, register
  bool external = false;
};

struct BlockDesc {
  uint32_t low, high;
  std::vector<VariableDesc> variables;
};

struct FunctionDesc {
  std::string name;
  bool global;
  int returnType;
  uint32_t low, high;
  std::vector<VariableDesc> parameters{};
  std::vector<VariableDesc> locals{};
  std::vector<BlockDesc> blocks{};
};

struct LineDesc {
  uint32_t line, address;
};

struct ProgramDesc {
  std::string unitName;
  uint32_t low, high;
  std::vector<TypeDesc> types;
  std::vector<VariableDesc> globals;  // external ones and file statics
  std::vector<FunctionDesc> functions;
  std::vector<LineDesc> lines;
};

// The fixture program tests/fixtures/formats/compare.c as its GCC build
// places it (addresses, frame offsets, lines from compare_v850.lines.txt).
ProgramDesc CompareProgram();

}  // namespace formats
