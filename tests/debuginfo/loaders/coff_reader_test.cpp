// The COFF reader on small hand-made programs: the type records that type
// words and tag definitions become (bit fields packed by the reader), the
// scope records of files, functions, blocks and statics, the line entries,
// where sections are written, the entry PC and the hand-over of ELF files.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/runtime/startup_options.h"
#include "core/target/register_file.h"
#include "core/target/target_memory.h"
#include "debuginfo/loaders/elf_reader.h"
#include "debuginfo/loaders/load_state.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/global_symbols.h"
#include "debuginfo/store/name_handle.h"
#include "debuginfo/store/scope_records.h"
#include "debuginfo/store/source_modules.h"
#include "debuginfo/types/member_list.h"
#include "debuginfo/types/type_records.h"
#include "tests/support/coff_writer.h"
#include "tests/support/compare_coff.h"
#include "tests/support/emulator_test_support.h"

namespace {
using namespace coffwriter;

constexpr char kConfig[] = "MAP 0,3FFFF\r\nMAP FF8000,FFFFFF\r\n";
constexpr u32 Neg(int v) { return static_cast<u32>(v); }

// A record as text: basic ids in hex, "*" pointer, "[n]" array (its length
// field), "f" function with its parameter count, "s"/"e" with a name.
std::string Describe(u32 id, int depth = 0) {
  if (id < FirstTableTypeId || depth > 8) {
    char text[8];
    std::snprintf(text, sizeof text, "%x", id);
    return text;
  }
  TypeRecordView r{};
  if (!GetTypeRecord(id, &r)) return "NULL";
  const u8* d = r.data;
  auto word = [](const u8* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<u32>(p[3]) << 24; };
  switch (d[0]) {
    case TagPointer:
      return "*" + Describe(word(d + 3), depth + 1);
    case TagFunction:
      return "f" + std::to_string(d[r.length - 1]) + "(" + Describe(word(d + 3), depth + 1) + ")";
    case TagArray: {
      u32 length = 0;
      const u32 o = GetTypeLength(d, d + r.length, &length);
      return "[" + std::to_string(length) + "]" + Describe(word(d + o + 1), depth + 1);
    }
    case TagAlias:
      return "=" + Describe(word(d + 1), depth + 1);
    case TagStruct:
    case TagEnum: {
      const char* name = nullptr;
      u32 n = 0;
      RecordTagName(r, &name, &n);
      return std::string(d[0] == TagStruct ? "s " : "e ") + std::string(name ? name : "", n);
    }
    default:
      return "?";
  }
}

class CoffReader : public emutest::EmulatorCore {
 protected:
  void SetUp() override { ASSERT_TRUE(StartCore(kConfig)); }
  void TearDown() override {
    ObjectKind = 16;
    LoadFlags = 0;
    emutest::EmulatorCore::TearDown();
    ResetDebugInfoStore();
  }
  // Writes the program and loads it with symbols; the load result.
  int Load(const Program& program, u8 flags = LoadSymbolsOnly) { return LoadBytes(Write(program).bytes, flags); }
  int LoadBytes(const std::vector<u8>& bytes, u8 flags = LoadSymbolsOnly) {
    const std::string path = directory_ + "/prog.out";
    EXPECT_TRUE(Save(bytes, path));
    return LoadPath(path, flags);
  }
  int LoadPath(const std::string& path, u8 flags = LoadSymbolsOnly) {
    LoadFlags = flags;
    int result = -100;
    driver.RunInCore([&] {
      ResetDebugInfoStore();
      result = LoadCoffFile(path.c_str(), 1);
    });
    return result;
  }
  u32 SymbolType(const char* name) {
    const u32 index = FindSymbol(name, 2);
    EXPECT_NE(0u, index) << name;
    return index ? SymbolAt(index - 1)->aux : 0;
  }
  // The kinds of the scope records in order.
  std::vector<int> Kinds() {
    std::vector<int> kinds;
    for (u32 i = 0; i < ScopeCount; ++i) kinds.push_back(ScopeAt(i)->kind);
    return kinds;
  }
  std::string ScopeName(u32 i) {
    char text[64] = {};
    NameText(ScopeAt(i)->name, text, sizeof text);
    return text;
  }
};

Program OneFile(File f) {
  Program p;
  p.sections = {{".text", 0x100, 0x100, std::vector<u8>(0x100, 0)}};
  p.files = {std::move(f)};
  return p;
}

TEST_F(CoffReader, TypeWordsBecomeTypeRecords) {
  struct Case {
    const char* name;
    u16 type;
    std::vector<u16> dimensions;
    const char* record;
  };
  const Case cases[] = {
      {"_c", TChar, {}, "80"},
      {"_uc", TUChar, {}, "84"},
      {"_us", TUShort, {}, "85"},
      {"_ul", TULong, {}, "86"},
      {"_d", TDouble, {}, "89"},
      {"_p", Type(TInt, {DPtr}), {}, "*82"},                   // n_type 0x14
      {"_a", Type(TInt, {DAry}), {10}, "[40]82"},              // n_type 0x34
      {"_t", Type(TInt, {DAry, DAry}), {2, 3}, "[24][12]82"},  // int t[2][3]
      {"_pa", Type(TShort, {DPtr, DAry}), {5}, "*[10]81"},     // short (*pa)[5]
      {"_ap", Type(TChar, {DAry, DPtr}), {3}, "[12]*80"},      // char *ap[3]
      {"_pp", Type(TUInt, {DPtr, DPtr}), {}, "**86"},
      {"_zero", Type(TInt, {DAry}), {0}, "0"},  // a dimension of 0: no type
      {"_four", Type(TChar, {DAry, DAry, DAry, DAry}), {1, 2, 3, 4}, "[24][24][12][4]80"},
  };
  File f{"types.c"};
  for (const Case& c : cases) {
    Variable v{c.name, CExt, c.type, 0x200, "", c.dimensions};
    f.globals.push_back(v);
  }
  ASSERT_EQ(0, Load(OneFile(f)));
  for (const Case& c : cases) EXPECT_EQ(c.record, Describe(SymbolType(c.name))) << c.name;
}

TEST_F(CoffReader, FunctionTypesCountTheirParameters) {
  File f{"fn.c"};
  Function g{"_g", false, Type(TChar, {DPtr}), 0x100, 0x20, 1, {{3, 0x100}}};
  g.variables = {{"_a", CArg, TInt, 0}, {"_b", CRegParm, TInt, 7}, {"_l", CAuto, TInt, Neg(-4)}};
  f.functions = {g};
  ASSERT_EQ(0, Load(OneFile(f)));
  EXPECT_EQ("f2(*80)", Describe(SymbolType("_g")));
}

TEST_F(CoffReader, TagDefinitionsBecomeStructureAndEnumerationRecords) {
  File f{"tags.c"};
  f.tags = {
      {CStrTag, "_Pair", 8, {{"_lo", CMos, TShort, 0}, {"_hi", CMos, TLong, 4}}},
      {CUnTag, "_Both", 4, {{"_w", CMou, TLong, 0}, {"_b", CMou, Type(TUChar, {DAry}), 0, "", {4}, 4}}},
      {CEnTag, "_Hue", 4, {{"_Red", CMoe, TMoe, 0}, {"_Blue", CMoe, TMoe, 7}}},
      // 20 + 20 bits do not share a word; 1 + 3 + 4 do.
      {CStrTag, "_Wide", 8, {{"_a", CField, TUInt, 0, "", {}, 0, 20}, {"_b", CField, TUInt, 0, "", {}, 0, 20}}},
      {CStrTag,
       "_Small",
       4,
       {{"_r", CField, TUInt, 0, "", {}, 0, 1},
        {"_m", CField, TUInt, 0, "", {}, 0, 3},
        {"_l", CField, TInt, 0, "", {}, 0, 4}}},
      // A field after a member starts at the next word.
      {CStrTag, "_Mixed", 8, {{"_s", CMos, TShort, 0}, {"_f", CField, TUInt, 0, "", {}, 0, 5}}},
      // Members that refer to a structure (itself) and an enumeration
      // defined further on.
      {CStrTag,
       "_Node",
       8,
       {{"_next", CMos, Type(TStruct, {DPtr}), 0, "_Node", {}, 8}, {"_late", CMos, TEnum, 4, "_Late", {}, 4}}},
      {CEnTag, "_Late", 4, {{"_Soon", CMoe, TMoe, 1}}},
  };
  f.typedefs = {{"_Count", CTpdef, TUShort, 0}};
  for (const char* tag : {"_Pair", "_Both", "_Hue", "_Wide", "_Small", "_Mixed", "_Node"}) {
    const std::string variable = std::string("_v") + (tag + 1);
    f.globals.push_back({variable,
                         CExt,
                         tag == std::string("_Both")  ? TUnion
                         : tag == std::string("_Hue") ? TEnum
                                                      : TStruct,
                         0x200,
                         tag,
                         {},
                         4});
  }
  ASSERT_EQ(0, Load(OneFile(f)));

  struct Member {
    std::string name;
    u32 type, offset, width, bit;
  };
  auto members = [&](const char* variable) {
    std::vector<Member> out;
    TypeRecordView r{};
    EXPECT_TRUE(GetTypeRecord(SymbolType(variable), &r)) << variable;
    MemberWalk walk{};
    if (!BeginMemberWalk(r, &walk)) return out;
    MemberEntry e{};
    for (u32 i = 0; i < walk.count && NextMemberOf(&walk, &e); ++i)
      out.push_back({std::string(e.name, e.nameLength), e.type, e.offset, e.bitField >> 8, e.bitField & 0xFF});
    return out;
  };
  auto same = [](const std::vector<Member>& got, const std::vector<Member>& want) {
    if (got.size() != want.size()) return false;
    for (size_t i = 0; i < got.size(); ++i)
      if (got[i].name != want[i].name || got[i].type != want[i].type || got[i].offset != want[i].offset ||
          got[i].width != want[i].width || got[i].bit != want[i].bit)
        return false;
    return true;
  };
  EXPECT_EQ("s Pair", Describe(SymbolType("_vPair")));
  EXPECT_TRUE(same(members("_vPair"), {{"lo", 0x81, 0, 0, 0}, {"hi", 0x82, 4, 0, 0}}));
  EXPECT_TRUE(same(members("_vWide"), {{"a", 0x86, 0, 20, 0}, {"b", 0x86, 4, 20, 0}}));
  EXPECT_TRUE(same(members("_vSmall"), {{"r", 0x86, 0, 1, 0}, {"m", 0x86, 0, 3, 1}, {"l", 0x82, 0, 4, 4}}));
  EXPECT_TRUE(same(members("_vMixed"), {{"s", 0x81, 0, 0, 0}, {"f", 0x86, 4, 5, 0}}));
  const std::vector<Member> node = members("_vNode");
  ASSERT_EQ(2u, node.size());
  EXPECT_EQ("*s Node", Describe(node[0].type));
  EXPECT_EQ("e Late", Describe(node[1].type));
  TypeRecordView both{};
  ASSERT_TRUE(GetTypeRecord(SymbolType("_vBoth"), &both));
  EXPECT_TRUE(IsUnionRecord(both));
  EXPECT_EQ("[4]84", Describe(members("_vBoth").at(1).type));
  // The enumeration: its name, then each enumerator's name and value.
  TypeRecordView hue{};
  ASSERT_TRUE(GetTypeRecord(SymbolType("_vHue"), &hue));
  const std::vector<u8> want{TagEnum,  OpName, 3,      'H', 'u', 'e', OpName, 3,   'R',      'e', 'd',
                             OpValue8, 0,      OpName, 4,   'B', 'l', 'u',    'e', OpValue8, 7};
  EXPECT_EQ(want, std::vector<u8>(hue.data, hue.data + hue.length));
}

TEST_F(CoffReader, FilesFunctionsBlocksAndStaticsBecomeScopeRecords) {
  File a{"a.c"};
  Function f{"_f", false, TInt, 0x100, 0x40, 1, {{10, 0x100}, {11, 0x110}}};
  f.variables = {{"_arg", CArg, TInt, 4}, {"_reg", CReg, TInt, 20}, {"_loc", CAuto, TInt, Neg(-8)}};
  f.blocks = {{0x110, 0x120, 11, 12, {{"_inner", CAuto, TShort, Neg(-12)}}, {}}};
  Function s{"_s", true, TNull, 0x140, 0x10, 1, {{20, 0x140}}};
  a.functions = {f, s};
  a.globals = {{"_counter", CStat, TInt, 0xFF8000}};
  // A file with no record of its own leaves none.
  File empty{"empty.c"};
  empty.globals = {{"_shared", CExt, TInt, 0xFF8004}};
  File b{"b.c"};
  b.globals = {{"_table", CStat, TChar, 0xFF8008}};
  Program p = OneFile(a);
  p.files = {empty, a, b};
  ASSERT_EQ(0, Load(p));

  // a.c: unit, f's block, its variables, the inner block and its
  // variable, the static function (it ends f's chain itself), its block,
  // the chain end before the static variable, the variable; b.c.
  const std::vector<int> want{ScopeUnit,   ScopeBlock, ScopeFrame,    ScopeRegister, ScopeFrame, ScopeBlock, ScopeFrame,
                              ScopeStatic, ScopeBlock, ScopeChainEnd, ScopeStatic,   ScopeUnit,  ScopeStatic};
  ASSERT_EQ(want, Kinds());
  EXPECT_EQ("a.c", ScopeName(0));
  EXPECT_EQ(0x100u, ScopeAt(0)->location);
  EXPECT_EQ(0x50u, ScopeAt(0)->size);
  EXPECT_EQ(12u, ScopeAt(0)->link);  // b.c's unit, 1-based
  EXPECT_EQ(0x40u, ScopeAt(1)->size);
  EXPECT_EQ("f1(82)", Describe(ScopeAt(1)->type));  // the function's block carries its type
  EXPECT_EQ("arg", ScopeName(2));
  EXPECT_EQ(20u, ScopeAt(3)->location);
  EXPECT_EQ(Neg(-8), ScopeAt(4)->location);
  EXPECT_EQ(0x110u, ScopeAt(5)->location);
  EXPECT_EQ(0x10u, ScopeAt(5)->size);
  EXPECT_EQ(5u, ScopeAt(1)->link);  // f's chain: its inner block,
  EXPECT_EQ(7u, ScopeAt(5)->link);  // then the static function's record
  EXPECT_EQ("s", ScopeName(7));
  EXPECT_EQ(9u, ScopeAt(8)->link);  // s's chain ends at the kind-255 record
  EXPECT_EQ("counter", ScopeName(10));
  EXPECT_EQ(0xFF8000u, ScopeAt(10)->location);
  EXPECT_EQ("b.c", ScopeName(11));
  // C_EXT symbols keep their '_'.
  EXPECT_NE(0u, FindSymbol("_shared", 2));
  EXPECT_NE(0u, FindSymbol("_f", 2));
  EXPECT_EQ(0x100u, CodeRangeBase);
}

// A function's static of section 3 ends the function's block chain under
// "-XG" as a file-level one does; elsewhere it is the function's own.
TEST_F(CoffReader, UnderGxAStaticOfSectionThreeEndsTheBlockChain) {
  File a{"gx.c"};
  Function f{"_f", false, TInt, 0x100, 0x20, 1, {{10, 0x100}}};
  f.variables = {{"_count", CStat, TInt, 0xFF8000, "", {}, 0, 0, 3}, {"_near", CStat, TInt, 0xFF8004, "", {}, 0, 0, 2}};
  a.functions = {f};
  struct Case {
    i16 kind;
    std::vector<int> kinds;
  };
  for (const Case& c : {Case{16, {ScopeUnit, ScopeBlock, ScopeStatic, ScopeStatic}},
                        Case{4, {ScopeUnit, ScopeBlock, ScopeChainEnd, ScopeStatic, ScopeStatic}}}) {
    ObjectKind = c.kind;
    ASSERT_EQ(0, Load(OneFile(a))) << c.kind;
    EXPECT_EQ(c.kinds, Kinds()) << c.kind;
  }
}

TEST_F(CoffReader, LineEntriesCountFromTheFunctionsFirstLine) {
  File a{"lines.c"};
  // Line 21 at 0x104 is shadowed by line 22 at the same address; an entry
  // at the function's own address gives way to its first line.
  Function f{"_f",
             false,
             TInt,
             0x100,
             0x20,
             1,
             {{20, 0x100}, {20, 0x100}, {21, 0x104}, {22, 0x104}, {25, 0x10C}, {24, 0x114}}};
  Function g{"_g", false, TInt, 0x120, 0x10, 1, {{40, 0x120}, {41, 0x128}}};
  a.functions = {f, g};
  ASSERT_EQ(0, Load(OneFile(a)));
  ASSERT_EQ(1u, ModuleCount);
  struct Entry {
    u32 address, line;
  };
  for (const Entry& e :
       {Entry{0x100, 20}, Entry{0x104, 22}, Entry{0x10C, 25}, Entry{0x114, 24}, Entry{0x120, 40}, Entry{0x128, 41}}) {
    u32 line = 0;
    const char* file = AddressToLine(e.address, &line);
    ASSERT_NE(nullptr, file) << std::hex << e.address;
    EXPECT_STREQ("LINES.C", file);
    EXPECT_EQ(e.line, line) << std::hex << e.address;
  }
  EXPECT_EQ(6u, ModuleAt(0)->lineCount);
}

TEST_F(CoffReader, SectionsGoToTheirLoadAddressAndStartSetsThePc) {
  Program p;
  p.sections = {{".text", 0x1000, 0x1000, {0x11, 0x22, 0x33, 0x44}},
                // A run address outside the 1 MB space: written at its load address.
                {".data", 0x100000, 0x2000, {0x55, 0x66}},
                {".bss", 0x3000, 0x3000, {}}};
  File f{"start.s"};
  f.globals = {{"__start", CExt, TNull, 0x1002}};
  p.files = {f};
  ProgramCounter = 0;
  ASSERT_EQ(0, Load(p, 0));
  EXPECT_EQ(0x44332211u, ReadTargetWord(0x1000));
  EXPECT_EQ(0x6655u, ReadTargetHalf(0x2000));
  EXPECT_EQ(0x1002u, ProgramCounter);
  // Symbols only: nothing written, the PC stays.
  WriteTargetWord(0x1000, 0);
  ProgramCounter = 0x40;
  ASSERT_EQ(0, Load(p, LoadSymbolsOnly));
  EXPECT_EQ(0u, ReadTargetWord(0x1000));
  EXPECT_EQ(0x40u, ProgramCounter);
  // A section outside the memory map is refused by name.
  p.sections.push_back({".far", 0x80000, 0x80000, {1}});
  EXPECT_EQ(LoadTargetRefused, Load(p, 0));
  EXPECT_STREQ(".far", ElfRefusedSection);
}

TEST_F(CoffReader, ElfFilesAreHandedToTheElfReader) {
  ObjectKind = 16;
  ASSERT_EQ(0, LoadPath(CompareElfPath()));
  EXPECT_EQ(1, TypeRecordStyle);
  EXPECT_NE(0u, FindSymbol("_main", 2));
  EXPECT_GT(ModuleCount, 0u);
}
}  // namespace
