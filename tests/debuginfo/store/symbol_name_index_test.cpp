// The names the line editor's completion walks: the store's live symbols in
// the order they were added, deleted ones left out, none without a store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "debuginfo/store/symbol_name_index.h"
#include "core/runtime/startup_options.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/global_symbols.h"

namespace {

class SymbolNameIndex : public ::testing::Test {
 protected:
  void SetUp() override {
    savedScale_ = DebugAreaScale;
    DebugAreaScale = 64;
    ResetDebugInfoStore();
  }
  void TearDown() override {
    DebugAreaScale = savedScale_;
    ResetDebugInfoStore();
  }
  static std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (u32 i = 0; const char* name = GlobalSymbolNameAt(i); ++i) names.push_back(name);
    return names;
  }
  u32 savedScale_ = 0;
};

TEST_F(SymbolNameIndex, LiveNamesInTheirOrderAndOutOfOrderAsks) {
  ASSERT_TRUE(GlobalSymbolNameAt) << "the completion has the program's names";
  for (const char* name : {"main", "Fill", "Square", "stats", "total"}) AddGlobalSymbol(name, 0x100, 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"main", "Fill", "Square", "stats", "total"}));
  ASSERT_EQ(0, DeleteSymbol("Square"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"main", "Fill", "stats", "total"}));
  // asked out of order, and past the end
  EXPECT_STREQ(GlobalSymbolNameAt(3), "total");
  EXPECT_STREQ(GlobalSymbolNameAt(1), "Fill");
  EXPECT_EQ(GlobalSymbolNameAt(4), nullptr);
  EXPECT_STREQ(GlobalSymbolNameAt(0), "main");
}

}  // namespace
