// Expressions over a GCC-built program: loaded with "L", run to main so
// that its start-up code has copied the initialised data, and given the
// types of a few globals as a DWARF reader describes them (GCC's layout of
// types.c as the GNU debugger reports it).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/run/break_table.h"
#include "core/runtime/startup_options.h"
#include "core/target/register_file.h"
#include "debuginfo/evaluator/evaluate.h"
#include "core/program/load_driver.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/global_symbols.h"
#include "tests/support/command_output.h"
#include "tests/support/emulator_test_support.h"
#include "tests/support/type_builder.h"

namespace {
using namespace typetest;

constexpr char kConfig[] = "MAP 0,3FFFF\r\nMAP FF8000,FFFFFF\r\nINIT_PC 0\r\nINIT_SP FFEF00\r\n";
const std::string kFixtures = std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/debuginfo/";

class LoadedGccProgram : public emutest::EmulatorCore {
 protected:
  void SetUp() override {
    ASSERT_TRUE(StartCore(kConfig));
    ObjectKind = 1;  // "-XC"
    std::filesystem::copy_file(kFixtures + "dbg_v850_O0.elf", directory_ + "/dbg_v850_O0.elf");
    Run("L dbg_v850_O0.elf");
    ASSERT_EQ(0u, LoadResult);
    Run("G main");
  }
  void TearDown() override {
    ObjectKind = 16;
    TypeRecordStyle = 0;
    LoadFileName[0] = 0;
    LoadFileGiven = 0;
    ClearBreakTable();
    emutest::EmulatorCore::TearDown();
    ResetDebugInfoStore();
  }
  std::string Run(const std::string& line) { return RunCommand(driver, line); }
};

// The same program with the types of its globals replaced by records built
// here, so that the evaluator is checked against a known encoding.
class GccProgram : public LoadedGccProgram {
 protected:
  void SetUp() override {
    LoadedGccProgram::SetUp();
    if (HasFatalFailure()) return;
    TypeRecordStyle = 1;
    const TypeId point = AddStruct("point", 4, {{"x", 0x81, 0}, {"y", 0x81, 2}}, true);
    const TypeId recordId = TypeIdsUsed + 512;
    const TypeId recordPointer = recordId + 1;
    ASSERT_EQ(recordId, AddStruct("record", 24,
                                  {{"tag", 0x80, 0},
                                   {"value", 0x82, 4},
                                   {"where", point, 8},
                                   {"next", recordPointer, 12},
                                   {"flags", 0x84, 16, 3, 0},
                                   {"mode", 0x84, 16, 5, 3},
                                   {"low", 0x85, 17, 4, 0},
                                   {"high", 0x85, 18, 12, 0},
                                   {"sign", 0x82, 20, 7, 0},
                                   {"wide", 0x86, 20, 25, 7}},
                                  true));
    ASSERT_EQ(recordPointer, MakePointerType(recordId, 0x73));
    const TypeId colour = AddEnum("colour", 0x82, {{"RED", 0}, {"GREEN", 2}, {"BLUE", 7}});
    const TypeId matrix = AddArray(AddArray(0x82, 4), 3);
    const TypeId points = AddArray(point, 5);
    const TypeId text = MakePointerType(0x80, 0x73);
    const TypeId intPointer = MakePointerType(0x82, 0x73);
    const TypeId total = AddAlias(AddAlias(0x86));
    const struct {
      const char* name;
      TypeId type;
    } globals[] = {
        {"counter", 0x82},  {"g_record", recordId}, {"g_point", point},   {"g_colour", colour},
        {"g_matrix", matrix}, {"g_points", points}, {"g_text", text},     {"g_int_ptr", intPointer},
        {"g_short", 0x81},  {"g_uchar", 0x84},     {"g_total", total},   {"g_bool", 0x8E},
        {"g_char", 0x80},   {"add", AddFunction(0x82)},
    };
    for (const auto& g : globals) {
      const u32 index = FindSymbol(g.name, 0);
      ASSERT_NE(0u, index) << g.name;
      SymbolAt(index - 1)->aux = g.type;
    }
  }
};

struct CommandCase {
  const char* command;
  const char* output;
};

const CommandCase kGlobals[] = {
      {"? counter", "\n(int ) 7 (0x7)"},
      {"? g_short", "\n(short ) -1234 (0xfb2e)"},
      {"? g_uchar", "\n(uchar ) 'ﾈ'    200 (0xc8)"},  // 0xC8 is a half-width kana
      {"? g_char", "\n(char ) 'A'     65 (0x41)"},
      {"? g_bool", "\n(bool ) true"},
      {"? g_total", "\n(uint ) 77 (0x4d)"},
      {"? g_point.y", "\n(short ) -4 (0xfffc)"},
      {"? g_record.value", "\n(int ) 42 (0x2a)"},
      {"? g_record.where.y", "\n(short ) 2 (0x2)"},
      {"? g_record.flags", "\n(uchar ) '\\x05'   5 (0x5)"},
      {"? g_record.mode", "\n(uchar ) '\\x11'  17 (0x11)"},
      {"? g_record.low", "\n(ushort ) 9 (0x9)"},
      {"? g_record.high", "\n(ushort ) 1000 (0x3e8)"},
      {"? g_record.sign", "\n(int ) -20 (0x6c)"},  // a signed field shows its own bits
      {"? g_record.wide", "\n(uint ) 123456 (0x1e240)"},
      {"? g_record.next", "\n(struct record *) *00000000"},
      {"? g_colour", "\n(enum colour ) BLUE (7)"},
      {"? g_matrix[2][3]", "\n(int ) 12 (0xc)"},
      {"? g_matrix[1][0] + g_matrix[0][1]", "\n(int ) 7 (0x7)"},
      {"? SIZEOF g_matrix", "\n(uint ) 48 (0x30)"},
      {"? SIZEOF g_matrix[1]", "\n(uint ) 16 (0x10)"},
      {"? g_points[4].x", "\n(short ) 0 (0x0)"},
      {"? &g_points[1] - &g_points[0]", "\n(int ) 1 (0x1)"},
      {"? *g_int_ptr", "\n(int ) 7 (0x7)"},
      {"? g_text[1]", "\n(char ) 'e'    101 (0x65)"},
      {"? ((struct record *)&g_record)->value", "\n(int ) 42 (0x2a)"},
      {"? add", "\n Ｃの変数が見つかりません"},
};

TEST_F(GccProgram, GlobalsMembersArraysPointersEnumsAndBitFields) {
  for (const auto& c : kGlobals) EXPECT_EQ(c.output, Run(c.command)) << c.command;
  // The result type follows the operands' type ids (short 0x81 above char
  // 0x80 here).
  EXPECT_EQ("\n(int ) 124 (0x7c)", Run("? g_record.where.x * 10 + g_record.tag"));
}

// The types as the DWARF reader stored them give the same values.
TEST_F(LoadedGccProgram, TheReadersTypesGiveTheSameValues) {
  for (const auto& c : kGlobals) EXPECT_EQ(c.output, Run(c.command)) << c.command;
}

TEST_F(GccProgram, ValWritesFieldsAndConditionsSeeThem) {
  EXPECT_EQ("\n(ushort ) 77 (0x4d)", Run("VAL g_record.high = 77"));
  EXPECT_EQ("\n(ushort ) 9 (0x9)", Run("? g_record.low"));
  EXPECT_EQ("\n(int ) -20 (0x6c)", Run("? g_record.sign"));
  // A signed field written and read again carries its sign.
  EXPECT_EQ("\n(int ) -1 (0x7f)", Run("VAL g_record.sign = -1"));
  EXPECT_EQ("\n(int ) -1 (0x7f)", Run("? g_record.sign"));
  EXPECT_EQ("\n(uint ) 123456 (0x1e240)", Run("? g_record.wide"));
  EXPECT_EQ("\n(int ) 8 (0x8)", Run("VAL ++counter"));
  EXPECT_EQ("\n(short ) 5 (0x5)", Run("VAL g_points[2].y = 5"));
  // The command language reads the same memory, and a condition sees it.
  u32 value = 0;
  driver.RunInCore([&] {
    const char* text = "*counter + VAL(g_matrix[2][3] == 12)";
    value = EvaluateAtCursor(&text);
  });
  EXPECT_EQ(9u, value);
}

}  // namespace
