// Source modules with their line tables (both lookup directions, the sort,
// the name rules) and scope records (chains, searches, address ranges).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/runtime/startup_options.h"
#include "core/runtime/string_helpers.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/global_symbols.h"
#include "debuginfo/store/scope_records.h"
#include "debuginfo/store/source_modules.h"
#include "debuginfo/store/type_table.h"

namespace {

class Modules : public ::testing::Test {
 protected:
  void SetUp() override { ResetDebugInfoStore(); }
  void TearDown() override {
    DirectoryNamesFlag = 0;
    StrCopyBounded(DefaultSourceExtension, DefaultSourceExtensionSize, ".C");
    ResetDebugInfoStore();
  }
  void Module(const char* name, std::initializer_list<std::pair<u32, u32>> lines, const char* dir = nullptr) {
    ASSERT_EQ(0, BeginModule(name, dir));
    for (auto [line, address] : lines) ASSERT_EQ(0, AddLine(line, address));
    EndModule();
  }
  std::string Lines(u32 module) {
    std::string s;
    CurrentModule = static_cast<u16>(module);
    for (u32 i = 0; i < ModuleAt(module)->lineCount; ++i) {
      const LineEntry* e = LineEntryAt(i);
      s += std::to_string(e->line) + "@" + std::to_string(e->address) + " ";
    }
    return s;
  }
};

TEST_F(Modules, AddLineRules) {
  Module("a.c", {{10, 0x100}, {10, 0x104}, {11, 0x100}, {12, 0x108}});
  // The repeated line is ignored; a new statement line at the same address
  // keeps an entry of its own beside the first.
  EXPECT_EQ("10@256 11@256 12@264 ", Lines(0));
  EXPECT_EQ(0x100u, ModuleAt(0)->lowAddress);
  EXPECT_EQ(0x108u, ModuleAt(0)->highAddress);
}

// Line numbers at and above 163,840 (GCC's "#line 200000"): the module's
// line index is capped at what one pool entry holds, so finishing the
// modules never fails for them, and the lines are found both ways.
TEST_F(Modules, VeryHighLineNumbersFinishAndAreFound) {
  Module("high.c", {{163839, 0x100}, {163840, 0x104}, {200000, 0x108}, {4000000, 0x10C}});
  Module("low.c", {{1, 0x200}});
  EXPECT_EQ(0, TryFinishModules());
  EXPECT_EQ(0, ModulesPending);
  u32 address = 0;
  EXPECT_GT(LineToAddress("high.c", 200000, &address), 0);
  EXPECT_EQ(0x108u, address);
  EXPECT_GT(LineToAddress("high.c", 4000000, &address), 0);
  EXPECT_EQ(0x10Cu, address);
  u32 line = 0;
  ASSERT_NE(nullptr, AddressToNearestLine(0x104, &line));
  EXPECT_EQ(163840u, line);
  // The index's slots end where its pool entry ends.
  CurrentModule = 0;
  EXPECT_NE(nullptr, LineIndexSlot(0));
  EXPECT_NE(nullptr, LineIndexSlot(8190));
  EXPECT_EQ(nullptr, LineIndexSlot(8191));
  EXPECT_EQ(nullptr, LineIndexSlot(0xFFFF));
}

TEST_F(Modules, UnsortedModuleIsSortedAndFound) {
  Module("b.c", {{1, 0x200}, {2, 0x100}, {3, 0x180}});
  SortSymbols();  // finishes the pending modules
  EXPECT_EQ("2@256 3@384 1@512 ", Lines(0));
  u32 line = 0;
  ASSERT_NE(nullptr, AddressToLine(0x100, &line));
  EXPECT_EQ(2u, line);
  EXPECT_STREQ("B.C", LineFileName);
  // Between two entries: no exact line, the lower one and the next one.
  EXPECT_EQ(nullptr, AddressToLine(0x190, &line));
  EXPECT_EQ(3u, NearestLowerLine);
  EXPECT_EQ(0u, NearestFollowingModule);
  EXPECT_EQ(2u, NearestFollowingEntry);
  ASSERT_NE(nullptr, AddressToNearestLine(0x190, &line));
  EXPECT_EQ(3u, line);
  EXPECT_EQ(nullptr, AddressToNearestLine(0x50, &line));
}

// A look-up answers from the modules as they are now: lines a module gains
// after an earlier look-up, a module added after it, one added inside
// another's range, and a store reset and filled again.
TEST_F(Modules, AnAddressIsLookedUpInTheModulesAsTheyAreNow) {
  Module("a.c", {{1, 0x100}, {2, 0x110}});
  Module("b.c", {{5, 0x400}});
  u32 line = 0;
  EXPECT_EQ(nullptr, AddressToLine(0x120, &line));
  EXPECT_EQ(1u, CurrentModule);  // a miss leaves the last module current
  Module("a.c", {{3, 0x120}});  // the module goes on further up
  ASSERT_NE(nullptr, AddressToLine(0x120, &line));
  EXPECT_EQ(3u, line);
  EXPECT_STREQ("A.C", LineFileName);
  EXPECT_EQ(0u, CurrentModule);
  EXPECT_EQ(nullptr, AddressToLine(0x300, &line));
  Module("c.c", {{7, 0x300}});
  ASSERT_NE(nullptr, AddressToLine(0x300, &line));
  EXPECT_EQ(7u, line);
  EXPECT_STREQ("C.C", LineFileName);
  // A header's lines inside a.c's range: both modules hold addresses there.
  Module("h.h", {{4, 0x104}, {6, 0x10C}});
  ASSERT_NE(nullptr, AddressToLine(0x10C, &line));
  EXPECT_EQ(6u, line);
  EXPECT_STREQ("H.H", LineFileName);
  ASSERT_NE(nullptr, AddressToLine(0x110, &line));
  EXPECT_EQ(2u, line);
  EXPECT_STREQ("A.C", LineFileName);
  ResetDebugInfoStore();
  EXPECT_EQ(nullptr, AddressToLine(0x100, &line));
  Module("d.c", {{9, 0x500}});
  EXPECT_EQ(nullptr, AddressToLine(0x100, &line));
  ASSERT_NE(nullptr, AddressToLine(0x500, &line));
  EXPECT_EQ(9u, line);
  EXPECT_STREQ("D.C", LineFileName);
}

// A header's inlined lines make its module overlap the unit's: an address
// between entries takes the closest entry below it, whichever module holds
// it (a caller's return address after an inlined body further up).
TEST_F(Modules, NearestLowerLineIsTheClosestOfOverlappingModules) {
  Module("unit.c", {{20, 0x100}, {21, 0x140}, {22, 0x150}, {30, 0x200}});
  Module("helper.h", {{8, 0x110}, {11, 0x118}, {9, 0x1F0}});
  SortSymbols();
  struct Case {
    u32 address;
    const char* file;
    u32 line;
  };
  const Case cases[] = {
      {0x14A, "UNIT.C", 21},      // unit.c 0x140, not helper.h 0x118
      {0x11C, "HELPER.H", 11},    // helper.h 0x118, not unit.c 0x100
      {0x1EC, "UNIT.C", 22},      // unit.c 0x150, not helper.h 0x118
      {0x104, "UNIT.C", 20},      // below every helper.h entry
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    u32 line = 0;
    EXPECT_EQ(nullptr, AddressToLine(c.address, &line));
    ASSERT_NE(nullptr, AddressToNearestLine(c.address, &line));
    EXPECT_EQ(c.line, line);
    EXPECT_STREQ(c.file, LineFileName);
  }
}

// The next line entry above an address, over overlapping modules and one
// that lies wholly above, and a range's line addresses: the listing looks
// up a source line only there.
TEST_F(Modules, TheNextLineAddressesAreTheClosestEntriesOfAnyModule) {
  Module("unit.c", {{20, 0x100}, {21, 0x140}, {22, 0x150}, {30, 0x200}});
  Module("helper.h", {{8, 0x110}, {11, 0x118}, {9, 0x1F0}});
  Module("later.c", {{1, 0x400}, {2, 0x408}});
  SortSymbols();
  const struct {
    u32 address, next;
  } cases[] = {
      {0x0, 0x100},   {0x100, 0x110},  // below every module; on an entry
      {0x112, 0x118}, {0x118, 0x140},  // helper.h's entries between unit.c's
      {0x150, 0x1F0}, {0x1F0, 0x200},  // helper.h, then unit.c
      {0x200, 0x400},                  // the module above, though none covers 0x202
      {0x404, 0x408}, {0x408, 0xFFFFFFFFu},
  };
  for (const auto& c : cases) EXPECT_EQ(c.next, NextLineAddressAbove(c.address)) << std::hex << c.address;
  // a range's line addresses are those the next entries step through
  std::vector<u32> collected;
  CollectLineAddresses(0x100, 0x1F0, &collected);
  EXPECT_EQ((std::vector<u32>{0x100, 0x110, 0x118, 0x140, 0x150, 0x1F0}), collected);
  CollectLineAddresses(0x112, 0x407, &collected);
  EXPECT_EQ((std::vector<u32>{0x118, 0x140, 0x150, 0x1F0, 0x200, 0x400}), collected);
  CollectLineAddresses(0x0, 0xFFFFFFFFu, &collected);
  std::vector<u32> stepped;
  for (u32 a = NextLineAddressAbove(0) - 1; (a = NextLineAddressAbove(a)) != 0xFFFFFFFFu;) stepped.push_back(a);
  EXPECT_EQ(stepped, collected);
  // every address below the next entry has no line of its own
  for (u32 a = 0x100; a < 0x410; a += 2) {
    const u32 next = NextLineAddressAbove(a);
    for (u32 b = a + 2; b < next && b < 0x410; b += 2) {
      u32 line = 0;
      ASSERT_EQ(nullptr, AddressToLine(b, &line)) << std::hex << a << " " << b;
    }
  }
}

// A line table's end of sequence carries the last line on to the
// instructions behind its last entry (a function on the file's last line);
// an end implausibly far behind is ignored.
TEST_F(Modules, TheEndOfASequenceCarriesTheLastLineOn) {
  struct Case {
    const char* name;
    u32 end;
    u32 probe;
    bool found;
  };
  const Case cases[] = {
      {"behind the last entry", 0x130, 0x12E, true},
      {"at the end itself", 0x130, 0x130, false},
      {"an end 64 KB away", 0x10120, 0x12E, false},
      {"an end before the last entry", 0x110, 0x12E, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetDebugInfoStore();
    ASSERT_EQ(0, BeginModule("last.c", nullptr));
    ASSERT_EQ(0, AddLine(25, 0x100));
    ASSERT_EQ(0, AddLine(26, 0x120));
    ExtendModuleEnd(c.end);
    EndModule();
    SortSymbols();
    u32 line = 0;
    if (!c.found) {
      EXPECT_EQ(nullptr, AddressToNearestLine(c.probe, &line));
      continue;
    }
    ASSERT_NE(nullptr, AddressToNearestLine(c.probe, &line));
    EXPECT_EQ(26u, line);
  }
}

TEST_F(Modules, LineToAddressAndSameLineLinks) {
  Module("c.c", {{10, 0x10}, {14, 0x20}, {15, 0x24}, {14, 0x30}});
  SortSymbols();
  u32 address = 0;
  EXPECT_EQ(14, LineToAddress("c.c", 12, &address));
  EXPECT_EQ(0x20u, address);
  EXPECT_EQ(2u, SameLineChainFirst);
  EXPECT_EQ(3u, SameLineChainNext);
  CurrentModule = 0;
  EXPECT_EQ(3, LineEntryAt(1)->sameLineLink);
  EXPECT_EQ(-1, LineEntryAt(3)->sameLineLink);
  EXPECT_EQ(0, LineToAddress("c.c", 99, &address));
  EXPECT_EQ(-1, LineToAddress("none.c", 1, &address));
}

TEST_F(Modules, NamesExtensionsAndDirectories) {
  Module("src/main.s", {{1, 0}});
  EXPECT_EQ(ModuleAt(0), FindModuleByName("MAIN", 0));  // through the extension
  Module("main.c", {{1, 4}});
  EXPECT_EQ(ModuleAt(1), FindModuleByName("main", 0));  // the default extension wins
  EXPECT_EQ(ModuleAt(0), FindModuleByName("main.s", 0));
  EXPECT_EQ(2u, ModuleCount);
  ResetDebugInfoStore();
  DirectoryNamesFlag = 1;
  DefaultDriveLetter = 'D';
  Module("main.c", {{1, 0}}, "/src");
  char name[64];
  NameText(ModuleAt(0)->name, name, sizeof name);
  EXPECT_STREQ("D:\\SRC\\MAIN.C", name);
  EXPECT_EQ(ModuleAt(0), FindModuleByName("main.c", 0));
  DefaultDriveLetter = 0;
}

// Finding a module by name among many: the whole name before a name that
// only lacks its extension, the default extension first, names with
// several dots, the search from a given module on (the first module there
// that fits either way), and with directory
// names the file-name part or the whole name with its drive.
TEST_F(Modules, NameLookupRules) {
  const u32 savedScale = DebugAreaScale;
  DebugAreaScale = 40;  // room for the modules whatever the tests before set
  ResetDebugInfoStore();
  for (u32 i = 0; i < 500; ++i) Module(("unit" + std::to_string(i) + ".c").c_str(), {{1, 0x100 * i}});
  Module("dup.h", {{1, 0x90000}});
  Module("dup", {{1, 0x90010}});
  Module("dup.c", {{1, 0x90020}});
  Module("lib.v2.s", {{1, 0x90030}});
  const struct {
    const char* name;
    u32 first;
    int module;  // -1 none
  } cases[] = {
      {"unit499.c", 0, 499},  {"UNIT250", 0, 250},  {"unit250.h", 0, -1},   {"dup", 0, 501},
      {"dup.h", 0, 500},      {"dup", 502, 502},     {"unit7.c", 8, -1},     {"lib.v2", 0, 503},
      {"lib", 0, 503},        {"lib.v2.s", 0, 503}, {"lib.v", 0, -1},       {"", 0, -1},
  };
  for (const auto& c : cases) {
    SourceModule* m = FindModuleByName(c.name, c.first);
    EXPECT_EQ(c.module < 0 ? nullptr : ModuleAt(static_cast<u32>(c.module)), m) << c.name << " from " << c.first;
    if (m != nullptr) {
      EXPECT_EQ(static_cast<u16>(c.module), CurrentModule) << c.name;
    }
  }
  ResetDebugInfoStore();
  EXPECT_EQ(nullptr, FindModuleByName("unit1.c", 0));  // a reset forgets the names
  DirectoryNamesFlag = 1;
  Module("a.c", {{1, 0}}, "/one");
  Module("b.c", {{1, 4}}, "C:/two");
  EXPECT_EQ(ModuleAt(0), FindModuleByName("a.c", 0));
  EXPECT_EQ(ModuleAt(0), FindModuleByName("a", 0));
  EXPECT_EQ(ModuleAt(1), FindModuleByName("C:\\TWO\\B.C", 0));
  EXPECT_EQ(nullptr, FindModuleByName("C:\\ONE\\B.C", 0));
  DebugAreaScale = savedScale;
}

TEST_F(Modules, LargeLineNumbersAndFullTables) {
  // Line numbers above 32767 and 65535 keep their value.
  Module("big.c", {{40000, 0x10}, {70000, 0x20}});
  SortSymbols();
  u32 line = 0;
  ASSERT_NE(nullptr, AddressToLine(0x20, &line));
  EXPECT_EQ(70000u, line);
  // A module holds 400 line pages of 256 entries; the next add is refused.
  ASSERT_EQ(0, BeginModule("many.c", nullptr));
  u32 added = 0;
  while (AddLine(added + 1, added * 2) == 0) ++added;
  EndModule();
  EXPECT_EQ(400u * 256u, added);
  SortSymbols();
  ASSERT_NE(nullptr, AddressToLine(2 * 100000, &line));
  EXPECT_EQ(100001u, line);
}

class Scopes : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDebugInfoStore();
    CodeRangeBase = 0x1000;
    CodeRangeSize = 0x1000;
  }
  void TearDown() override { ResetDebugInfoStore(); }
  void Add(i16 kind, u32 location, u32 size, const char* name = nullptr) {
    ScopeRecord r{};
    r.kind = kind;
    r.location = location;
    r.size = size;
    r.name = name ? StoreName(name) : 1;
    ASSERT_EQ(0, AddScopeRecord(&r));
  }
};

TEST_F(Scopes, ChainsAndSearches) {
  Add(ScopeUnit, 0x1000, 0x800, "one.c");     // 0
  Add(ScopeStatic, 0x8000, 0, "s_one");       // 1
  Add(ScopeBlock, 0x1000, 0x100);             // 2 function
  Add(ScopeFrame, static_cast<u32>(-16), 0, "near");  // 3
  Add(ScopeFrame, static_cast<u32>(-32), 0, "far");   // 4
  Add(ScopeBlock, 0x1040, 0x20);              // 5 nested block
  Add(ScopeFrame, static_cast<u32>(-8), 0, "inner");  // 6
  Add(ScopeBlock, 0x1100, 0x100);             // 7 second function
  Add(ScopeUnit, 0x1800, 0x800, "two.c");     // 8
  Add(ScopeBlock, 0x1800, 0x40);              // 9
  EXPECT_EQ(9u, ScopeAt(0)->link);  // units: 1-based
  EXPECT_EQ(5u, ScopeAt(2)->link);  // blocks: 0-based
  EXPECT_EQ(7u, ScopeAt(5)->link);
  EXPECT_EQ(0u, ScopeAt(7)->link);
  EXPECT_EQ(6u, FindInnermostScope(0x1044));
  EXPECT_EQ(3u, FindInnermostScope(0x1010));
  EXPECT_EQ(10u, FindInnermostScope(0x1810));
  EXPECT_EQ(0u, FindInnermostScope(0x3000));  // outside the code range
  FindInnermostScope(0x1044);
  EXPECT_EQ(3u, EnclosingScope(6));
  // Frame offsets: 8 above -16 is nearer than 24 above -32.
  EXPECT_EQ(4u, FindScopeSymbol(0x1010, static_cast<u32>(-8), 0x80));
  // The unit's statics: nearest below a value, and by name.
  EXPECT_EQ(1u, FindNearestStatic(0x1044, 0x8004));
  EXPECT_EQ(1u, FindStaticByName("s_one", 0x1044));
  EXPECT_EQ(0u, FindStaticByName("s_one", 0x1810));
}

TEST_F(Scopes, AddressRangeLists) {
  u32 base = 0, size = 0;
  ASSERT_EQ(0, MergeAddressRange(&base, &size, 0x100, 0x200));
  EXPECT_EQ(0x100u, base);
  EXPECT_EQ(0x100u, size);
  ASSERT_EQ(0, MergeAddressRange(&base, &size, 0x200, 0x280));  // grows
  EXPECT_EQ(0x180u, size);
  ASSERT_EQ(0, MergeAddressRange(&base, &size, 0x300, 0x400));  // becomes a list
  EXPECT_EQ(0xFFFFFFFFu, base);
  EXPECT_TRUE(InAddressRange(0x150, base, size));
  EXPECT_TRUE(InAddressRange(0x3FF, base, size));
  EXPECT_FALSE(InAddressRange(0x290, base, size));
  ASSERT_EQ(0, MergeAddressRange(&base, &size, 0x280, 0x300));  // joins an entry
  EXPECT_TRUE(InAddressRange(0x290, base, size));
  ASSERT_EQ(0, MergeAddressRange(&base, &size, 0x500, 0x500));  // empty: nothing
  EXPECT_FALSE(InAddressRange(0x500, base, size));
}

TEST_F(Scopes, CodeRangeWidensByTheReadersRule) {
  struct Widening {
    u32 low, high;
  };
  struct Case {
    const char* what;
    CodeRangeRule rule;
    u32 base, end;  // before
    std::vector<Widening> widenings;
    u32 wantBase, wantEnd;
  };
  const Case cases[] = {
      {"an empty range adds nothing", CodeRangeNonEmpty, 0, 0, {{0x200, 0x200}, {0x300, 0x380}}, 0x300, 0x380},
      {"ranges widen it both ways", CodeRangeNonEmpty, 0x1000, 0x2000, {{0x800, 0x900}, {0x1800, 0x2400}}, 0x800,
       0x2400},
      {"a base of 0 with an end is a range", CodeRangeNonEmpty, 0, 0x500, {{0x300, 0x600}}, 0, 0x600},
      {"an empty range places the base", CodeRangeBaseZero, 0, 0, {{0x200, 0x200}, {0x180, 0x400}}, 0x180, 0x400},
      {"a base of 0 is no range whatever the end", CodeRangeBaseZero, 0, 0x500, {{0x300, 0x300}}, 0x300, 0x300},
      {"an end before the base keeps the end", CodeRangeBaseZero, 0x1000, 0x2000, {{0x1800, 0x1000}}, 0x1000,
       0x2000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CodeRangeBase = c.base;
    CodeRangeSize = c.end;
    for (const Widening& w : c.widenings) WidenCodeRange(w.low, w.high, c.rule);
    EXPECT_EQ(c.wantBase, CodeRangeBase);
    EXPECT_EQ(c.wantEnd, CodeRangeSize);
  }
}

// Where a call leaves its arguments, argument by argument (sizes in
// bytes): GCC's programs give an argument its next words, in registers as
// long as they last and then on the stack, one argument on both where the
// registers end (kSplit: from the register to r9, the rest from the stack
// address on); the other formats keep an argument of more than 4 bytes on
// the stack beside the four registers.
TEST(ArgumentPlaces, ArgumentsTakeTheirWordsInGccPrograms) {
  constexpr u32 kStack = 0xFF9000;
  constexpr u32 kSplit = kSplitArgumentPlace;
  struct Split {
    u32 reg, stack;
  };
  struct Case {
    const char* name;
    i16 style;
    std::vector<u32> sizes;
    std::vector<u32> places;
    Split split;  // the split one's
  };
  const Case cases[] = {
      {"pairs", 1, {8, 8, 4}, {6, 8, kStack}, {}},
      {"a word, a pair, a word", 1, {4, 8, 4}, {6, 7, 9}, {}},
      {"a pair split between r9 and the stack", 1, {4, 4, 4, 8, 4}, {6, 7, 8, kSplit, kStack + 4}, {9, kStack}},
      {"a pair behind the registers", 1, {4, 4, 4, 4, 8, 4}, {6, 7, 8, 9, kStack, kStack + 8}, {}},
      {"a 12-byte structure in three registers", 1, {4, 12, 4}, {6, 7, kStack}, {}},
      {"a 20-byte structure in four registers and a stack word", 1, {20, 4}, {kSplit, kStack + 4}, {6, kStack}},
      {"a structure behind the registers", 1, {4, 4, 4, 4, 12, 4}, {6, 7, 8, 9, kStack, kStack + 12}, {}},
      {"other formats", 0, {8, 4, 4}, {kStack, 7, 8}, {}},
  };
  const i16 saved = TypeRecordStyle;
  for (const Case& c : cases) {
    TypeRecordStyle = c.style;
    ArgumentPlaces places;
    places.stack = kStack;
    std::vector<u32> got;
    Split split{};
    for (u32 size : c.sizes) {
      got.push_back(NextArgumentPlace(&places, size));
      if (got.back() == kSplit) split = Split{places.splitRegister, places.splitStack};
    }
    EXPECT_EQ(c.places, got) << c.name;
    EXPECT_EQ(c.split.reg, split.reg) << c.name;
    EXPECT_EQ(c.split.stack, split.stack) << c.name;
  }
  TypeRecordStyle = saved;
}

}  // namespace
