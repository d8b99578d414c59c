// The readers' shared scope adders: a unit's range taking in its functions,
// and the records that end a function's block chain.
#include <gtest/gtest.h>

#include <vector>

#include "debuginfo/loaders/loader_scopes.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/scope_records.h"

namespace {

class LoaderScopes : public ::testing::Test {
 protected:
  void SetUp() override { ResetDebugInfoStore(); }
  void TearDown() override { ResetDebugInfoStore(); }
};

struct Range {
  u32 low, size;
};
struct MergeCase {
  const char* what;
  Range unit;                  // the unit record's own range
  std::vector<Range> merged;   // functions merged in, in order
  std::vector<u32> inside, outside;
};

TEST_F(LoaderScopes, UnitRangeTakesInItsFunctions) {
  const MergeCase cases[] = {
      {"an empty unit takes the first range", {0, 0}, {{0x200, 0x10}}, {0x200, 0x20F}, {0x1FF, 0x210, 0}},
      {"a range inside adds nothing", {0x100, 0x100}, {{0x120, 0x10}}, {0x100, 0x1FF}, {0x200}},
      {"apart ranges make a list",
       {0x100, 0x100},
       {{0x1000, 0x40}, {0x1040, 0x10}, {0x3000, 8}},
       {0x100, 0x1FF, 0x1000, 0x104F, 0x3007},
       {0x200, 0x1050, 0x2FFF, 0x3008}},
      {"an empty range adds nothing", {0x100, 0x100}, {{0x400, 0}}, {0x100}, {0x400}},
  };
  for (const MergeCase& c : cases) {
    SCOPED_TRACE(c.what);
    ResetDebugInfoStore();
    ASSERT_EQ(0, AddLoaderScope(ScopeUnit, c.unit.low, 0, c.unit.size, "unit.c"));
    const u32 unit = ScopeCount;
    for (const Range& r : c.merged) ASSERT_EQ(0, MergeIntoUnit(unit, r.low, r.size));
    const ScopeRecord* u = ScopeAt(unit - 1);
    for (u32 a : c.inside) EXPECT_TRUE(InAddressRange(a, u->location, u->size)) << std::hex << a;
    for (u32 a : c.outside) EXPECT_FALSE(InAddressRange(a, u->location, u->size)) << std::hex << a;
  }
  // Without a unit record nothing is touched.
  EXPECT_EQ(0, MergeIntoUnit(0, 0x100, 0x10));
}

TEST_F(LoaderScopes, RecordsAfterAFunctionEndItsBlockChain) {
  ASSERT_EQ(0, AddLoaderScope(ScopeUnit, 0x100, 0, 0x100, "unit.c"));
  ASSERT_EQ(0, AddLoaderScope(ScopeBlock, 0x100, 0, 0x20, nullptr));
  ASSERT_EQ(0, AddLoaderScope(ScopeBlock, 0x104, 0, 0x8, nullptr));
  // A file static: a kind-255 copy goes first and the chain's last block
  // links to it; the chain is closed after it.
  ASSERT_EQ(0, EndFunctionChain(0x5000, 0x82, "counter"));
  ASSERT_EQ(4u, ScopeCount);
  EXPECT_EQ(ScopeChainEnd, ScopeAt(3)->kind);
  EXPECT_EQ(0x5000u, ScopeAt(3)->location);
  EXPECT_EQ(3u, ScopeAt(2)->link);
  EXPECT_EQ(0u, LastBlockRecord);
  EXPECT_EQ(0, EndFunctionChain(0x5004, 0x82, "other"));
  EXPECT_EQ(4u, ScopeCount);  // no chain open: nothing added
  // A static function's own record takes the end of the next chain.
  ASSERT_EQ(0, AddLoaderScope(ScopeBlock, 0x120, 0, 0x20, nullptr));
  ASSERT_EQ(0, AddChainEndingScope(ScopeStatic, 0x140, 0x82, "helper"));
  EXPECT_EQ(ScopeStatic, ScopeAt(5)->kind);
  EXPECT_EQ(5u, ScopeAt(4)->link);
  EXPECT_EQ(0u, LastBlockRecord);
}

}  // namespace
