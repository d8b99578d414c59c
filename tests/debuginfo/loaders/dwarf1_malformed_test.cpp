// The DWARF 1 reader over damaged sections: ".debug" and ".line" cut at
// every entry and block head, lengths, siblings, forms, operations,
// subscripts and references out of range, random damage; and a damaged
// program loaded with "L". Each ends in a format error (never a loop, a
// crash or a read outside the sections under the sanitizers).
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/program/load_driver.h"
#include "core/runtime/startup_options.h"
#include "debuginfo/loaders/debug_readers.h"
#include "debuginfo/loaders/dwarf1_lines.h"
#include "debuginfo/loaders/dwarf1_reader.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/global_symbols.h"
#include "debuginfo/store/source_modules.h"
#include "tests/debuginfo/loaders/formats/dwarf1_writer.h"
#include "tests/debuginfo/loaders/formats/elf_rewrite.h"
#include "tests/support/elf_sections.h"
#include "tests/support/run_test_support.h"

namespace {
using Bytes = std::vector<u8>;
// Stores v in place, lowest byte first: 0x82 becomes 82 00 00 00. The buffer isn't grown, so at +
// 3 must lie inside it; the cases overwrite fields and never shift the entries that follow.
void Put32(Bytes& d, size_t at, u32 v) {
  for (int i = 0; i < 4; ++i) d[at + i] = static_cast<u8>(v >> (8 * i));
}
void Put16(Bytes& d, size_t at, u16 v) {
  d[at] = static_cast<u8>(v);
  d[at + 1] = static_cast<u8>(v >> 8);
}

// The low four bits of an attribute name are its form, which tells the reader how long the value
// is: 0x0038 is a string (form 8), 0x00B6 a 4-byte value (form 6). The form cases below change
// those bits alone.
enum : u16 {
  TagArray = 0x0001, TagEnumeration = 0x0004, TagLexicalBlock = 0x000B, TagGlobalVariable = 0x0007,
  TagCompileUnit = 0x0011, TagTypedef = 0x0016, TagPresetType = 0x4080,
  AtLocation = 0x0023, AtName = 0x0038, AtFundType = 0x0055, AtUserDefType = 0x0072, AtSubscrData = 0x00A3,
  AtByteSize = 0x00B6, AtElementList = 0x00F4, AtStmtList = 0x0106, AtLowPc = 0x0111, AtHighPc = 0x0121,
};

// A small program with an entry of each shape the cases damage; the
// builder's numbers of its entries.
struct Sample {
  // Kept beside the built bytes because OffsetOf() turns the entry numbers below into offsets in
  // debug, which is where the cases write.
  formats::Dwarf1Builder b;
  int unit, variable, array, enumeration, typedefEntry, preset, named;
  Bytes debug, line;
};

Sample MakeSample() {
  Sample s;
  formats::Dwarf1Builder& b = s.b;
  s.unit = b.Add(-1, TagCompileUnit);
  b.String(s.unit, AtName, "m.c");
  b.Data4(s.unit, AtLowPc, 0x100);
  b.Data4(s.unit, AtHighPc, 0x200);
  b.Data4(s.unit, AtStmtList, 0);
  s.typedefEntry = b.Add(s.unit, TagTypedef);
  b.Data2(s.typedefEntry, AtFundType, 7);
  s.array = b.Add(s.unit, TagArray);
  // One C subscript: format 0, index type 7, bounds 0 and 3 in four bytes each. Then 8 introduces
  // the element type, given as AtFundType with value 7. The 8 is at byte 11 and the attribute at
  // byte 12, which the subscript cases rely on.
  b.Block2(s.array, AtSubscrData, {0, 7, 0, 0, 0, 0, 0, 3, 0, 0, 0, 8, AtFundType & 0xFF, 0, 7, 0});
  s.enumeration = b.Add(s.unit, TagEnumeration);
  b.Data4(s.enumeration, AtByteSize, 4);
  // One element: its value 1 in four bytes, then "A" with its NUL.
  b.Block4(s.enumeration, AtElementList, {1, 0, 0, 0, 'A', 0});
  s.variable = b.Add(s.unit, TagGlobalVariable);
  b.String(s.variable, AtName, "v");
  b.Reference(s.variable, AtUserDefType, s.typedefEntry);
  b.Block2(s.variable, AtLocation, formats::Dwarf1Address(0xFF8000));
  s.preset = b.Add(s.unit, TagPresetType);
  b.Data4(s.preset, 0x0016 << 4 | 6, 0x82);  // a 4-byte attribute carries the id
  s.named = b.Add(s.unit, TagLexicalBlock);
  b.String(s.named, AtName, "blk");
  s.debug = b.Build();
  s.line = {28, 0, 0, 0, 0, 1, 0, 0, 5, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 2, 0, 0, 0};
  return s;
}

class Dwarf1Malformed : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureDebugInfoStore();
    ObjectKind = 1;
  }
  void TearDown() override {
    Dwarf1LineData.clear();
    ResetDebugInfoStore();
    ObjectKind = 16;
  }
  // Resets the store first, so that reads repeated within one test don't add to each other. The
  // line bytes reach the reader through the global Dwarf1LineData, which therefore has to be set
  // before the call.
  int Read(const Bytes& debug, const Bytes& line) {
    ResetDebugInfoStore();
    Dwarf1LineData = line;
    return ReadDwarf1Sections(debug);
  }
};

TEST_F(Dwarf1Malformed, TheSampleReads) {
  Sample s = MakeSample();
  ASSERT_EQ(0, Read(s.debug, s.line));
  // Intact, it reads without error and gives its line.
  u32 address = 0;
  // The name is looked up in capitals although the unit is called "m.c"; getting the asked line
  // back means that it has code.
  EXPECT_EQ(5, LineToAddress("M.C", 5, &address));
}

// Every cut inside an entry or the line block is a format error; a cut
// between entries leaves a shorter, readable section.
TEST_F(Dwarf1Malformed, CutAtEveryEntryAndBlockHead) {
  Sample s = MakeSample();
  std::vector<u32> starts;
  // Walks the intact section by its entry lengths. A null entry is just its 4-byte length, so it
  // counts as a start too.
  for (u32 pos = 0; pos + 4 <= s.debug.size();) {
    starts.push_back(pos);
    const u32 length = s.debug[pos] | s.debug[pos + 1] << 8 | s.debug[pos + 2] << 16 | s.debug[pos + 3] << 24;
    pos += length;
  }
  for (u32 start : starts) {
    // Cuts 1 to 9 bytes into an entry fall in its length, tag or sibling, as these take the first
    // 12 bytes. After a 4-byte null entry the same range reaches the next start, and that cut is
    // the one between entries.
    for (u32 cut = start + 1; cut < start + 10 && cut < s.debug.size(); ++cut) {
      const Bytes debug(s.debug.begin(), s.debug.begin() + cut);
      const bool between = std::find(starts.begin(), starts.end(), cut) != starts.end();
      const int r = Read(debug, s.line);
      if (between) {
        EXPECT_NE(3, r) << "cut at " << cut;
      } else {
        EXPECT_EQ(2, r) << "cut at " << cut;
      }
    }
  }
  // The block claims 28 bytes, so each shorter section is too small for it, the empty one
  // included.
  for (u32 cut = 0; cut < s.line.size(); ++cut)
    EXPECT_EQ(2, Read(s.debug, Bytes(s.line.begin(), s.line.begin() + cut))) << "line cut at " << cut;
}

TEST_F(Dwarf1Malformed, LengthsOffsetsFormsAndCountsOutOfRange) {
  const Sample s = MakeSample();
  auto at = [&](int entry) { return s.b.OffsetOf(entry); };
  const u32 size = static_cast<u32>(s.debug.size());
  // Attribute offsets inside the entries: after length, tag and sibling.
  // The variable's reference value (after the name "v") and its location
  // block's length.
  const u32 variableRef = at(s.variable) + 12 + 4 + 2;
  // Past the 4-byte reference and the location's attribute name; the operation itself starts 2
  // bytes further on.
  const u32 locationBlock = variableRef + 4 + 2;
  const u32 arrayBlock = at(s.array) + 12 + 2;                 // the subscripts' length
  // The values sit just outside what fits. Length 13 leaves one byte after the 12-byte head, too
  // few for an attribute name; a location of 3 bytes leaves its address operand two of four; an
  // element list of 3 bytes ends inside the 4-byte value; stmt_list 0x20 is 32, past the 28 bytes
  // of lines.
  struct Case {
    const char* what;
    std::function<void(Bytes& debug, Bytes& line)> damage;
  } cases[] = {
      {"entry length 0 (it would never move on)", [&](Bytes& d, Bytes&) { Put32(d, at(s.typedefEntry), 0); }},
      {"entry length 3", [&](Bytes& d, Bytes&) { Put32(d, at(s.typedefEntry), 3); }},
      {"entry length past the section", [&](Bytes& d, Bytes&) { Put32(d, at(s.typedefEntry), size); }},
      {"unit length past the section", [&](Bytes& d, Bytes&) { Put32(d, 0, size + 1); }},
      {"backward sibling", [&](Bytes& d, Bytes&) { Put32(d, at(s.typedefEntry) + 8, at(s.typedefEntry)); }},
      {"sibling inside its own entry", [&](Bytes& d, Bytes&) { Put32(d, at(s.typedefEntry) + 8, at(s.typedefEntry) + 6); }},
      {"sibling past the parent's end", [&](Bytes& d, Bytes&) { Put32(d, at(s.typedefEntry) + 8, size + 16); }},
      {"form 0", [&](Bytes& d, Bytes&) { Put16(d, at(s.typedefEntry) + 12, AtFundType & 0xFFF0); }},
      {"form 9", [&](Bytes& d, Bytes&) { Put16(d, at(s.typedefEntry) + 12, (AtFundType & 0xFFF0) | 9); }},
      {"form 15", [&](Bytes& d, Bytes&) { Put16(d, at(s.typedefEntry) + 12, (AtFundType & 0xFFF0) | 15); }},
      {"block longer than its entry", [&](Bytes& d, Bytes&) { Put16(d, arrayBlock, 0xFFFF); }},
      {"value past the entry's end", [&](Bytes& d, Bytes&) { Put32(d, at(s.typedefEntry), 13); }},
      {"name without its NUL", [&](Bytes& d, Bytes&) { d[at(s.named) + 12 + 2 + 3] = 'x'; }},
      {"location operation 9", [&](Bytes& d, Bytes&) { d[locationBlock + 2] = 9; }},
      {"location operand cut", [&](Bytes& d, Bytes&) { Put16(d, locationBlock, 3); }},
      {"subscript format 3", [&](Bytes& d, Bytes&) { d[arrayBlock + 2] = 3; }},
      {"element type of another attribute", [&](Bytes& d, Bytes&) { Put16(d, arrayBlock + 2 + 12, AtByteSize); }},
      {"no element type", [&](Bytes& d, Bytes&) { d[arrayBlock + 2 + 11] = 0; }},
      {"reference past the map", [&](Bytes& d, Bytes&) { Put32(d, variableRef, 0x7FFFFFF0u); }},
      {"reference sharing a slot", [&](Bytes& d, Bytes&) { Put32(d, variableRef, at(s.typedefEntry) + 1); }},
      {"enumeration of 3 bytes", [&](Bytes& d, Bytes&) { Put32(d, at(s.enumeration) + 12 + 2, 3); }},
      {"element list value cut", [&](Bytes& d, Bytes&) { Put32(d, at(s.enumeration) + 12 + 6 + 2, 3); }},
      {"preset id past the preset types", [&](Bytes& d, Bytes&) { Put32(d, at(s.preset) + 12 + 2, 0x10000); }},
      {"line block length 7", [&](Bytes&, Bytes& l) { Put32(l, 0, 7); }},
      {"line block length past the section", [&](Bytes&, Bytes& l) { Put32(l, 0, 0x1000); }},
      {"line block length wraps", [&](Bytes&, Bytes& l) { Put32(l, 0, 0xFFFFFFFCu); }},
      {"stmt_list past the line section", [&](Bytes& d, Bytes&) { Put32(d, at(s.unit) + 12 + 6 + 6 + 6 + 2, 0x20); }},
  };
  // Fresh copies for each case, so the damage never adds up and a failure belongs to the case
  // named in the message.
  for (const Case& c : cases) {
    Bytes debug = s.debug, line = s.line;
    c.damage(debug, line);
    EXPECT_EQ(2, Read(debug, line)) << c.what;
  }
}

TEST_F(Dwarf1Malformed, NestingDeeperThanTheReaderKeepsIsAFormatError) {
  formats::Dwarf1Builder b;
  int parent = b.Add(-1, TagCompileUnit);
  // With a valid line block the unit's lines read normally, which leaves the depth as the reason
  // for the error.
  b.Data4(parent, AtStmtList, 0);
  for (int i = 0; i < 300; ++i) {
    parent = b.Add(parent, TagLexicalBlock);
    b.Data4(parent, AtLowPc, 0x100);
  }
  // Gives the 300th block a child as well, so that the unit and all 300 blocks are parents.
  b.Add(parent, TagLexicalBlock);
  EXPECT_EQ(2, Read(b.Build(), MakeSample().line));
}

TEST_F(Dwarf1Malformed, RandomDamageEndsInAResult) {
  const Sample s = MakeSample();
  // A fixed seed repeats the same damage in each run, so the round number in a failure is enough
  // to find it again.
  std::mt19937 random(1234);
  for (int round = 0; round < 3000; ++round) {
    Bytes debug = s.debug, line = s.line;
    // Three rounds in four damage the entries, the fourth the lines; one to three bytes change. A
    // write may hit a harmless byte or put back the old value, so result 0 is allowed.
    Bytes& target = round % 4 == 3 ? line : debug;
    for (int k = 0; k < 1 + round % 3; ++k) target[random() % target.size()] = static_cast<u8>(random());
    const int r = Read(debug, line);
    EXPECT_TRUE(r == 0 || r == 2 || r == 3) << round;
  }
}

// Loaded with "L": the load's format message, and the store is empty.
class Dwarf1DamagedLoad : public runtest::RunCore {
 protected:
  // The load leaves its file name and the debug information in globals; they are cleared before
  // the base class takes down its own state.
  void TearDown() override {
    ResetDebugInfoStore();
    ObjectKind = 16;
    LoadFileName[0] = 0;
    runtest::RunCore::TearDown();
  }
};

TEST_F(Dwarf1DamagedLoad, ReportsTheFormatErrorAndKeepsNothing) {
  Sample s = MakeSample();
  // Length 2 is less than the length field's own four bytes.
  Put32(s.debug, s.b.OffsetOf(s.typedefEntry), 2);
  char cwd[PATH_MAX];
  const std::string path = std::string(getcwd(cwd, sizeof cwd) ? cwd : ".") + "/damaged_dwarf1.elf";
  // Puts the damaged sections into a copy of a program from the fixtures, so the error has to come
  // up through the whole "L" command and not just from the reader.
  ASSERT_TRUE(formats::RewriteElf(FixturePath("formats/compare_v850.elf"), path,
                                  {{".debug", 1, s.debug}, {".line", 1, s.line}}));
  ObjectKind = 1;
  const std::string out = Command("L " + path);
  // The message says that the format of the debug information is invalid.
  EXPECT_NE(std::string::npos, out.find("デバッグ情報のフォーマットが不正です")) << out;
  EXPECT_EQ(1u, LoadResult);
  EXPECT_EQ(0u, SymbolCount);
}
}  // namespace
