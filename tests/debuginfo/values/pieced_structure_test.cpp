// A small structure that GCC -O2 keeps in pieces (tests/fixtures/pieces:
// MakePoint's point, two bytes in each of r7 and r8 while it is stored):
// "?" shows its members and reads each one, the Watch and Local windows
// expand it, and nothing writes to it (as GDB shows it: {x = 3, y = -4}).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/console/text_screen.h"
#include "core/program/load_driver.h"
#include "core/run/break_table.h"
#include "core/runtime/parse.h"
#include "core/runtime/startup_options.h"
#include "core/target/cpu_features.h"
#include "core/target/register_file.h"
#include "core/watch/display_lines.h"
#include "core/watch/local_window_lines.h"
#include "core/watch/watch_list.h"
#include "core/watch/watch_window_lines.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/type_table.h"
#include "tests/support/command_output.h"
#include "debuginfo/values/piece_value.h"
#include "tests/support/emulator_test_support.h"
#include "tests/support/type_builder.h"

namespace {

constexpr char kConfig[] = "MAP 0,3FFFF\r\nMAP FF8000,FFFFFF\r\nINIT_PC 0\r\nINIT_SP FFEF00\r\n";
const std::string kFixtures = std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/pieces/";

class PiecedStructure : public emutest::EmulatorCore, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(StartCore(kConfig));
    ObjectKind = 1;  // "-XC"
    if (std::string(GetParam()).find("v850e") != std::string::npos) CpuFeatureFlags = 0xC0;
    std::filesystem::copy_file(kFixtures + GetParam(), directory_ + "/" + GetParam());
    Run(std::string("L ") + GetParam());
    ASSERT_EQ(0u, LoadResult);
    Run("G MakePoint+2");  // after the first instruction: the point is in r7 and r8
    DisplayRadix = 10;
  }
  void TearDown() override {
    DeleteAllWatches();
    ClearDisplayLines();
    ResetLocalLineCache();
    ObjectKind = 16;
    CpuFeatureFlags = kCpuFeaturesOfBuild;
    TypeRecordStyle = 0;
    DisplayRadix = 16;
    LoadFileName[0] = 0;
    LoadFileGiven = 0;
    ClearBreakTable();
    emutest::EmulatorCore::TearDown();
    ResetDebugInfoStore();
  }
  std::string Run(const std::string& line) { return RunCommand(driver, line); }
  std::string Show(const std::string& expression) { return Run("? " + expression); }
  static std::string Line(bool watch, u32 n) {
    char text[DisplayLineWidth];
    if (watch)
      GetWatchLine(text, sizeof text, n);
    else
      GetLocalLine(text, sizeof text, n);
    return Cp932ToUtf8(text);
  }
};

TEST_P(PiecedStructure, QuestionMarkShowsAndReadsItsMembers) {
  const struct {
    const char* expression;
    const char* shown;
  } cases[] = {
      {"p", "(struct point ) {x=3,y=-4}"},
      {"p.x", "(short ) 3 (0x3)"},
      {"p.y", "(short ) -4 (0xfffc)"},
      {"p.x - p.y", "(int ) 7 (0x7)"},
      {"(long long)p.y", "(long long ) -4 (0xfffffffffffffffc)"},
      {"SIZEOF p", "(uint ) 4 (0x4)"},
  };
  for (const auto& c : cases) EXPECT_EQ(std::string("\n") + c.shown, Show(c.expression)) << c.expression;
}

// The structure and its members have no place: an assignment or '&' is
// refused and the registers keep their values.
TEST_P(PiecedStructure, ItsMembersAreReadOnly) {
  const u32 r7 = RegisterFile.r[7], r8 = RegisterFile.r[8];
  for (const char* command : {"VAL p.x = 5", "VAL p.y += 1", "? &p", "? &p.x"}) {
    Run(command);
    EXPECT_EQ(std::string("\n(struct point ) {x=3,y=-4}"), Show("p")) << command;
  }
  EXPECT_EQ(r7, RegisterFile.r[7]);
  EXPECT_EQ(r8, RegisterFile.r[8]);
}

TEST_P(PiecedStructure, WatchAndLocalLinesExpandIntoItsMembers) {
  Run("W ?p");
  ASSERT_EQ(1, RefreshWatchLines());
  EXPECT_EQ(" 1|+(struct point )p = {x=3,y=-4}", Line(true, 0));
  ASSERT_EQ(1, SetWatchLineExpanded(1, 0));
  ASSERT_EQ(3, RefreshWatchLines());
  EXPECT_EQ("      x = 3 (0x3)", Line(true, 1));
  EXPECT_EQ("      y = -4 (0xfffc)", Line(true, 2));
  u16 top = 0, selected = 0;
  const int count = RefreshLocalLines(&top, &selected);
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) lines.push_back(Line(false, static_cast<u32>(i)));
  const auto at = std::find(lines.begin(), lines.end(), " +p = {x=3,y=-4}");
  ASSERT_NE(lines.end(), at) << ::testing::PrintToString(lines);
  const u32 n = static_cast<u32>(at - lines.begin());
  ASSERT_EQ(1, SetLocalLineExpanded(1, n));
  ASSERT_EQ(count + 2, RefreshLocalLines(&top, &selected));
  EXPECT_EQ("    x = 3 (0x3)", Line(false, n + 1));
  EXPECT_EQ("    y = -4 (0xfffc)", Line(false, n + 2));
}

// The members of a structure's 8 bytes as the reader's records place them:
// each member's bytes, signed ones extended, a bit field's bits, a pointer,
// a structure inside with its own members; an array or a member beyond the
// 8 bytes has none.
class PiecedMembers : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureDebugInfoStore();
    ResetDebugInfoStore();
    TypeRecordStyle = 1;
  }
  void TearDown() override {
    TypeRecordStyle = 0;
    ResetDebugInfoStore();
  }
};

TEST_F(PiecedMembers, EachMemberTakesItsOwnBytes) {
  using typetest::AddArray;
  using typetest::AddStruct;
  const TypeId inner = AddStruct("inner", 2, {{"a", 0x80, 0}, {"b", 0x80, 1}}, true);
  const TypeId mixed =
      AddStruct("mixed", 8, {{"lo", 0x84, 0}, {"f", 0x82, 1, 3, 2}, {"s", 0x81, 2}, {"in", inner, 4}}, true);
  ValueRecord owner{};
  owner.kind = KindValue | LocNone;
  owner.type = mixed;
  owner.value = 0xFFFE1CF1;  // bytes F1 1C FE FF 05 FA 11 22
  owner.high = 0x2211FA05;
  ASSERT_TRUE(IsPiecedAggregate(owner));
  const struct {
    const char* what;
    u32 offset;
    TypeId type;
    u32 bitField;
    bool found;
    u16 kind;
    u32 value, high;
  } cases[] = {
      {"unsigned char", 0, 0x84, 0, true, KindValue, 0xF1, 0},
      {"bit field", 1, 0x82, 3 << 8 | 2, true, KindValue, 7, 0},
      {"short", 2, 0x81, 0, true, KindValue, 0xFFFFFFFE, 0},
      {"pointer", 4, MakePointerType(0x82, QualPointer), 0, true, KindAddress, 0x2211FA05, 0},
      {"whole 8 bytes", 0, 0x83, 0, true, KindValue, 0xFFFE1CF1, 0x2211FA05},
      {"structure", 4, inner, 0, true, KindValue, 0xFA05, 0},
      {"array", 6, AddArray(0x80, 2), 0, false, 0, 0, 0},
      {"beyond the bytes", 6, 0x82, 0, false, 0, 0, 0},
      {"at the end", 8, 0x80, 0, false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    ValueRecord member{};
    ASSERT_EQ(c.found, PiecedMember(owner, c.offset, c.type, c.bitField, &member)) << c.what;
    if (!c.found) continue;
    EXPECT_EQ(LocNone, LocationOf(member)) << c.what;
    EXPECT_EQ(c.kind, member.kind & (KindValue | KindAddress)) << c.what;
    EXPECT_EQ(c.value, member.value) << c.what;
    EXPECT_EQ(c.high, member.high) << c.what;
    EXPECT_EQ(c.bitField, member.auxiliary) << c.what;
  }
  // A structure inside is itself read from its bytes.
  ValueRecord in{};
  ASSERT_TRUE(PiecedMember(owner, 4, inner, 0, &in));
  ASSERT_TRUE(IsPiecedAggregate(in));
  ValueRecord b{};
  ASSERT_TRUE(PiecedMember(in, 1, 0x80, 0, &b));
  EXPECT_EQ(0xFFFFFFFAu, b.value);
}

// A structure larger than a value record holds keeps its bytes apart: each
// member whose bytes are all known takes them, one with a byte no piece
// gave has no value, a structure inside is read from the same bytes, and
// once the ring of kept values has moved on nothing of it has a value
// (never another value's bytes).
TEST_F(PiecedMembers, ALargeStructureKeepsItsBytesApart) {
  using typetest::AddStruct;
  const TypeId pair = AddStruct("pair", 8, {{"a", 0x82, 0}, {"b", 0x82, 4}}, true);
  const TypeId large = AddStruct("large", 20, {{"n", 0x82, 0}, {"in", pair, 4}, {"d", 0x83, 12}}, true);
  AssembledPieces a{};
  const u8 bytes[20] = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0};
  ASSERT_TRUE(AppendAssembledBits(&a, bytes, 8, 0, 64, true));
  ASSERT_TRUE(AppendAssembledBits(&a, nullptr, 0, 0, 32, false));  // bytes 8 to 11 optimised out
  ASSERT_TRUE(AppendAssembledBits(&a, bytes + 12, 8, 0, 64, true));
  ValueRecord owner{};
  owner.type = large;
  SetAssembledValue(&owner, a);
  ASSERT_TRUE(IsPiecedAggregate(owner));
  ValueRecord member{};
  ASSERT_TRUE(PiecedMember(owner, 0, 0x82, 0, &member));
  EXPECT_EQ(1u, member.value);
  ASSERT_TRUE(PiecedMember(owner, 12, 0x83, 0, &member));
  EXPECT_EQ(4u, member.value);
  EXPECT_EQ(5u, member.high);
  ValueRecord in{};
  ASSERT_TRUE(PiecedMember(owner, 4, pair, 0, &in));
  ASSERT_TRUE(IsPiecedAggregate(in));
  ASSERT_TRUE(PiecedMember(in, 0, 0x82, 0, &member));
  EXPECT_EQ(2u, member.value);
  ASSERT_TRUE(PiecedMember(in, 4, 0x82, 0, &member));  // byte 8 of the owner
  EXPECT_TRUE(IsNoValue(member));
  EXPECT_FALSE(PiecedMember(owner, 16, 0x83, 0, &member));  // beyond its 20 bytes
  // Every value kept since takes a place of the ring; the first one's is gone.
  AssembledPieces other{};
  const u8 ones[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  ASSERT_TRUE(AppendAssembledBits(&other, ones, 8, 0, 64, true));
  for (int i = 0; i < 64; ++i) KeepAssembledPieces(other);
  ASSERT_TRUE(PiecedMember(owner, 0, 0x82, 0, &member));
  EXPECT_TRUE(IsNoValue(member));
}

INSTANTIATE_TEST_SUITE_P(Builds, PiecedStructure, ::testing::Values("pieces_v850_O2.elf", "pieces_v850e_O2.elf"));

}  // namespace
