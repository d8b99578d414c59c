// The vendor debug readers over damaged sections: ".vdebug" cut at every
// record head, record lengths below the head, attribute codes beyond the
// size table, values, names and references out of range, blocks nested too
// deep, a structure without its end, ".vline" entries that name no file,
// random damage; and a damaged program loaded with "L". Each ends in a
// format error (never a loop, a crash or a read outside the sections).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/program/load_driver.h"
#include "core/runtime/startup_options.h"
#include "debuginfo/loaders/vendor_reader.h"
#include "debuginfo/loaders/vendor_record.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/global_symbols.h"
#include "debuginfo/store/source_modules.h"
#include "tests/debuginfo/loaders/formats/elf_rewrite.h"
#include "tests/debuginfo/loaders/formats/vendor_writer.h"
#include "tests/support/elf_sections.h"
#include "tests/support/run_test_support.h"

namespace {
using Bytes = std::vector<u8>;
// Overwrites four bytes in place, low byte first, so 0x9000 becomes 00 90 00 00. The vector does
// not grow and operator[] checks no bounds, so at + 4 must stay within its size.
void Put32(Bytes& d, size_t at, u32 v) {
  for (int i = 0; i < 4; ++i) d[at + i] = static_cast<u8>(v >> (8 * i));
}
void Put16(Bytes& d, size_t at, u16 v) {
  d[at] = static_cast<u8>(v);
  d[at + 1] = static_cast<u8>(v >> 8);
}
void Append32(Bytes& d, std::initializer_list<u32> values) {
  for (u32 v : values)
    for (int i = 0; i < 4; ++i) d.push_back(static_cast<u8>(v >> (8 * i)));
}

// Tag values name a record and Code values an attribute inside one. The two overlap: 5 is both
// TagBlockEnd and CodeSize.
enum : u16 {
  TagStructure = 1, TagBlockEnd = 5, TagFunctionEnd = 7, TagEnd = 8, TagLocal = 10, TagGlobalFunction = 12,
  TagGlobalVariable = 13, TagBlockBegin = 19, TagMember = 21, TagSourceFile = 22, TagAlias = 23, TagFileRange = 26,
  CodeLocation = 4, CodeSize = 5, CodeName = 15, CodeFundamental = 20, CodeEnd = 21, CodeFrame = 24, CodeType = 44,
};

// The undamaged sections, kept with the builder that made them. The ints are record handles, not
// offsets: the tests pass them to b.OffsetOf to find the bytes to damage.
struct Sample {
  formats::VendorBuilder b;
  int file, alias, structure, member, variable, function;
  Bytes debug, strings, lines;
};

Sample MakeSample() {
  Sample s;
  formats::VendorBuilder& b = s.b;
  s.file = b.Add(TagSourceFile);
  b.Name(s.file, CodeName, "m.c");
  const int range = b.Add(TagFileRange);
  // The range 0x100 to 0x200 holds the function, so the sample's line entries belong to a file,
  // while the damaged address 0x9000 does not.
  b.Value32(range, CodeLocation, 0x100);
  b.Value32(range, CodeEnd, 0x200);
  s.alias = b.Add(TagAlias);
  b.Value16(s.alias, CodeFundamental, 7);
  s.structure = b.Add(TagStructure);
  b.Name(s.structure, CodeName, "S");
  b.Value32(s.structure, CodeSize, 4);
  s.member = b.Add(TagMember);
  b.Name(s.member, CodeName, "m");
  b.Reference(s.member, CodeType, s.alias);
  b.Add(TagEnd);
  s.variable = b.Add(TagGlobalVariable);
  // The damage below counts on this order of attributes. Each is a two-byte code and its value,
  // starting at offset 6 of the record: the name's value lies at 8, the next code at 12 and the
  // reference's value at 14.
  b.Name(s.variable, CodeName, "v");
  b.Reference(s.variable, CodeType, s.structure);
  b.Value32(s.variable, CodeLocation, 0xFF8000);
  s.function = b.Add(TagGlobalFunction);
  b.Name(s.function, CodeName, "f");
  b.Value32(s.function, CodeLocation, 0x100);
  b.Value32(s.function, CodeSize, 0x40);
  b.Add(TagBlockBegin);
  const int local = b.Add(TagLocal);
  b.Name(local, CodeName, "k");
  b.Value16(local, CodeFundamental, 7);
  b.Bytes(local, CodeFrame, {0, 29, 0xFC, 0xFF, 0xFF, 0xFF});
  const int end = b.Add(TagBlockEnd);
  b.Value32(end, CodeLocation, 0x110);
  b.Value32(end, CodeEnd, 0x120);
  b.Add(TagFunctionEnd);
  s.debug = b.Build();
  s.strings = b.Strings();
  Append32(s.lines, {0, 0x100, 0, 0, 3, 0x100, 0, 0, 4, 0x100, 8, 0});
  return s;
}

class VendorMalformed : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureDebugInfoStore();
    ObjectKind = 3;
  }
  void TearDown() override {
    VdebugSections = {};
    ResetDebugInfoStore();
    ObjectKind = 16;
  }
  // Resets the store first, so one test can read many damaged versions without leftovers from the
  // one before. The line entries are read only when the records gave 0; otherwise the records'
  // error is returned.
  int Read(const Bytes& debug, const Bytes& strings, const Bytes& lines) {
    ResetDebugInfoStore();
    VdebugSections = {debug, strings, lines};
    const int r = ReadVdebugSections();
    return r != 0 ? r : ReadVdebugLineSection();
  }
};

TEST_F(VendorMalformed, TheSampleReads) {
  const Sample s = MakeSample();
  ASSERT_EQ(0, Read(s.debug, s.strings, s.lines));
  u32 address = 0;
  EXPECT_EQ(4, LineToAddress("M.C", 4, &address));
  EXPECT_EQ(0x108u, address);
}

// A cut inside a record, or after a structure's head before its end, is a
// format error; a cut between other records leaves a shorter section (read
// here without line entries, which would name functions that were cut).
TEST_F(VendorMalformed, CutAtEveryRecordHead) {
  const Sample s = MakeSample();
  std::vector<u32> starts;
  // Steps by the 16-bit length at offset 2 of each record. The bound keeps both length bytes
  // inside the section, and the walk ends only because the sample has no length of zero.
  for (u32 pos = 0; pos + 4 <= s.debug.size(); pos += s.debug[pos + 2] | s.debug[pos + 3] << 8) starts.push_back(pos);
  const u32 structureAt = s.b.OffsetOf(s.structure), variableAt = s.b.OffsetOf(s.variable);
  for (u32 start : starts) {
    for (u32 cut = start; cut < start + 8; ++cut) {
      const Bytes debug(s.debug.begin(), s.debug.begin() + cut);
      const bool between = std::find(starts.begin(), starts.end(), cut) != starts.end();
      // The structure counts as open until its TagEnd is complete, which is where the variable
      // starts. A cut exactly at structureAt leaves no structure, one exactly at variableAt a
      // whole one.
      const bool open = cut > structureAt && cut < variableAt;
      EXPECT_EQ(between && !open ? 0 : 2, Read(debug, s.strings, {})) << "cut at " << cut;
    }
  }
}

TEST_F(VendorMalformed, LengthsCodesValuesAndReferencesOutOfRange) {
  const Sample s = MakeSample();
  auto at = [&](int record) { return s.b.OffsetOf(record); };
  const u32 size = static_cast<u32>(s.debug.size());
  // Offsets count from the record's head: +2 is the length, +6 the first code, +8 that code's
  // value. The alias takes 10 bytes (head 6, code 2, value 2), so length 9 cuts its value and
  // length 5 is shorter than the head.
  struct Case {
    const char* what;
    std::function<void(Bytes& debug, Bytes& strings, Bytes& lines)> damage;
  } cases[] = {
      {"record length 0 (it would never move on)", [&](Bytes& d, Bytes&, Bytes&) { Put16(d, at(s.alias) + 2, 0); }},
      {"record length 5", [&](Bytes& d, Bytes&, Bytes&) { Put16(d, at(s.alias) + 2, 5); }},
      {"record length past the section", [&](Bytes& d, Bytes&, Bytes&) { Put16(d, at(s.alias) + 2, size); }},
      {"code 52, beyond the size table", [&](Bytes& d, Bytes&, Bytes&) { Put16(d, at(s.alias) + 6, 52); }},
      {"code 0xFFFF", [&](Bytes& d, Bytes&, Bytes&) { Put16(d, at(s.alias) + 6, 0xFFFF); }},
      {"value cut by the record's end", [&](Bytes& d, Bytes&, Bytes&) { Put16(d, at(s.alias) + 2, 9); }},
      {"name past the string table", [&](Bytes& d, Bytes&, Bytes&) { Put32(d, at(s.structure) + 8, 0x10000); }},
      {"string table without its last NUL", [&](Bytes&, Bytes& t, Bytes&) { t.back() = 'x'; }},
      {"reference past the map", [&](Bytes& d, Bytes&, Bytes&) { Put32(d, at(s.variable) + 14, 0x7FFFFFF0u); }},
      {"reference sharing a slot", [&](Bytes& d, Bytes&, Bytes&) { Put32(d, at(s.variable) + 14, at(s.alias) + 2); }},
      {"structure without its end", [&](Bytes& d, Bytes&, Bytes&) {
         d.resize(at(s.member) + 16);
       }},
      {"line entry in no file", [&](Bytes&, Bytes&, Bytes& l) { Put32(l, 4, 0x9000); }},
  };
  for (const Case& c : cases) {
    Bytes debug = s.debug, strings = s.strings, lines = s.lines;
    c.damage(debug, strings, lines);
    EXPECT_EQ(2, Read(debug, strings, lines)) << c.what;
  }
  // A cut line entry is not read.
  Bytes lines = s.lines;
  // Leaves 45 of 48 bytes: two whole entries and 13 bytes of the third. Unlike a cut inside a
  // debug record, this still gives 0.
  lines.resize(lines.size() - 3);
  EXPECT_EQ(0, Read(s.debug, s.strings, lines));
}

TEST_F(VendorMalformed, BlocksNestedDeeperThanTheReaderKeepsAreAFormatError) {
  formats::VendorBuilder b;
  b.Add(TagSourceFile);
  // The blocks are never closed, but a missing block end alone reads as 0 in the cut test, so it
  // is the depth that matters here.
  for (int i = 0; i < 300; ++i) {
    b.Add(TagBlockBegin);
    const int local = b.Add(TagLocal);  // keeps each block from being empty
    b.Value16(local, CodeFundamental, 7);
  }
  EXPECT_EQ(2, Read(b.Build(), b.Strings(), {}));
}

TEST_F(VendorMalformed, RandomDamageEndsInAResult) {
  const Sample s = MakeSample();
  // The fixed seed repeats the same damage in each run, so the printed round number is enough to
  // find a failing case again.
  std::mt19937 random(4321);
  for (int round = 0; round < 3000; ++round) {
    Bytes debug = s.debug, strings = s.strings, lines = s.lines;
    // Of five rounds, three damage the records, one the strings and one the lines, with one to
    // three writes each. A write may put back the old value, so 0 is a valid result too.
    Bytes& target = round % 5 == 4 ? lines : round % 5 == 3 ? strings : debug;
    for (int k = 0; k < 1 + round % 3; ++k) target[random() % target.size()] = static_cast<u8>(random());
    const int r = Read(debug, strings, lines);
    EXPECT_TRUE(r == 0 || r == 2 || r == 3) << round;
  }
}

class VendorDamagedLoad : public runtest::RunCore {
 protected:
  void TearDown() override {
    ResetDebugInfoStore();
    ObjectKind = 16;
    LoadFileName[0] = 0;
    runtest::RunCore::TearDown();
  }
};

TEST_F(VendorDamagedLoad, ReportsTheFormatErrorAndKeepsNothing) {
  Sample s = MakeSample();
  Put16(s.debug, s.b.OffsetOf(s.alias) + 6, 60);
  char cwd[PATH_MAX];
  const std::string path = std::string(getcwd(cwd, sizeof cwd) ? cwd : ".") + "/damaged_vendor.elf";
  ASSERT_TRUE(formats::RewriteElf(FixturePath("formats/compare_v850.elf"), path,
                                  {{".vdebug", 1, s.debug}, {".vdbstrtab", 3, s.strings}, {".vline", 1, s.lines}}));
  ObjectKind = 3;
  const std::string out = Command("L " + path);
  // The message says that the format of the debug information is invalid.
  EXPECT_NE(std::string::npos, out.find("デバッグ情報のフォーマットが不正です")) << out;
  EXPECT_EQ(1u, LoadResult);
  // No symbol may stay in the table after the failed load.
  EXPECT_EQ(0u, SymbolCount);
}
}  // namespace
