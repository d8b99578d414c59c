// The DWARF 1 reader on hand-made entries: parameter registers, location
// operations, modified types, subscripts, enumerations, bit fields, units
// without lines and the container unit, and offsets that share a slot of
// the offset-to-type map.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/runtime/startup_options.h"
#include "debuginfo/loaders/debug_readers.h"
#include "debuginfo/loaders/dwarf1_lines.h"
#include "debuginfo/loaders/dwarf1_reader.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/global_symbols.h"
#include "debuginfo/store/source_modules.h"
#include "debuginfo/types/type_name.h"
#include "core/console/console_output.h"
#include "tests/debuginfo/loaders/formats/dwarf1_writer.h"
#include "tests/debuginfo/loaders/formats/loaded_store.h"

namespace {
using formats::Dwarf1Builder;
std::string CapturedTypeText;
using formats::IdAt;
using formats::RecordOf;
using formats::VariableNamed;

enum : u16 {
  TagArray = 0x0001, TagEnumeration = 0x0004, TagFormalParameter = 0x0005, TagGlobalSubroutine = 0x0006,
  TagGlobalVariable = 0x0007, TagLocalVariable = 0x000C, TagMember = 0x000D, TagCompileUnit = 0x0011,
  TagStructure = 0x0013, TagTypedef = 0x0016,
  AtLocation = 0x0023, AtName = 0x0038, AtFundType = 0x0055, AtUserDefType = 0x0072, AtModUdType = 0x0083,
  AtSubscrData = 0x00A3, AtByteSize = 0x00B6, AtBitOffset = 0x00C5, AtBitSize = 0x00D6, AtElementList = 0x00F4,
  AtStmtList = 0x0106, AtLowPc = 0x0111, AtHighPc = 0x0121,
};

// One ".line" block at offset 0: base 0x100, lines 5 and 6.
std::vector<u8> OneLineBlock() {
  return {38, 0, 0, 0, 0, 1, 0, 0, 5, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 6, 0, 0, 0, 0xFF, 0xFF,
          4,  0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 8, 0, 0, 0};
}

class Dwarf1Reader : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureDebugInfoStore();
    ResetDebugInfoStore();
    ObjectKind = 1;
    Dwarf1LineData = OneLineBlock();
  }
  void TearDown() override {
    Dwarf1LineData.clear();
    ResetDebugInfoStore();
    ObjectKind = 16;
  }
  // A unit with lines and code at [0x100, 0x200).
  int Unit(Dwarf1Builder& b) {
    const int unit = b.Add(-1, TagCompileUnit);
    b.String(unit, AtName, "src/unit.c");
    b.Data4(unit, AtLowPc, 0x100);
    b.Data4(unit, AtHighPc, 0x200);
    b.Data4(unit, AtStmtList, 0);
    return unit;
  }
  int Read(Dwarf1Builder& b) { return ReadDwarf1Sections(b.Build()); }
};

TEST_F(Dwarf1Reader, ParametersAndLocationOperations) {
  Dwarf1Builder b;
  const int unit = Unit(b);
  const int f = b.Add(unit, TagGlobalSubroutine);
  b.String(f, AtName, "_Fn");
  b.Data2(f, AtFundType, 7);
  b.Data4(f, AtLowPc, 0x120);
  b.Data4(f, AtHighPc, 0x160);
  struct Param {
    const char* name;
    std::vector<u8> location;
  } params[] = {
      {"p", formats::Dwarf1FrameOffset(8)},  // OP_BASEREG 3, OP_CONST 8, OP_ADD
      {"q", {2, 10, 0, 0, 0}},                 // OP_BASEREG 10 alone: the register
      {"a", {}},                               // no place: the third argument register
      {"s", {3, 0x10, 0x80, 0xFF, 0}},         // OP_ADDR
      {"r", formats::Dwarf1Register(20)},
  };
  for (const Param& p : params) {
    const int e = b.Add(f, TagFormalParameter);
    b.String(e, AtName, p.name);
    b.Data2(e, AtFundType, 7);
    b.Block2(e, AtLocation, p.location);
  }
  ASSERT_EQ(0, Read(b));
  struct Expect {
    const char* name;
    i16 kind;
    u32 location;
  } expected[] = {{"p", ScopeFrame, 8}, {"q", ScopeRegister, 10}, {"a", ScopeRegister, 8},
                  {"s", ScopeStatic, 0xFF8010}, {"r", ScopeRegister, 20}};
  for (const Expect& e : expected) {
    const ScopeRecord* r = VariableNamed(e.name);
    ASSERT_NE(nullptr, r) << e.name;
    EXPECT_EQ(e.kind, r->kind) << e.name;
    EXPECT_EQ(e.location, r->location) << e.name;
    EXPECT_EQ(0x82u, r->type) << e.name;
  }
  // The function type counts the parameters; the unit and the lines.
  ASSERT_GT(ScopeCount, 2u);
  EXPECT_EQ("unit.c", formats::ScopeName(ScopeAt(0)));
  const std::vector<u8> fn = RecordOf(ScopeAt(1)->type);
  ASSERT_EQ(9u, fn.size());
  EXPECT_EQ(0x75, fn[0]);
  EXPECT_EQ(5, fn[8]);
  u32 address = 0;
  EXPECT_EQ(6, LineToAddress("UNIT.C", 6, &address));
  EXPECT_EQ(0x104u, address);
}

TEST_F(Dwarf1Reader, ModifiedTypesSubscriptsEnumerationsAndBitFields) {
  Dwarf1Builder b;
  const int unit = Unit(b);
  const int s = b.Add(unit, TagStructure);
  b.String(s, AtName, "S");
  b.Data4(s, AtByteSize, 4);
  const int m = b.Add(s, TagMember);
  b.String(m, AtName, "bits");
  b.Data2(m, AtFundType, 9);
  b.Block2(m, AtLocation, {4, 0, 0, 0, 0, 7});
  b.Data2(m, AtBitOffset, 27);  // 3 bits from the top: position 2
  b.Data4(m, AtBitSize, 3);
  const int array = b.Add(unit, TagArray);
  b.Block2(array, AtSubscrData, {0, 7, 0, 0, 0, 0, 0, 9, 0, 0, 0, 8, AtFundType & 0xFF, 0, 14, 0});
  const int e = b.Add(unit, TagEnumeration);
  b.String(e, AtName, "E");
  b.Data4(e, AtByteSize, 1);
  b.Block4(e, AtElementList, {0xFE, 'M', 0, 3, 'P', 0});
  struct Global {
    const char* name;
    std::vector<u8> modifiers;  // pointer_to before a reference to the entry
    int target;
  } globals[] = {{"pp", {1, 1}, s}, {"arr", {}, array}, {"en", {}, e}};
  for (const Global& g : globals) {
    const int v = b.Add(unit, TagGlobalVariable);
    b.String(v, AtName, g.name);
    if (g.modifiers.empty()) b.Reference(v, AtUserDefType, g.target);
    else b.Block2Reference(v, AtModUdType, g.modifiers, g.target);
  }
  for (const char* name : {"pp", "arr", "en"}) AddGlobalSymbol(name, 0xFF8000, 0);
  SortSymbols();
  ASSERT_EQ(0, Read(b));
  auto typeOf = [](const char* name) { return SymbolAt(FindSymbol(name, 2) - 1)->aux; };
  // Two pointer_to: a pointer to a pointer to the structure.
  const std::vector<u8> outer = RecordOf(typeOf("pp"));
  ASSERT_EQ(7u, outer.size());
  EXPECT_EQ((std::vector<u8>{0x7A, 0x73, 0x83}), std::vector<u8>(outer.begin(), outer.begin() + 3));
  const std::vector<u8> inner = RecordOf(IdAt(outer, 3));
  ASSERT_EQ(7u, inner.size());
  const std::vector<u8> structure = RecordOf(IdAt(inner, 3));
  const std::vector<u8> expected = {0x79, 4 << 3, 0x85, 1, 0, 0x82, 1, 'S', 0x83, 0x86, 0, 0, 0,
                                    0x82, 4,      'b',  'i', 't', 's', 0x5C, 3, 2};
  EXPECT_EQ(expected, structure);
  // FT_C_C 0 to 9 of float: an array of 10.
  const std::vector<u8> arr = RecordOf(typeOf("arr"));
  EXPECT_EQ((std::vector<u8>{0x78, 10 << 3, 0x83, 0x88, 0, 0, 0}), arr);
  // A one-byte enumeration: char based, its values sign-extended.
  const std::vector<u8> en = RecordOf(typeOf("en"));
  const std::vector<u8> enumeration = {0x7B, 0x83, 0x80, 0, 0, 0, 0x82, 1, 'E', 0x82, 1, 'M', 0x90, 0xFE,
                                       0xFF, 0xFF, 0xFF, 0x82, 1, 'P', 0x88, 3};
  EXPECT_EQ(enumeration, en);
}

// A typedef keeps its name: a structure without a tag is named by it.
TEST_F(Dwarf1Reader, ATypedefNamesAStructureWithoutATag) {
  Dwarf1Builder b;
  const int unit = Unit(b);
  const int s = b.Add(unit, TagStructure);
  b.Data4(s, AtByteSize, 4);
  const int m = b.Add(s, TagMember);
  b.String(m, AtName, "count");
  b.Data2(m, AtFundType, 7);
  b.Block2(m, AtLocation, {4, 0, 0, 0, 0, 7});
  const int t = b.Add(unit, TagTypedef);
  b.String(t, AtName, "Counter");
  b.Reference(t, AtUserDefType, s);
  const int v = b.Add(unit, TagGlobalVariable);
  b.String(v, AtName, "tally");
  b.Reference(v, AtUserDefType, t);
  AddGlobalSymbol("tally", 0xFF8000, 0);
  SortSymbols();
  ASSERT_EQ(0, Read(b));
  const u32 type = SymbolAt(FindSymbol("tally", 2) - 1)->aux;
  const std::vector<u8> alias = RecordOf(type);
  ASSERT_EQ(5u + 2 + 7, alias.size());
  EXPECT_EQ(0x83, alias[0]);
  EXPECT_EQ((std::vector<u8>{0x82, 7, 'C', 'o', 'u', 'n', 't', 'e', 'r'}), std::vector<u8>(alias.begin() + 5, alias.end()));
  CaptureHook = [](u8 c) { CapturedTypeText += static_cast<char>(c); };
  CapturedTypeText.clear();
  PrintTypeText(type);
  CaptureHook = nullptr;
  EXPECT_EQ("(Counter )", CapturedTypeText);
}

TEST_F(Dwarf1Reader, UnitsWithoutLinesAndTheContainerUnit) {
  auto units = [](Dwarf1Builder& b) {
    const int container = b.Add(-1, TagCompileUnit);
    b.String(container, AtName, "all");
    for (const char* name : {"a.c", "b.c"}) {
      const int u = b.Add(-1, TagCompileUnit);
      b.String(u, AtName, name);
      b.Data4(u, AtLowPc, name[0] == 'a' ? 0x100 : 0x180);
      b.Data4(u, AtHighPc, name[0] == 'a' ? 0x180 : 0x200);
      b.Data4(u, AtStmtList, 0);
    }
  };
  // A unit without lines adds nothing: only the two units.
  Dwarf1Builder plain;
  units(plain);
  ASSERT_EQ(0, Read(plain));
  ASSERT_EQ(2u, ScopeCount);
  EXPECT_EQ("a.c", formats::ScopeName(ScopeAt(0)));
  EXPECT_EQ(2u, ModuleCount);
  // "-XCW": the first holds the others' ranges and lines.
  ResetDebugInfoStore();
  ObjectKind = 5;
  Dwarf1Builder container;
  units(container);
  ASSERT_EQ(0, Read(container));
  ASSERT_EQ(1u, ScopeCount);
  EXPECT_EQ("all", formats::ScopeName(ScopeAt(0)));
  EXPECT_EQ(0x100u, ScopeAt(0)->location);
  EXPECT_EQ(0x100u, ScopeAt(0)->size);
  EXPECT_EQ(2u, ModuleCount);
}

// Nesting is by sibling offsets: an entry without one has no children, so
// the entries after it stay at its own level.
TEST_F(Dwarf1Reader, AnEntryWithoutASiblingHasNoChildren) {
  Dwarf1Builder b;
  const int unit = Unit(b);
  b.WithoutSibling(unit);
  const int leaf = b.Add(unit, TagLocalVariable);
  b.String(leaf, AtName, "first");
  b.Data2(leaf, AtFundType, 7);
  b.Block2(leaf, AtLocation, formats::Dwarf1Address(0xFF8000));
  b.WithoutSibling(leaf);
  const int f = b.Add(unit, TagGlobalSubroutine);
  b.String(f, AtName, "g");
  b.Data4(f, AtLowPc, 0x120);
  b.Data4(f, AtHighPc, 0x130);
  const int p = b.Add(f, TagFormalParameter);
  b.String(p, AtName, "n");
  b.Data2(p, AtFundType, 7);
  b.Block2(p, AtLocation, {});
  const int after = b.Add(unit, TagLocalVariable);
  b.String(after, AtName, "after");
  b.Data2(after, AtFundType, 7);
  b.Block2(after, AtLocation, formats::Dwarf1Address(0xFF8004));
  b.WithoutSibling(after);
  ASSERT_EQ(0, Read(b));
  const ScopeRecord* n = VariableNamed("n");
  ASSERT_NE(nullptr, n);
  EXPECT_EQ(ScopeRegister, n->kind);
  EXPECT_EQ(6u, n->location);
  // "after" stands at the unit's level: g's block chain ends before it.
  ASSERT_EQ(6u, ScopeCount);  // unit, first, g's block, n, the chain's end, after
  EXPECT_EQ(ScopeChainEnd, ScopeAt(4)->kind);
  EXPECT_EQ("after", formats::ScopeName(ScopeAt(5)));
}

// Type entries closer together than the map's slot divisor (10) would
// share a slot: the second one is a format error, not the first one's type.
TEST_F(Dwarf1Reader, EntriesSharingAMapSlotAreAFormatError) {
  Dwarf1Builder b;
  const int unit = Unit(b);
  const int t = b.Add(unit, TagTypedef);
  b.Data2(t, AtFundType, 7);
  const int v = b.Add(unit, TagGlobalVariable);
  b.String(v, AtName, "x");
  b.Reference(v, AtUserDefType, t);
  std::vector<u8> debug = b.Build();
  ASSERT_EQ(0, ReadDwarf1Sections(debug));
  // The reference moved by 1 names another offset of the same slot.
  const u32 typedefAt = b.OffsetOf(t);
  const u32 reference = static_cast<u32>(debug.size()) - 8;  // before the null entry that ends the list
  ASSERT_EQ(typedefAt, formats::IdAt(debug, reference));
  debug[reference] = static_cast<u8>(typedefAt + 1);
  ResetDebugInfoStore();
  EXPECT_EQ(2, ReadDwarf1Sections(debug));
}
}  // namespace
