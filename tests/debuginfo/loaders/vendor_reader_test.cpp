// The vendor debug readers on hand-made records: structures in two passes
// (member types first, then names and placements), enumerations, arrays,
// pointer levels, file statics placed from a base register, array
// parameters, empty blocks, and the line entries of each function.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/runtime/startup_options.h"
#include "debuginfo/loaders/vendor_reader.h"
#include "debuginfo/loaders/vendor_record.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/global_symbols.h"
#include "debuginfo/store/source_modules.h"
#include "tests/debuginfo/loaders/formats/loaded_store.h"
#include "tests/debuginfo/loaders/formats/vendor_writer.h"

namespace {
using formats::IdAt;
using formats::RecordOf;
using formats::VariableNamed;
using formats::VendorBuilder;

enum : u16 {
  TagStructure = 1, TagArray = 2, TagEnumerator = 4, TagBlockEnd = 5, TagFunctionEnd = 7, TagEnd = 8,
  TagEnumeration = 9, TagLocal = 10, TagGlobalFunction = 12, TagGlobalVariable = 13, TagBlockBegin = 19,
  TagStatic = 20, TagMember = 21, TagSourceFile = 22,
  CodeLocation = 4, CodeSize = 5, CodeName = 15, CodeFundamental = 20, CodeEnd = 21, CodeFrame = 24,
  CodeBitSize = 29, CodeParameters = 33, CodePointer = 43, CodeType = 44,
};

class VendorReader : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureDebugInfoStore();
    ResetDebugInfoStore();
    ObjectKind = 3;
  }
  void TearDown() override {
    VdebugSections = {};
    ResetDebugInfoStore();
    ObjectKind = 16;
  }
  // Puts the built sections in place and reads them, records before lines. It does not reset the
  // store, because the tests add their global symbols before the call.
  int Read(VendorBuilder& b, const std::vector<u32>& lines = {}) {
    VdebugSections.debug = b.Build();
    VdebugSections.strings = b.Strings();
    VdebugSections.lines.clear();
    for (u32 v : lines)
      for (int i = 0; i < 4; ++i) VdebugSections.lines.push_back(static_cast<u8>(v >> (8 * i)));
    const int r = ReadVdebugSections();
    return r != 0 ? r : ReadVdebugLineSection();
  }
  int File(VendorBuilder& b) {
    const int file = b.Add(TagSourceFile);
    b.Name(file, CodeName, "dir/f.c");
    return file;
  }
};

TEST_F(VendorReader, StructuresEnumerationsArraysAndPointers) {
  VendorBuilder b;
  File(b);
  const int array = b.Add(TagArray);
  b.Value32(array, CodeLocation, 8);  // bytes
  b.Value16(array, CodeFundamental, 14);  // float
  const int s = b.Add(TagStructure);
  b.Name(s, CodeName, "_S");
  b.Value32(s, CodeSize, 12);
  struct Member {
    const char* name;
    u32 location;
    u32 bitSize;
  } members[] = {{"a", 0, 0}, {"f", 37, 3}, {"t", 4, 0}};
  // A bit size of 0 leaves that attribute out, so a and t are ordinary members. The location of t
  // is in bytes, that of the bit field f in bits.
  for (const Member& m : members) {
    const int r = b.Add(TagMember);
    b.Name(r, CodeName, m.name);
    if (m.name[0] == 't') b.Reference(r, CodeType, array);
    else b.Value16(r, CodeFundamental, 9);
    b.Value32(r, CodeLocation, m.location);
    if (m.bitSize) b.Value32(r, CodeBitSize, m.bitSize);
  }
  b.Add(TagEnd);
  const int e = b.Add(TagEnumeration);
  b.Name(e, CodeName, "E");
  const int n = b.Add(TagEnumerator);
  b.Name(n, CodeName, "K");
  b.Value32(n, CodeLocation, 300);
  b.Add(TagEnd);
  const int v = b.Add(TagGlobalVariable);
  b.Name(v, CodeName, "_ps");
  b.Reference(v, CodeType, s);
  // One attribute stands for each pointer level, so ps is a pointer to a pointer to the structure.
  b.Value16(v, CodePointer, 1);
  b.Value16(v, CodePointer, 1);
  b.Value32(v, CodeLocation, 0xFF8000);
  const int g = b.Add(TagGlobalVariable);
  b.Name(g, CodeName, "_en");
  b.Reference(g, CodeType, e);
  b.Value32(g, CodeLocation, 0xFF8004);
  // The symbols go in before Read, which attaches the types from the records to them; the checks
  // below read these through aux.
  AddGlobalSymbol("_ps", 0xFF8000, 0);
  AddGlobalSymbol("_en", 0xFF8004, 0);
  SortSymbols();
  ASSERT_EQ(0, Read(b));
  // FindSymbol counts from one, SymbolAt from zero. The name is looked up without the leading
  // underscore.
  const std::vector<u8> outer = RecordOf(SymbolAt(FindSymbol("ps", 0) - 1)->aux);
  ASSERT_EQ(7u, outer.size());
  // A pointer record is 7 bytes with the id of its target in the last four, so the checks follow
  // ps through two such records to the structure.
  const std::vector<u8> inner = RecordOf(IdAt(outer, 3));
  ASSERT_EQ(7u, inner.size());
  EXPECT_EQ(0x73, inner[1]);
  // All member types, then all names with their placements; a bit offset
  // past 31 names the member's word.
  const std::vector<u8> structure = RecordOf(IdAt(inner, 3));
  // The size is in bits: 12 bytes give 12 << 3 = 96. After it come the member count 3 in two bytes
  // and the name with its length. The last 0x83 is followed by the id of the array's record, which
  // is read below at head.size().
  const std::vector<u8> head = {0x79, 12 << 3, 0x85, 3, 0, 0x82, 1, 'S', 0x83, 0x86, 0, 0, 0, 0x83, 0x86, 0, 0, 0, 0x83};
  ASSERT_GT(structure.size(), head.size() + 4);
  EXPECT_EQ(head, std::vector<u8>(structure.begin(), structure.begin() + head.size()));
  // Bit 37 lies in the second 32-bit word: 37 / 32 = 1 gives byte offset 4, and 37 % 32 = 5 is the
  // bit within it. So f has 4, 0, 0, 0, then its width 3, then 5. The plain members have just a
  // byte offset, 0 for a and 4 for t.
  const std::vector<u8> tail = {0x82, 1, 'a', 0x88, 0, 0x82, 1, 'f', 0x5C, 0x90, 4, 0, 0, 0, 3, 5, 0x82, 1, 't', 0x88, 4};
  EXPECT_EQ(tail, std::vector<u8>(structure.end() - tail.size(), structure.end()));
  EXPECT_EQ((std::vector<u8>{0x78, 8 << 3, 0x83, 0x88, 0, 0, 0}), RecordOf(IdAt(structure, head.size())));
  // The enumerator's value 300 does not fit one byte and takes two, low byte first: 0x2C + 0x01 *
  // 256.
  EXPECT_EQ((std::vector<u8>{0x7B, 0x82, 1, 'E', 0x82, 1, 'K', 0x89, 0x2C, 0x01}),
            RecordOf(SymbolAt(FindSymbol("en", 0) - 1)->aux));
}

TEST_F(VendorReader, FunctionsBlocksVariablesAndLines) {
  VendorBuilder b;
  File(b);
  const int st = b.Add(TagStatic);  // a file static placed from r4
  b.Name(st, CodeName, "_gpvar");
  b.Value16(st, CodeFundamental, 7);
  // The second byte is the base register and the last four are the offset, low byte first: r4 +
  // 0x10.
  b.Bytes(st, CodeFrame, {0, 4, 0x10, 0, 0, 0});
  const int array = b.Add(TagArray);
  b.Value32(array, CodeLocation, 16);
  b.Value16(array, CodeFundamental, 7);
  const int f = b.Add(TagGlobalFunction);
  b.Name(f, CodeName, "_fn");
  b.Value16(f, CodeFundamental, 7);
  b.Value32(f, CodeLocation, 0x100);
  b.Value32(f, CodeSize, 0x40);
  b.Value16(f, CodeParameters, 1);
  const int p = b.Add(TagLocal);
  b.Name(p, CodeName, "buf");
  b.Reference(p, CodeType, array);
  b.Bytes(p, CodeFrame, {0, 29, 8, 0, 0, 0});
  b.Add(TagBlockBegin);  // empty: adds nothing
  b.Add(TagBlockEnd);
  b.Add(TagBlockBegin);
  const int local = b.Add(TagLocal);
  b.Name(local, CodeName, "k");
  b.Value16(local, CodeFundamental, 7);
  // The offset is signed: FC FF FF FF is -4, which the store shows as location 0xFFFFFFFC.
  b.Bytes(local, CodeFrame, {0, 29, 0xFC, 0xFF, 0xFF, 0xFF});
  const int end = b.Add(TagBlockEnd);
  b.Value32(end, CodeLocation, 0x110);
  b.Value32(end, CodeEnd, 0x120);
  b.Add(TagFunctionEnd);
  AddGlobalSymbol("_fn", 0x100, 0);
  SortSymbols();
  ASSERT_EQ(0, Read(b, {0, 0x100, 0, 0, 7, 0x100, 6, 0, 8, 0x100, 0x12, 0}));
  ASSERT_EQ(6u, ScopeCount);  // file, static, function block, parameter, block, local
  EXPECT_EQ("f.c", formats::ScopeName(ScopeAt(0)));
  const ScopeRecord* gp = VariableNamed("gpvar");
  ASSERT_NE(nullptr, gp);
  EXPECT_EQ(ScopeStatic, gp->kind);
  EXPECT_EQ(0x10u, gp->location);
  EXPECT_EQ(4u, gp->baseRegister);
  // An array parameter is a pointer to its element.
  const ScopeRecord* buf = VariableNamed("buf");
  ASSERT_NE(nullptr, buf);
  EXPECT_EQ(ScopeFrame, buf->kind);
  // Register 29 shows up as the kind ScopeFrame with base register 0, while r4 above is kept as a
  // number.
  EXPECT_EQ(0u, buf->baseRegister);
  EXPECT_EQ((std::vector<u8>{0x7A, 0x73, 0x83, 0x82, 0, 0, 0}), RecordOf(buf->type));
  EXPECT_EQ(ScopeBlock, ScopeAt(4)->kind);
  EXPECT_EQ(0x110u, ScopeAt(4)->location);
  // The size is the block's end less its start: 0x120 - 0x110.
  EXPECT_EQ(0x10u, ScopeAt(4)->size);
  EXPECT_EQ(0xFFFFFFFCu, VariableNamed("k")->location);
  // The function's first line takes its start, the others their offsets.
  u32 address = 0;
  EXPECT_EQ(7, LineToAddress("F.C", 7, &address));
  EXPECT_EQ(0x100u, address);
  EXPECT_EQ(8, LineToAddress("F.C", 8, &address));
  EXPECT_EQ(0x112u, address);
  // A function address in no file is a format error.
  ResetDebugInfoStore();
  VendorBuilder again;
  File(again);
  EXPECT_EQ(2, Read(again, {0, 0x5000, 0, 0, 3, 0x5000, 0, 0}));
}
}  // namespace
