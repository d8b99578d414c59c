// The DWARF 2 ".debug_info" reader on GCC's output: units, functions,
// blocks and variables as scope records, types in the type language
// (bit-fields in char and short containers, 64-bit integers, void,
// arrays, unions, enumerations), and damaged sections that end in a format
// error or lose only the entry, never a crash.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/runtime/startup_options.h"
#include "debuginfo/loaders/debug_readers.h"
#include "debuginfo/loaders/dwarf_info_section.h"
#include "debuginfo/loaders/dwarf_line_section.h"
#include "debuginfo/loaders/dwarf_sections.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/global_symbols.h"
#include "debuginfo/store/name_handle.h"
#include "debuginfo/store/scope_records.h"
#include "debuginfo/store/source_modules.h"
#include "debuginfo/store/type_table.h"
#include "tests/support/elf_sections.h"

namespace {
Dwarf2SectionData SectionsOf(const std::string& elf) {
  const std::string path = FixturePath(elf);
  Dwarf2SectionData s;
  s.info = ReadElfSection(path, ".debug_info");
  s.abbrev = ReadElfSection(path, ".debug_abbrev");
  s.loc = ReadElfSection(path, ".debug_loc");
  s.str = ReadElfSection(path, ".debug_str");
  s.line = ReadElfSection(path, ".debug_line");
  return s;
}

class DwarfInfo : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureDebugInfoStore();
    ResetDebugInfoStore();
    ObjectKind = 1;
  }
  void TearDown() override {
    ResetDwarf2Sections();
    ResetDebugInfoStore();
    ObjectKind = 16;
  }
  int Read(const Dwarf2SectionData& sections) {
    Dwarf2Sections = sections;
    const int r = ReadDwarf2InfoSections();
    SortSymbols();
    return r;
  }
  // The record of a type id, following aliases (0x83) to the first other
  // record; empty for a basic id.
  std::vector<u8> Record(u32 id) {
    for (int guard = 0; guard < 16 && id >= FirstTableTypeId; ++guard) {
      u8* prefix = TypeRecordPtr(id);
      if (prefix == nullptr) return {};
      u32 length = 0;
      const u8* data = PoolEntry(prefix, &length);
      std::vector<u8> r(data, data + length);
      if (r.size() >= 5 && r[0] == 0x83) {
        id = r[1] | r[2] << 8 | r[3] << 16 | static_cast<u32>(r[4]) << 24;
        continue;
      }
      return r;
    }
    return {};
  }
  // The basic id an alias chain ends in, 0 for a record.
  u32 Basic(u32 id) {
    for (int guard = 0; guard < 16; ++guard) {
      if (id < FirstTableTypeId) return id;
      const std::vector<u8> r = RawRecord(id);
      if (r.size() < 5 || r[0] != 0x83) return 0;
      id = r[1] | r[2] << 8 | r[3] << 16 | static_cast<u32>(r[4]) << 24;
    }
    return 0;
  }
  std::vector<u8> RawRecord(u32 id) {
    u8* prefix = TypeRecordPtr(id);
    if (prefix == nullptr) return {};
    u32 length = 0;
    const u8* data = PoolEntry(prefix, &length);
    return std::vector<u8>(data, data + length);
  }
  u32 SymbolType(const char* name) {
    const u32 index = FindSymbol(name, 2);
    EXPECT_NE(0u, index) << name;
    return index ? SymbolAt(index - 1)->aux : 0;
  }
  std::string Name(const ScopeRecord* r) {
    char text[256];
    NameText(r->name, text, sizeof text);
    return text;
  }
  const ScopeRecord* Variable(const char* name) {
    for (u32 i = 0; i < ScopeCount; ++i) {
      const ScopeRecord* r = ScopeAt(i);
      if (r->kind >= ScopeStatic && r->kind <= ScopeRegister && Name(r) == name) return r;
    }
    return nullptr;
  }
};

TEST_F(DwarfInfo, GlobalsGetTheirTypesInTheTypeLanguage) {
  ASSERT_EQ(0, Read(SectionsOf("dwarf/probe_v850_O0.elf")));
  EXPECT_EQ(0x83u, Basic(SymbolType("big")));    // long long: the 8-byte types
  EXPECT_EQ(0x87u, Basic(SymbolType("ubig")));
  EXPECT_EQ(0x82u, Basic(SymbolType("counter")));  // volatile int: the qualifier dropped
  // const void *: a 4-byte pointer to void.
  const std::vector<u8> opaque = Record(SymbolType("opaque"));
  ASSERT_EQ(7u, opaque.size());
  EXPECT_EQ(0x7A, opaque[0]);
  EXPECT_EQ(0x73, opaque[1]);
  const u32 target = opaque[3] | opaque[4] << 8 | opaque[5] << 16 | static_cast<u32>(opaque[6]) << 24;
  EXPECT_EQ(0x8Fu, Basic(target));
  // int grid[3][4]: {x, 3, elements {x, 4, int}}.
  const std::vector<u8> grid = Record(SymbolType("grid"));
  ASSERT_EQ(7u, grid.size());
  EXPECT_EQ((std::vector<u8>{0x78, 3 << 3}), std::vector<u8>(grid.begin(), grid.begin() + 2));
  const u32 inner = grid[3] | grid[4] << 8 | grid[5] << 16 | static_cast<u32>(grid[6]) << 24;
  const std::vector<u8> row = Record(inner);
  ASSERT_EQ(7u, row.size());
  EXPECT_EQ(4 << 3, row[1]);
  // Functions: {u, 0x80, 0x83 return type, 'd', parameter count}.
  const std::vector<u8> accumulate = Record(SymbolType("Accumulate"));
  ASSERT_EQ(9u, accumulate.size());
  EXPECT_EQ(0x75, accumulate[0]);
  EXPECT_EQ(2, accumulate[8]);
  EXPECT_EQ(0, Record(SymbolType("main"))[8]);
}

TEST_F(DwarfInfo, StructuresUnionsEnumerationsAndBitFields) {
  ASSERT_EQ(0, Read(SectionsOf("dwarf/probe_v850_O0.elf")));
  // struct Flags, 12 bytes, 5 members: the bit positions count from bit 0 of
  // each member's own container (char, short, int).
  const std::vector<u8> flags = Record(SymbolType("flags"));
  ASSERT_GT(flags.size(), 12u);
  EXPECT_EQ((std::vector<u8>{0x79, 12 << 3, 0x85, 5, 0, 0x82, 5, 'F', 'l', 'a', 'g', 's'}),
            std::vector<u8>(flags.begin(), flags.begin() + 12));
  struct Member {
    const char* name;
    std::vector<u8> placement;
  } members[] = {
      {"low", {0x5C, 3, 0}},
      {"high", {0x5C, 5, 3}},
      {"mid", {0x5C, 7, 8}},
      {"wide", {0x5C, 0x90, 4, 0, 0, 0, 20, 0}},
      {"plain", {0x88, 8}},
  };
  size_t at = 12;
  for (const Member& m : members) {
    ASSERT_LT(at + 5, flags.size()) << m.name;
    EXPECT_EQ(0x83, flags[at]) << m.name;
    at += 5;
    ASSERT_EQ(0x82, flags[at]) << m.name;
    const size_t length = flags[at + 1];
    EXPECT_EQ(std::string(m.name), std::string(flags.begin() + at + 2, flags.begin() + at + 2 + length));
    at += 2 + length;
    EXPECT_EQ(m.placement, std::vector<u8>(flags.begin() + at, flags.begin() + at + m.placement.size())) << m.name;
    at += m.placement.size();
  }
  EXPECT_EQ(flags.size(), at);
  // union Word: two members at offset 0, counted.
  const std::vector<u8> word = Record(SymbolType("word"));
  ASSERT_GT(word.size(), 6u);
  EXPECT_EQ((std::vector<u8>{0x79, 4 << 3, 0x85, 2, 0}), std::vector<u8>(word.begin(), word.begin() + 5));
  // enum Colour through struct Shape's member: Red 0, Green 5, Blue -2.
  const std::vector<u8> shape = Record(SymbolType("shape"));
  ASSERT_GT(shape.size(), 30u);
  const std::string text(shape.begin(), shape.end());
  EXPECT_NE(std::string::npos, text.find(std::string("\x82\x06" "colour")));
  bool enumFound = false;
  for (u32 id = FirstTableTypeId; id < FirstTableTypeId + TypeIdsUsed; ++id) {
    const std::vector<u8> r = RawRecord(id);
    if (r.empty() || r[0] != 0x7B) continue;
    enumFound = true;
    const std::vector<u8> expected = {0x7B, 0x83, 0x82, 0, 0, 0, 0x82, 6, 'C', 'o', 'l', 'o', 'u', 'r', 0x82, 3, 'R', 'e',
                                      'd', 0x88, 0, 0x82, 5, 'G', 'r', 'e', 'e', 'n', 0x88, 5, 0x82, 4, 'B', 'l', 'u', 'e',
                                      0x90, 0xFE, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(expected, r);
  }
  EXPECT_TRUE(enumFound);
}

TEST_F(DwarfInfo, ScopesHoldUnitsFunctionsBlocksAndTheirVariables) {
  ASSERT_EQ(0, Read(SectionsOf("dwarf/probe_v850_O0.elf")));
  ASSERT_GT(ScopeCount, 0u);
  EXPECT_EQ(ScopeUnit, ScopeAt(0)->kind);
  EXPECT_EQ("probe.c", Name(ScopeAt(0)));
  const u32 accumulate = SymbolAt(FindSymbol("Accumulate", 2) - 1)->address;
  const u32 block = FindInnermostScope(accumulate);
  ASSERT_NE(0u, block);
  EXPECT_EQ(accumulate, ScopeAt(block - 1)->location);
  const ScopeRecord* a = Variable("a");
  ASSERT_NE(nullptr, a);
  EXPECT_EQ(ScopeFrame, a->kind);
  EXPECT_EQ(0u, a->baseRegister);  // relative to the frame base
  const ScopeRecord* hidden = Variable("hidden");
  ASSERT_NE(nullptr, hidden);
  EXPECT_EQ(ScopeStatic, hidden->kind);  // a file static: an address
  // Accumulate's nested block, with "inner" behind its record.
  const ScopeRecord* inner = Variable("inner");
  ASSERT_NE(nullptr, inner);
  const u32 nested = FindInnermostScope(inner->kind == ScopeFrame ? 0x15C : 0);
  ASSERT_NE(0u, nested);
  EXPECT_EQ(0x15Cu, ScopeAt(nested - 1)->location);
  EXPECT_EQ(inner, ScopeAt(nested));
}

TEST_F(DwarfInfo, OptimisedProgramsFindFunctionsOutsideTheUnitRangeAndListPlaces) {
  for (const char* elf : {"dwarf/probe_v850_O2.elf", "dwarf/probe_v850e_O2.elf"}) {
    ResetDebugInfoStore();
    ASSERT_EQ(0, Read(SectionsOf(elf))) << elf;
    const u32 main = SymbolAt(FindSymbol("main", 2) - 1)->address;
    // The unit has no range of its own; its functions give it one.
    EXPECT_NE(0u, FindScopeContaining(0, ScopeUnit, main)) << elf;
    EXPECT_NE(0u, FindInnermostScope(main)) << elf;
  }
}

TEST_F(DwarfInfo, LocationListsGiveEachRangeItsOwnPlace) {
  ASSERT_EQ(0, Read(SectionsOf("dwarf/probe_v850_O2.elf")));
  // A variable whose place changes with the PC: each list entry is a block
  // for its range with the variable in it, so the innermost block at a PC
  // holds the place valid there.
  int listed = 0;
  for (u32 i = 1; i < ScopeCount; ++i) {
    const ScopeRecord* r = ScopeAt(i);
    const ScopeRecord* block = ScopeAt(i - 1);
    if (r->kind < ScopeStatic || r->kind > ScopeRegister || block->kind != ScopeBlock || block->type != 0) continue;
    if (i + 1 < ScopeCount && ScopeAt(i + 1)->kind != ScopeBlock && ScopeAt(i + 1)->kind != ScopeUnit &&
        ScopeAt(i + 1)->kind != ScopeChainEnd)
      continue;  // a lexical block with several variables
    ++listed;
    const u32 innermost = FindInnermostScope(block->location);
    ASSERT_NE(0u, innermost) << Name(r);
    // The first variable record behind the innermost block at that PC is
    // the entry's (or one of another list covering the same PC).
    EXPECT_GE(ScopeAt(innermost)->kind, ScopeStatic) << Name(r);
  }
  EXPECT_GT(listed, 2);
}

// A function pointer's target carries its parameter count as a
// subprogram's type does: "int (*)(int, int)" counts 2.
TEST_F(DwarfInfo, FunctionPointerTypesCountTheirParameters) {
  ASSERT_EQ(0, Read(SectionsOf("debuginfo/dbg_v850e_O0.elf")));
  const std::vector<u8> pointer = Record(SymbolType("g_op"));  // binary_op g_op
  ASSERT_EQ(7u, pointer.size());
  EXPECT_EQ(0x7A, pointer[0]);
  const u32 target = pointer[3] | pointer[4] << 8 | pointer[5] << 16 | static_cast<u32>(pointer[6]) << 24;
  const std::vector<u8> function = Record(target);
  ASSERT_GE(function.size(), 4u);
  EXPECT_EQ(0x75, function[0]);
  EXPECT_EQ('d', function[function.size() - 2]);
  EXPECT_EQ(2, function.back());
}

TEST_F(DwarfInfo, EveryFixtureReadsWithoutError) {
  const char* programs[] = {"dwarf/probe_v850_O0.elf", "dwarf/probe_v850_O2.elf", "dwarf/probe_v850e_O0.elf",
                            "dwarf/probe_v850e_O2.elf", "dwarf/lines_v850.elf", "debuginfo/dbg_v850_O0.elf",
                            "debuginfo/dbg_v850_O2.elf", "debuginfo/dbg_v850e_O0.elf", "debuginfo/dbg_v850e_O2.elf",
                            "v850/crc32_v850_O2.elf", "v850/sort_v850e_O0.elf", "v850/mathmix_v850_O2.elf"};
  for (const char* elf : programs) {
    ResetDebugInfoStore();
    const Dwarf2SectionData s = SectionsOf(elf);
    ASSERT_FALSE(s.info.empty()) << elf;
    EXPECT_EQ(0, Read(s)) << elf;
    EXPECT_GT(ScopeCount, 0u) << elf;
    Dwarf2Sections.line = s.line;
    ReadDwarf2LineSection();
    EXPECT_GT(ModuleCount, 0) << elf;
    EXPECT_EQ(0, DwarfError) << elf;
  }
}

// Damaged sections: truncated, with bytes changed at random and with
// fields set to extreme values. Every read ends (the sanitizers check the
// bounds); a unit that cannot be read is a format error.
TEST_F(DwarfInfo, DamagedSectionsEndInAFormatErrorOrLoseEntriesNeverReadOutOfBounds) {
  const Dwarf2SectionData good = SectionsOf("dwarf/probe_v850_O2.elf");
  std::mt19937 random(1234);
  int errors = 0;
  for (int round = 0; round < 300; ++round) {
    Dwarf2SectionData s = good;
    std::vector<u8>* targets[] = {&s.info, &s.abbrev, &s.loc, &s.str};
    std::vector<u8>& t = *targets[round % 4];
    switch (round % 3) {
      case 0: t.resize(random() % (t.size() + 1)); break;  // truncated
      case 1:
        for (int n = 0; n < 8; ++n) t[random() % t.size()] = static_cast<u8>(random());
        break;
      default: {
        // A field at a random place becomes 0xFF.. (lengths, LEB128 runs).
        const size_t at = random() % t.size();
        for (size_t i = at; i < t.size() && i < at + 12; ++i) t[i] = 0xFF;
        break;
      }
    }
    // Copies of exactly the damaged size, so that a read past the end is
    // caught by the sanitizers.
    for (std::vector<u8>* v : targets) v->shrink_to_fit();
    ResetDebugInfoStore();
    const int r = Read(s);
    EXPECT_TRUE(r == 0 || r == 2 || r == 3) << round;
    errors += r != 0;
  }
  EXPECT_GT(errors, 0);
  // Fixed cases: unit length 0 and past the section, an abbreviation
  // offset past its section, an abbreviation code that is not defined,
  // nesting deeper than the reader's stack.
  auto patch32 = [](std::vector<u8>& v, size_t at, u32 value) {
    for (int i = 0; i < 4; ++i) v[at + i] = static_cast<u8>(value >> (8 * i));
  };
  {
    Dwarf2SectionData s = good;
    patch32(s.info, 0, 0);
    ResetDebugInfoStore();
    EXPECT_EQ(2, Read(s));
  }
  {
    Dwarf2SectionData s = good;
    patch32(s.info, 0, 0x7FFFFFFF);
    ResetDebugInfoStore();
    EXPECT_EQ(2, Read(s));
  }
  {
    Dwarf2SectionData s = good;
    patch32(s.info, 6, static_cast<u32>(s.abbrev.size()) + 10);
    ResetDebugInfoStore();
    EXPECT_EQ(2, Read(s));
  }
  {
    Dwarf2SectionData s = good;
    s.info[11] = 0x7F;  // the unit's first entry uses an undefined code
    ResetDebugInfoStore();
    EXPECT_EQ(2, Read(s));
  }
  {
    // A unit of nothing but nested entries with children: abbreviation 1
    // is a lexical block with children and no attributes.
    Dwarf2SectionData s;
    s.abbrev = {1, 0x0B, 1, 0, 0, 0};
    std::vector<u8> entries(1000, 1);
    const u32 length = 7 + static_cast<u32>(entries.size());
    s.info = {0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 4};
    patch32(s.info, 0, length);
    s.info.insert(s.info.end(), entries.begin(), entries.end());
    ResetDebugInfoStore();
    EXPECT_EQ(2, Read(s));
  }
}

// Entries this reader cannot read are format errors (the load reports
// "Error" and message 44), never a unit dropped quietly: an unknown form,
// an attribute code outside the tables, a location expression whose operand
// runs past its block, a base-type encoding it does not know, a reference
// outside its unit, a unit version or address size it does not read. A
// location with an operation it does not evaluate is no error: the
// variable has no value and the load goes on.
TEST_F(DwarfInfo, EntriesTheReaderCannotReadAreFormatErrors) {
  struct Unit {
    std::vector<u8> abbrev;
    std::vector<u8> info;
  };
  // 1: compile_unit, children, name string. 2: variable, name string, type
  // ref4, location block1, external flag. 3: base_type, encoding data1,
  // byte_size data1.
  auto build = [](u32 typeRef, std::vector<u8> location, u8 encoding, u8 form, u32 attribute, u16 version,
                  u8 addressSize) {
    Unit u;
    u.abbrev = {1, 0x11, 1, 0x03, 0x08, 0, 0, 2, 0x34, 0, 0x03, 0x08, 0x49, 0x13, 0x02, 0x0A};
    // the fourth attribute: external (flag), or the one under test
    if (attribute < 0x80) {
      u.abbrev.push_back(static_cast<u8>(attribute));
    } else {
      u.abbrev.push_back(static_cast<u8>(attribute | 0x80));
      u.abbrev.push_back(static_cast<u8>(attribute >> 7));
    }
    u.abbrev.insert(u.abbrev.end(), {form, 0, 0, 3, 0x24, 0, 0x3E, 0x0B, 0x0B, 0x0B, 0, 0, 0});
    std::vector<u8> e = {1, 'u', '.', 'c', 0};
    const u32 typeOffset = 11 + static_cast<u32>(e.size());
    for (const u8 b : {u8{3}, encoding, u8{4}}) e.push_back(b);
    if (typeRef == 0) typeRef = typeOffset;
    e.insert(e.end(), {2, 'v', 0});
    for (int i = 0; i < 4; ++i) e.push_back(static_cast<u8>(typeRef >> (8 * i)));
    e.push_back(static_cast<u8>(location.size()));
    e.insert(e.end(), location.begin(), location.end());
    e.push_back(1);  // the flag (one byte for the forms used here)
    e.push_back(0);
    const u32 length = 7 + static_cast<u32>(e.size());
    u.info = {static_cast<u8>(length), static_cast<u8>(length >> 8), 0, 0, static_cast<u8>(version), 0, 0, 0, 0, 0,
              addressSize};
    u.info.insert(u.info.end(), e.begin(), e.end());
    return u;
  };
  const std::vector<u8> address = {0x03, 0x00, 0x80, 0xFF, 0x00};
  struct Case {
    const char* name;
    Unit unit;
    int result;
    bool placed = true;  // a loaded v has its address
  };
  const Case cases[] = {
      {"the intact unit", build(0, address, 5, 0x0C, 0x3F, 2, 4), 0},
      {"an unknown form", build(0, address, 5, 0x30, 0x3F, 2, 4), 2},
      {"an attribute code outside the tables", build(0, address, 5, 0x0C, 0x90, 2, 4), 2},
      {"a location operand past its block", build(0, {0x03, 0x00, 0x80, 0xFF}, 5, 0x0C, 0x3F, 2, 4), 2},
      {"a location whose operand runs on (DW_OP_implicit_value)", build(0, {0x9E, 0x08, 0x01}, 5, 0x0C, 0x3F, 2, 4), 2},
      {"a base-type encoding the table does not know", build(0, address, 0x20, 0x0C, 0x3F, 2, 4), 2},
      {"a reference past its unit", build(0x4000, address, 5, 0x0C, 0x3F, 2, 4), 2},
      {"a reference into its unit header", build(3, address, 5, 0x0C, 0x3F, 2, 4), 2},
      {"unit version 1", build(0, address, 5, 0x0C, 0x3F, 1, 4), 2},
      {"unit version 9", build(0, address, 5, 0x0C, 0x3F, 9, 4), 2},
      {"an address size of 8", build(0, address, 5, 0x0C, 0x3F, 2, 8), 2},
      {"an operation not evaluated (DW_OP_call2)", build(0, {0x98, 0x10, 0x00}, 5, 0x0C, 0x3F, 2, 4), 0, false},
  };
  for (const Case& c : cases) {
    ResetDebugInfoStore();
    Dwarf2SectionData s;
    s.abbrev = c.unit.abbrev;
    s.info = c.unit.info;
    EXPECT_EQ(c.result, Read(s)) << c.name;
    if (c.result == 0) {
      u32 at = 0;
      EXPECT_EQ(c.placed, LookupSymbolAddress("v", &at) != 0) << c.name;
      if (c.placed) {
        EXPECT_EQ(0xFF8000u, at);
      }
    }
  }
}

// A unit of a later version (DWARF 5, as GCC 12 writes by default and as
// libgcc's units come) is stepped over by its length when its header is
// sound, and counted; the units around it are read. A later unit whose
// header is broken (unknown unit type, 8-byte addresses, a length past the
// section) stays a format error.
TEST_F(DwarfInfo, ASoundUnitOfALaterVersionIsSteppedOverAndCounted) {
  // 1: compile_unit with children and a name; 2: variable with name, type
  // ref4, location block1, external flag; 3: base_type int.
  const std::vector<u8> abbrev = {1, 0x11, 1, 0x03, 0x08, 0, 0, 2, 0x34, 0, 0x03, 0x08, 0x49, 0x13, 0x02, 0x0A,
                                  0x3F, 0x0C, 0, 0, 3, 0x24, 0, 0x3E, 0x0B, 0x0B, 0x0B, 0, 0, 0};
  auto version2 = [](char name) {
    const std::vector<u8> e = {1, 'u', '.', 'c', 0, 3, 5, 4, 2, static_cast<u8>(name), 0, 16, 0, 0, 0,
                               5, 0x03, 0x00, 0x80, 0xFF, 0x00, 1, 0};
    const u32 length = 7 + static_cast<u32>(e.size());
    std::vector<u8> u = {static_cast<u8>(length), 0, 0, 0, 2, 0, 0, 0, 0, 0, 4};
    u.insert(u.end(), e.begin(), e.end());
    return u;
  };
  // A DWARF 5 unit: length, version, unit type, address size, abbreviation
  // offset, then entries this reader could not read.
  auto version5 = [](u8 unitType, u8 addressSize, u32 length) {
    std::vector<u8> u = {static_cast<u8>(length), static_cast<u8>(length >> 8), static_cast<u8>(length >> 16),
                         static_cast<u8>(length >> 24), 5, 0, unitType, addressSize, 0, 0, 0, 0};
    u.insert(u.end(), {0x7F, 0x7F, 0x1F, 0x99, 0x00, 0x42, 0x13, 0x37});
    return u;
  };
  auto join = [](std::initializer_list<std::vector<u8>> parts) {
    std::vector<u8> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  struct Case {
    const char* name;
    std::vector<u8> info;
    int result;
    u32 skipped;
    bool secondRead;  // the unit behind the later one gave its variable
  };
  const Case cases[] = {
      {"a compile unit of version 5 between two of version 2",
       join({version2('a'), version5(1, 4, 16), version2('b')}), 0, 1, true},
      {"two partial units of version 5 first", join({version5(3, 4, 16), version5(1, 4, 16), version2('b')}), 0, 2,
       true},
      {"version 5 with unit type 0", join({version2('a'), version5(0, 4, 16), version2('b')}), 2, 0, false},
      {"version 5 with 8-byte addresses", join({version2('a'), version5(1, 8, 16), version2('b')}), 2, 0, false},
      {"version 5 longer than the section", join({version2('a'), version5(1, 4, 0x1000)}), 2, 0, false},
      {"version 6", join({version2('a'), [&] { auto u = version5(1, 4, 16); u[4] = 6; return u; }(), version2('b')}),
       2, 0, false},
  };
  for (const Case& c : cases) {
    ResetDebugInfoStore();
    DwarfSkippedUnits = 0;
    Dwarf2SectionData s;
    s.abbrev = abbrev;
    s.info = c.info;
    EXPECT_EQ(c.result, Read(s)) << c.name;
    EXPECT_EQ(c.skipped, DwarfSkippedUnits) << c.name;
    u32 at = 0;
    EXPECT_EQ(c.secondRead, LookupSymbolAddress("b", &at) != 0) << c.name;
  }
  DwarfSkippedUnits = 0;
}

// A program linked with the toolchain's own libgcc (soft-float and 64-bit
// division, whose units are DWARF 5): its own units are read whole beside
// the skipped ones.
TEST_F(DwarfInfo, AProgramLinkedWithTheStockLibgccReadsItsOwnUnits) {
  DwarfSkippedUnits = 0;
  const std::string elf = FixturePath("printf/printf_v850e_O0.elf");
  const std::vector<u8> info = ReadElfSection(elf, ".debug_info");
  // The units of version 5 in the section, counted from their headers.
  u32 later = 0;
  for (size_t at = 0; at + 6 <= info.size();) {
    const u32 length = info[at] | info[at + 1] << 8 | info[at + 2] << 16 | static_cast<u32>(info[at + 3]) << 24;
    if ((info[at + 4] | info[at + 5] << 8) == 5) ++later;
    at += 4 + length;
  }
  ASSERT_GT(later, 0u);
  EXPECT_EQ(0, Read(SectionsOf("printf/printf_v850e_O0.elf")));
  EXPECT_EQ(later, DwarfSkippedUnits);
  EXPECT_NE(nullptr, Variable("used"));
  DwarfSkippedUnits = 0;
}
}  // namespace
