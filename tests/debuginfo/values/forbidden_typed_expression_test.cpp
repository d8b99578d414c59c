// Typed DWARF expressions the DWARF rules forbid, in a unit made here and
// loaded with "L": a typed constant whose size byte is not its base type's
// size, and a floating-point value taken as an address (by DW_OP_deref or
// as the place itself), give no value ("???"), never a number; the same
// expressions written as the rules ask give theirs.
//
// The function f (nops from 0x1000) is stopped at 0x1008; the int 258
// stands at mem = 0xFF8100.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/program/load_driver.h"
#include "core/runtime/parse.h"
#include "core/runtime/startup_options.h"
#include "core/target/register_file.h"
#include "core/target/target_memory.h"
#include "debuginfo/store/debug_info_store.h"
#include "tests/support/elf_builder.h"
#include "tests/support/emulator_test_support.h"

namespace {

using elfbuild::Bytes;

constexpr char kConfig[] = "MAP 0,3FFFF\r\nMAP FF8000,FFFFFF\r\n";
constexpr u32 kCode = 0x1000;
constexpr u32 kPc = 0x1008;
constexpr u32 kMem = 0xFF8100;

// DWARF operations of the expressions below.
constexpr u8 kDeref = 0x06, kStackValue = 0x9F, kConstType = 0xA4;
// The base types' offsets in the unit: behind its 11-byte header and the
// unit's entry (abbreviation, "typed.c", low_pc, high_pc).
constexpr u8 kDoubleOffset = 11 + 1 + 8 + 4 + 4;
constexpr u8 kIntOffset = kDoubleOffset + 1 + 7 + 2;

// Abbreviations: 1 compile_unit (name, low_pc, high_pc), 2 subprogram
// (name, low_pc, high_pc), 3 variable (name, type, location), 4 base_type
// (name, encoding, byte_size).
const Bytes kAbbrev = {1, 0x11, 1, 0x03, 0x08, 0x11, 0x01, 0x12, 0x01, 0, 0,
                       2, 0x2E, 1, 0x03, 0x08, 0x11, 0x01, 0x12, 0x01, 0, 0,
                       3, 0x34, 0, 0x03, 0x08, 0x49, 0x13, 0x02, 0x0A, 0, 0,
                       4, 0x24, 0, 0x03, 0x08, 0x3E, 0x0B, 0x0B, 0x0B, 0, 0,
                       0};

Bytes Le(u64 value, int bytes) {
  Bytes b;
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<u8>(value >> (8 * i)));
  return b;
}
// DW_OP_const_type of the base type at the offset with size bytes of value.
Bytes ConstType(u8 type, u8 size, u64 value) {
  Bytes b = {kConstType, type, size};
  const Bytes v = Le(value, size);
  b.insert(b.end(), v.begin(), v.end());
  return b;
}
Bytes Then(Bytes b, std::initializer_list<u8> more) {
  b.insert(b.end(), more);
  return b;
}

// 2.5 as a double; a double whose low word is mem (2.0000038... as a number).
constexpr u64 kTwoAndAHalf = 0x4004000000000000ull;
constexpr u64 kDoubleAtMem = 0x4000000000000000ull | kMem;

struct Variable {
  const char* name;
  u8 type;  // kDoubleOffset or kIntOffset
  Bytes location;
};

Bytes Info(const std::vector<Variable>& locals) {
  Bytes e;
  auto text = [&](const std::string& s) {
    e.insert(e.end(), s.begin(), s.end());
    e.push_back(0);
  };
  auto word = [&](u32 v) {
    const Bytes b = Le(v, 4);
    e.insert(e.end(), b.begin(), b.end());
  };
  e.push_back(1);
  text("typed.c");
  word(kCode);
  word(kCode + 0x40);
  e.push_back(4);
  text("double");
  e.insert(e.end(), {4, 8});  // DW_ATE_float, 8 bytes
  e.push_back(4);
  text("int");
  e.insert(e.end(), {5, 4});  // DW_ATE_signed, 4 bytes
  e.push_back(2);
  text("f");
  word(kCode);
  word(kCode + 0x40);
  for (const Variable& v : locals) {
    e.push_back(3);
    text(v.name);
    word(v.type);
    e.push_back(static_cast<u8>(v.location.size()));
    e.insert(e.end(), v.location.begin(), v.location.end());
  }
  e.insert(e.end(), {0, 0});
  // The unit's header: its length, version 2, abbreviations at 0, 4-byte
  // addresses.
  e.insert(e.begin(), {0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 4});
  elfbuild::Put(e, 0, static_cast<u32>(e.size()) - 4);
  return e;
}

class ForbiddenTypedExpression : public emutest::EmulatorCore {
 protected:
  void SetUp() override { ASSERT_TRUE(StartCore(kConfig)); }
  void TearDown() override {
    ObjectKind = 16;
    DisplayRadix = 16;
    emutest::EmulatorCore::TearDown();
    ResetDebugInfoStore();
  }
  void Load(const std::vector<Variable>& locals) {
    const Bytes elf = elfbuild::BuildElf({{".text", 1, 6, kCode, Bytes(0x40, 0)},
                                          {".debug_abbrev", 1, 0, 0, kAbbrev},
                                          {".debug_info", 1, 0, 0, Info(locals)}},
                                         {{"_f", kCode, 0x12, 1}, {"_etext", kCode + 0x40, 0x10, 1}}, {});
    std::ofstream(directory_ + "/typed.elf", std::ios::binary)
        .write(reinterpret_cast<const char*>(elf.data()), static_cast<std::streamsize>(elf.size()));
    ObjectKind = 1;  // "-XC"
    Command("L typed.elf");
    ASSERT_EQ(0u, LoadResult);
    driver.RunInCore([] {
      const u8 bytes[4] = {2, 1, 0, 0};  // 258
      WriteTargetBlock(bytes, kMem, sizeof bytes);
      RegisterFile.r[3] = 0xFFE000;
      ProgramCounter = kPc;
      WriteBackRegisters();
    });
    DisplayRadix = 10;
  }
  std::string Show(const std::string& expression) {
    std::string out = Command("? " + expression);
    while (!out.empty() && out.front() == '\n') out.erase(0, 1);
    return out;
  }
};

TEST_F(ForbiddenTypedExpression, WhatTheRulesForbidHasNoValue) {
  Load({// as the rules ask
        {"half", kDoubleOffset, Then(ConstType(kDoubleOffset, 8, kTwoAndAHalf), {kStackValue})},
        {"word", kIntOffset, Then(ConstType(kIntOffset, 4, kMem), {kDeref, kStackValue})},
        {"placed", kIntOffset, ConstType(kIntOffset, 4, kMem)},
        // a size byte that is not the type's size
        {"short", kDoubleOffset, Then(ConstType(kDoubleOffset, 4, 0x40200000), {kStackValue})},
        {"wide", kIntOffset, Then(ConstType(kIntOffset, 8, 7), {kStackValue})},
        // a double as an address
        {"through", kIntOffset, Then(ConstType(kDoubleOffset, 8, kDoubleAtMem), {kDeref, kStackValue})},
        {"at", kIntOffset, ConstType(kDoubleOffset, 8, kDoubleAtMem)}});
  const struct {
    const char* expression;
    const char* shown;
  } cases[] = {
      {"half", "(double ) 2.500000000000000e+000"},
      {"word", "(int ) 258 (0x102)"},
      {"placed", "(int ) 258 (0x102)"},
      {"short", "(double ) ???"},
      {"wide", "(int ) ???"},
      {"through", "(int ) ???"},
      {"at", "(int ) ???"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.shown, Show(c.expression)) << c.expression;
}

}  // namespace
