// The debug-information store: page memory and its budget, the string pool
// and its handles, packed names, the global symbols with their lookups by
// name and by address, and the bounded symbol text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/run/break_table.h"
#include "core/runtime/startup_options.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/global_symbols.h"
#include "debuginfo/store/name_handle.h"
#include "debuginfo/store/page_memory.h"
#include "debuginfo/store/string_pool.h"

namespace {

class Store : public ::testing::Test {
 protected:
  void SetUp() override {
    // A budget of its own: tests that start a core leave the option's.
    savedScale_ = DebugAreaScale;
    DebugAreaScale = 64;
    ResetDebugInfoStore();
  }
  void TearDown() override {
    DebugAreaScale = savedScale_;
    CaseSensitiveNames = 1;
    ResetDebugInfoStore();
  }
  std::string Name(u32 index) { return index ? SymbolName(SymbolAt(index - 1)) : std::string("(none)"); }
  u32 savedScale_ = 0;
};

TEST_F(Store, PoolEntriesPrefixesAndHandles) {
  // The first entry follows the 4096-byte block at handle 0 and the
  // 1400-byte history reservation.
  const std::string small(127, 'x'), big(128, 'y');
  const PoolHandle a = PoolAdd(127, small.data());
  EXPECT_EQ(4096u + 1400u, a);
  EXPECT_EQ(127, PoolPtr(a)[0]);
  const PoolHandle b = PoolAdd(128, big.data());
  EXPECT_EQ(0x80, PoolPtr(b)[0]);
  EXPECT_EQ(0x80, PoolPtr(b)[1]);
  u32 length = 0;
  EXPECT_EQ(0, std::memcmp(PoolEntry(PoolPtr(b), &length), big.data(), 128));
  EXPECT_EQ(128u, length);
  // A one-byte prefix cannot grow; a two-byte one grows in place.
  EXPECT_EQ(0u, PoolAppend(a, 4, "abcd"));
  EXPECT_EQ(b, PoolAppend(b, 4, "abcd"));
  PoolEntry(PoolPtr(b), &length);
  EXPECT_EQ(132u, length);
  // A block longer than any piece is one entry.
  std::string block(5000, 0);
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 7);
  const PoolHandle c = PoolStoreBlock(static_cast<u32>(block.size()), block.data());
  ASSERT_NE(0u, c);
  const u8* data = PoolEntry(PoolPtr(c), &length);
  ASSERT_EQ(5000u, length);
  EXPECT_EQ(0, std::memcmp(data, block.data(), 5000));
  // Entries that cannot fit a page are refused.
  std::string huge(32767, 'h');
  EXPECT_EQ(0u, PoolAdd(32767, huge.data()));
}

TEST_F(Store, PoolEntriesNeverCrossAPageAndStayIntact) {
  // Entries of every length up to the largest that fits an empty page: each
  // one reads back whole, and no entry runs past its page.
  std::mt19937 random(7);
  std::vector<std::pair<PoolHandle, std::string>> stored;
  for (int i = 0; i < 400; ++i) {
    const u32 n = i % 50 == 0 ? 32765 : random() % 3000;
    std::string text(n, static_cast<char>('a' + i % 26));
    const PoolHandle h = PoolAdd(n, text.data());
    if (h == 0) break;
    EXPECT_LE((h & 0xFFFF) + n + (n < 128 ? 1 : 2), 0x8000u) << i;
    stored.emplace_back(h, text);
  }
  ASSERT_GT(stored.size(), 50u);
  for (const auto& [h, text] : stored) {
    u32 length = 0;
    const u8* data = PoolEntry(PoolPtr(h), &length);
    ASSERT_EQ(text.size(), length);
    EXPECT_EQ(0, std::memcmp(data, text.data(), length));
  }
}

TEST_F(Store, PoolHandlesStayBelowPackedNamesWhateverTheBudget) {
  // A budget that allows more pool pages than a handle can number: the
  // pool ends before a handle would reach 0x10000000.
  DebugAreaScale = 1000;
  ResetDebugInfoStore();
  const std::string text(30000, 'p');
  PoolHandle last = 0;
  for (;;) {
    const PoolHandle h = PoolAdd(static_cast<u32>(text.size()), text.data());
    if (h == 0) break;
    last = h;
  }
  EXPECT_LT(last, PackedNameLimit);
  EXPECT_GT(last >> 16, 400u);
}

TEST_F(Store, NamesPackOrGoToThePool) {
  const struct {
    const char* name;
    u32 packed;  // 0: a pool handle
  } cases[] = {
      {"ab", 0x61620000}, {"_ab", 0xE1620000}, {"abcd", 0x61626364}, {"_abcd", 0xE1626364},
      {"abcde", 0},       {"_abcde", 0},       {"", 0},             {"_", 0},
      {"\x83\x41", 0},    {"_\x83\x41", 0},    {"__", 0xDF000000},
  };
  for (const auto& c : cases) {
    const NameHandle h = StoreName(c.name);
    if (c.packed)
      EXPECT_EQ(c.packed, h) << c.name;
    else
      EXPECT_LT(h, PackedNameLimit) << c.name;
    char text[64];
    EXPECT_EQ(std::strlen(c.name) + 1, NameText(h, text, sizeof text)) << c.name;
    EXPECT_STREQ(c.name, text);
  }
  // A short buffer gets the name cut and terminated.
  char cut[4];
  NameText(StoreName("longer_name"), cut, sizeof cut);
  EXPECT_STREQ("lon", cut);
}

TEST_F(Store, FindSymbolModes) {
  ASSERT_EQ(0, AddGlobalSymbol("_foo", 0x10, 0));
  ASSERT_EQ(0, AddGlobalSymbol("foo", 0x20, 0));
  ASSERT_EQ(0, AddGlobalSymbol("__foo", 0x30, 0));
  ASSERT_EQ(0, AddGlobalSymbol("main", 0x40, 0));
  const struct {
    const char* name;
    int mode;
    const char* found;
  } cases[] = {
      {"foo", 0, "_foo"},  {"_foo", 0, "_foo"}, {"__foo", 0, "__foo"}, {"foo", 2, "foo"},
      {"_foo", 2, "_foo"}, {"foo", 1, "_foo"},  {"bar", 0, "(none)"},  {"MAIN", 0, "(none)"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.found, Name(FindSymbol(c.name, c.mode))) << c.name << " " << c.mode;
  // '_foo' in mode 0 matches '__foo' and '_foo', never 'foo'.
  ResetDebugInfoStore();
  AddGlobalSymbol("foo", 1, 0);
  AddGlobalSymbol("__foo", 2, 0);
  EXPECT_EQ("__foo", Name(FindSymbol("_foo", 0)));
  CaseSensitiveNames = 0;
  AddGlobalSymbol("main", 3, 0);
  EXPECT_EQ("main", Name(FindSymbol("MAIN", 0)));
  NoUnderscoreFlag = 1;
  EXPECT_EQ("foo", Name(FindSymbol("foo", 1)));
  NoUnderscoreFlag = 0;
}

// Many symbols of one name (every copy of a static function with "-XC"):
// the chain keeps them in the order they came, so the first one is found,
// and a reset starts the chains afresh.
TEST_F(Store, EqualNamesKeepTheirOrderInTheirChain) {
  for (int round = 0; round < 2; ++round) {
    for (u32 i = 0; i < 3000; ++i) {
      ASSERT_EQ(0, AddGlobalSymbol("helper", 0x1000 + 4 * i + round, 0));
      ASSERT_EQ(0, AddGlobalSymbol(("other" + std::to_string(i % 7)).c_str(), 0x80000 + i, 0));
    }
    const u32 first = FindSymbol("helper", 2);
    ASSERT_NE(0u, first);
    EXPECT_EQ(0x1000u + round, SymbolAt(first - 1)->address);
    u32 count = 0, last = 0;
    for (u32 i = first; i != 0; i = SymbolAt(i - 1)->next) {
      if (std::string(SymbolName(SymbolAt(i - 1))) != "helper") continue;
      EXPECT_GT(SymbolAt(i - 1)->address, last);
      last = SymbolAt(i - 1)->address;
      ++count;
    }
    EXPECT_EQ(3000u, count);
    ResetDebugInfoStore();
  }
}

TEST_F(Store, AddressIndexSortAndSearch) {
  // Sizes around the gap rule's special cases (12 gives a first gap of
  // 11) and a large random set: the index ends sorted by address.
  for (u32 count : {1u, 2u, 12u, 13u, 100u, 20000u}) {
    ResetDebugInfoStore();
    std::mt19937 random(count);
    for (u32 i = 0; i < count; ++i) ASSERT_EQ(0, AddGlobalSymbol(("s" + std::to_string(i)).c_str(), random() % 5000, 0));
    SortSymbols();
    for (u32 p = 1; p < count; ++p) ASSERT_LE(SymbolByAddressIndex(p - 1)->address, SymbolByAddressIndex(p)->address);
    EXPECT_EQ(SymbolByAddressIndex(0)->address, LowestSymbolAddress);
    EXPECT_EQ(SymbolByAddressIndex(count - 1)->address, HighestSymbolAddress);
  }
  ResetDebugInfoStore();
  AddGlobalSymbol("first", 0x100, 0);
  AddGlobalSymbol("second", 0x100, 0);
  AddGlobalSymbol("third", 0x200, 0);
  SortSymbols();
  EXPECT_EQ(0u, FindSymbolByAddress(0xFF));
  EXPECT_EQ(2u, FindSymbolByAddress(0x100));  // the later of equal addresses
  EXPECT_EQ(2u, FindSymbolByAddress(0x1FF));
  EXPECT_EQ(3u, FindSymbolByAddress(0x200));
  EXPECT_EQ(0u, FindSymbolByAddress(0x201));
}

// The comb sort as the store defines it, over (address, insertion index).
std::vector<u32> CombSortedIndexes(std::vector<std::pair<u32, u32>> keys) {
  const u32 count = static_cast<u32>(keys.size());
  u32 gap = count;
  bool swapped = true;
  while (swapped || gap > 1) {
    gap = gap < 0x10000 ? gap * 10000 / 13000 : gap / 13 * 10;
    if (gap == 0) gap = 1;
    if (gap == 9 || gap == 11) gap = 11;
    swapped = false;
    for (u32 i = 0; i + gap < count; ++i)
      if (keys[i + gap].first < keys[i].first) std::swap(keys[i], keys[i + gap]), swapped = true;
    if (count <= 1) break;
  }
  std::vector<u32> indexes;
  for (const auto& k : keys) indexes.push_back(k.second);
  return indexes;
}

TEST_F(Store, EqualAddressesKeepTheCombSortsOrder) {
  // Symbols at equal addresses stand in the order the comb sort leaves
  // them, with and without equal addresses, also after a deletion.
  struct Case {
    u32 count, addressRange;
    bool deleteOne;
  } cases[] = {{12, 4, false}, {200, 50, false}, {3000, 1000, false}, {3000, 1u << 30, false}, {3000, 1u << 30, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    ResetDebugInfoStore();
    std::mt19937 random(c.count + c.addressRange);
    std::vector<std::pair<u32, u32>> keys;
    for (u32 i = 0; i < c.count; ++i) {
      const u32 address = random() % c.addressRange;
      ASSERT_EQ(0, AddGlobalSymbol(("s" + std::to_string(i)).c_str(), address, 0));
      keys.push_back({address, i});
    }
    if (c.deleteOne) {
      for (u32 i : {7u, 8u}) {
        ASSERT_EQ(0, DeleteSymbol(("s" + std::to_string(i)).c_str()));
        keys[i].first = 0xFFFFFFFFu;
      }
      ASSERT_EQ(0, AddGlobalSymbol("late", 0x10, 0));  // unsorted again
      keys.push_back({0x10, c.count});
    }
    // The index as it stands before the sort (a deletion moved an entry).
    std::vector<std::pair<u32, u32>> before;
    for (u32 p = 0; p < SymbolCount; ++p) before.push_back(keys[*SymbolIndexSlot(p)]);
    SortSymbols();
    const std::vector<u32> expected = CombSortedIndexes(before);
    for (u32 p = 0; p < SymbolCount; ++p) ASSERT_EQ(*SymbolIndexSlot(p), expected[p]) << "position " << p;
  }
}

TEST_F(Store, SymbolTextAndOffsets) {
  // Addresses above the highest symbol have no symbol text: the end
  // symbol bounds the program.
  AddSymbolSorted("main", 0x1234, 0);
  AddSymbolSorted("end", 0x100000, 0);
  EXPECT_EQ(nullptr, AddressToSymbolText(0x100004, 1));
  EXPECT_STREQ("main", AddressToSymbolText(0x1234, 0));
  EXPECT_STREQ("main+10", AddressToSymbolText(0x1244, 1));
  EXPECT_STREQ("main+12345", AddressToSymbolText(0x1234 + 0x12345, 1));
  EXPECT_EQ(nullptr, AddressToSymbolText(0x1244, 0));
  EXPECT_EQ(nullptr, AddressToSymbolText(0x1000, 1));
  // A name longer than the text buffer is cut; the offset still fits.
  const std::string longName(3000, 'n');
  AddSymbolSorted(longName.c_str(), 0x80000, 0);
  const char* text = AddressToSymbolText(0x80004, 1);
  ASSERT_NE(nullptr, text);
  const std::string s = text;
  EXPECT_LT(s.size(), 1024u);
  EXPECT_EQ("+4", s.substr(s.size() - 2));
}

TEST_F(Store, DeleteAndSortedInsert) {
  AddSymbolSorted("low", 0x100, 0);
  AddSymbolSorted("mid", 0x200, 0);
  AddSymbolSorted("high", 0x300, 0);
  EXPECT_EQ(1, DeleteSymbol("nothere"));
  EXPECT_EQ(0, DeleteSymbol("high"));
  EXPECT_EQ(0u, FindSymbol("high", 2));
  // The deleted symbol stays at the end of the index; the highest address
  // ignores it and a new highest symbol goes before it.
  EXPECT_EQ(0x300u, HighestSymbolAddress);
  AddSymbolSorted("top", 0x400, 0);
  EXPECT_EQ("top", std::string(SymbolName(SymbolByAddressIndex(2))));
  EXPECT_EQ(0xFFFFFFFFu, SymbolByAddressIndex(3)->address);
  AddSymbolSorted("bottom", 0x10, 0);
  AddSymbolSorted("between", 0x180, 0);
  std::vector<std::string> order;
  for (u32 p = 0; p < SymbolCount; ++p) order.push_back(SymbolName(SymbolByAddressIndex(p)));
  EXPECT_EQ((std::vector<std::string>{"bottom", "low", "between", "mid", "top", ""}), order);
  EXPECT_EQ(0, DeleteSymbol("bottom"));
  EXPECT_EQ(0x100u, LowestSymbolAddress);
  EXPECT_STREQ("low", AddressToSymbolText(0x100, 0));
}

TEST_F(Store, BudgetLimitsBlocksAndTables) {
  DebugAreaScale = 4;
  ResetDebugInfoStore();
  u32 added = 0;
  while (AddGlobalSymbol(("a_symbol_name_long_enough_" + std::to_string(added)).c_str(), added, 0) == 0) ++added;
  // Symbol pages run out first (2A pages); nothing stored is lost.
  EXPECT_EQ(8u * SymbolsPerPage, added);
  EXPECT_LE(StoreBlockCount, 5);
  EXPECT_EQ(added, SymbolCount);
  EXPECT_EQ(1u, FindSymbol("a_symbol_name_long_enough_0", 2));
  // Pages themselves end after A + 1 blocks.
  u32 pages = 0;
  while (AllocPage()) ++pages;
  EXPECT_EQ(5, StoreBlockCount);
}

TEST_F(Store, ReloadKeepsTheSavedBreakListOnly) {
  AddGlobalSymbol("gone", 1, 0);
  SavedBreakListHandle = StoreBreakText("E 0x100,1\r\n");
  ReloadDebugInfoStore();
  EXPECT_EQ(0u, SymbolCount);
  ASSERT_NE(nullptr, BreakTextOf(SavedBreakListHandle));
  EXPECT_STREQ("E 0x100,1\r\n", BreakTextOf(SavedBreakListHandle));
  SavedBreakListHandle = 0;
}

}  // namespace
