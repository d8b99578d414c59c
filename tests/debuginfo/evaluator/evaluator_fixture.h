// A small typed program in the simulated target's RAM for the evaluator
// tests: globals of every basic type, arrays, structures, pointers, an
// enumeration, bit fields and a function, with their types in the store as
// a DWARF reader stores them.
#pragma once

#include <string>
#include <vector>

#include "core/runtime/parse.h"
#include "core/target/register_file.h"
#include "debuginfo/evaluator/evaluate.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/global_symbols.h"
#include "tests/support/memory_command_support.h"
#include "tests/support/type_builder.h"

namespace evaltest {

constexpr u32 kCounter = 0xFF8000;  // int counter = -1
constexpr u32 kUCount = 0xFF8004;   // unsigned ucount = 5
constexpr u32 kLetter = 0xFF8008;   // char letter = 'A'
constexpr u32 kSmall = 0xFF800A;    // short small = -2
constexpr u32 kFlag = 0xFF800C;     // _Bool flag = 1
constexpr u32 kTable = 0xFF8010;    // int table[4] = {10, 20, 30, 40}
constexpr u32 kOrigin = 0xFF8020;   // struct point origin = {3, 4}
constexpr u32 kPoints = 0xFF8028;   // struct point points[3] = {{1,2},{5,6},{7,8}}
constexpr u32 kCursor = 0xFF8040;   // struct point *cursor = &points[1]
constexpr u32 kColor = 0xFF8044;    // enum color color = BLUE (2)
constexpr u32 kBits = 0xFF8048;     // struct { unsigned a:3; int b:4; unsigned c:5; } bits
constexpr u32 kLine = 0xFF8050;     // struct segment { struct point from, to; } line
constexpr u32 kText = 0xFF8060;     // char *text = "hi"
constexpr u32 kTextData = 0xFF8070;
constexpr u32 kRatio = 0xFF8080;    // float ratio = 0.5f
constexpr u32 kMain = 0x100;        // int main(void)

struct ProgramTypes {
  TypeId point, pointPointer, points, table, color, bits, segment, charPointer, function;
};

class TypedProgram : public memtest::MemoryCommands {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Start());
    ResetDebugInfoStore();
    TypeRecordStyle = 1;
    DisplayRadix = 16;
    ErrorWord = 0;
    using namespace typetest;
    t.point = AddStruct("point", 8, {{"x", 0x82, 0}, {"y", 0x82, 4}}, true);
    t.pointPointer = MakePointerType(t.point, 0x73);
    t.points = AddArray(t.point, 3);
    t.table = AddArray(0x82, 4);
    t.color = AddEnum("color", 0x82, {{"RED", 0}, {"GREEN", 1}, {"BLUE", 2}});
    t.bits = AddStruct("flags", 4, {{"a", 0x86, 0, 3, 0}, {"b", 0x82, 0, 4, 3}, {"c", 0x86, 0, 5, 7}}, true);
    t.segment = AddStruct("segment", 16, {{"from", t.point, 0}, {"to", t.point, 8}}, true);
    t.charPointer = MakePointerType(0x80, 0x73);
    t.function = AddFunction(0x82);
    const struct {
      const char* name;
      u32 address;
      TypeId type;
    } symbols[] = {
        {"_counter", kCounter, 0x82}, {"_ucount", kUCount, 0x86},   {"_letter", kLetter, 0x80},
        {"_small", kSmall, 0x81},     {"_flag", kFlag, 0x8E},       {"_table", kTable, t.table},
        {"_origin", kOrigin, t.point}, {"_points", kPoints, t.points}, {"_cursor", kCursor, t.pointPointer},
        {"_color", kColor, t.color},  {"_bits", kBits, t.bits},     {"_line", kLine, t.segment},
        {"_text", kText, t.charPointer}, {"_ratio", kRatio, 0x88},  {"_main", kMain, t.function},
    };
    for (const auto& s : symbols) ASSERT_EQ(0, AddGlobalSymbol(s.name, s.address, s.type));
    SortSymbols();
    LoadWord(kCounter, 0xFFFFFFFF);
    LoadWord(kUCount, 5);
    Load(kLetter, {'A'});
    Load(kSmall, {0xFE, 0xFF});
    Load(kFlag, {1});
    for (u32 i = 0; i < 4; ++i) LoadWord(kTable + 4 * i, 10 * (i + 1));
    for (u32 i = 0; i < 2; ++i) LoadWord(kOrigin + 4 * i, 3 + i);
    const u32 points[] = {1, 2, 5, 6, 7, 8};
    for (u32 i = 0; i < 6; ++i) LoadWord(kPoints + 4 * i, points[i]);
    LoadWord(kCursor, kPoints + 8);
    LoadWord(kColor, 2);
    // a = 5, b = -3 (0b1101), c = 17
    LoadWord(kBits, 5u | (0xDu << 3) | (17u << 7));
    const u32 line[] = {11, 12, 13, 14};
    for (u32 i = 0; i < 4; ++i) LoadWord(kLine + 4 * i, line[i]);
    LoadWord(kText, kTextData);
    Load(kTextData, {'h', 'i', 0});
    LoadWord(kRatio, 0x3F000000);
    RegisterFile.r[3] = 0xFF8100;  // sp
    LoadWord(0xFF8100, 0x1111);
    LoadWord(0xFF8104, 0x2222);
    RegisterFile.r[5] = 0x55;
    ProgramCounter = kMain;
  }
  void TearDown() override {
    TypeRecordStyle = 0;
    ResetDebugInfoStore();
    memtest::MemoryCommands::TearDown();
  }

  void LoadWord(u32 address, u32 value) {
    Load(address, {static_cast<u8>(value), static_cast<u8>(value >> 8), static_cast<u8>(value >> 16),
                   static_cast<u8>(value >> 24)});
  }
  u32 Word(u32 address) {
    const std::vector<u8> b = Bytes(address, 4);
    return b[0] | b[1] << 8 | b[2] << 16 | static_cast<u32>(b[3]) << 24;
  }

  // Evaluates a typed expression from the front end's stack: mode 0 "?",
  // 1 "VAL".
  i16 Typed(const std::string& text, ValueRecord* value, int mode = 0) {
    ErrorWord = 0;
    ExpressionScopeRange = {0, 0};
    const i16 error = EvaluateExpression(value, ProgramCounter, text.c_str(), mode);
    ErrorWord = 0;
    return error;
  }
  // A command-language operand.
  u32 Operand(const std::string& text, i16* error, std::string* rest = nullptr) {
    ErrorWord = 0;
    const char* p = text.c_str();
    const u32 value = EvaluateAtCursor(&p);
    *error = ErrorWord;
    ErrorWord = 0;
    if (rest) *rest = p;
    return value;
  }

  ProgramTypes t{};
};

}  // namespace evaltest
