// The loaders' exact-name table answers as FindSymbol's exact mode does:
// the first symbol of a name in the order they were added, case folded
// only when names ignore case, deleted symbols found by no name, and the
// symbols added after the table was built taken in as they come.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/runtime/startup_options.h"
#include "debuginfo/loaders/exact_name_table.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/global_symbols.h"

namespace {

class ExactNameTable : public ::testing::Test {
 protected:
  void SetUp() override {
    savedScale_ = DebugAreaScale;
    savedCase_ = CaseSensitiveNames;
    DebugAreaScale = 64;
    ResetDebugInfoStore();
  }
  void TearDown() override {
    ReleaseExactNameTable();
    CaseSensitiveNames = savedCase_;
    DebugAreaScale = savedScale_;
    ResetDebugInfoStore();
  }
  // Every asked name gives what FindSymbol gives in its exact mode.
  static void ExpectSameAsFindSymbol(const std::vector<std::string>& asked) {
    for (const std::string& name : asked)
      EXPECT_EQ(SymbolWithExactName(name.c_str()), FindSymbol(name.c_str(), 2)) << "'" << name << "'";
  }
  u32 savedScale_ = 0;
  u16 savedCase_ = 1;
};

const std::vector<std::string> kStored = {
    "main", "_main", "Main", "count", "count", "_count_", "u1_f0", "u1_f0_", "u1f0", "@u1_f0", "total",
};
const std::vector<std::string> kAsked = {
    "main", "_main", "MAIN", "Main", "count", "COUNT", "_count_", "u1_f0", "u1_f0_", "u1f0", "@u1_f0",
    "total", "tota", "totals", "absent", "",
};

TEST_F(ExactNameTable, AnswersAsTheExactFindWithAndWithoutCase) {
  for (const u16 caseSensitive : {1, 0}) {
    SCOPED_TRACE(caseSensitive);
    ResetDebugInfoStore();
    CaseSensitiveNames = caseSensitive;
    for (size_t i = 0; i < kStored.size(); ++i) ASSERT_EQ(0, AddGlobalSymbol(kStored[i].c_str(), 0x100 + i, 0));
    BuildExactNameTable();
    ExpectSameAsFindSymbol(kAsked);
    u32 address = 0;
    EXPECT_EQ(SymbolWithExactName("count", &address), 4u) << "the first of two equal names";
    EXPECT_EQ(address, 0x103u);
    ReleaseExactNameTable();
  }
}

TEST_F(ExactNameTable, DeletedSymbolsAndSymbolsAddedAfterTheBuild) {
  for (const std::string& name : kStored) ASSERT_EQ(0, AddGlobalSymbol(name.c_str(), 0x200, 0));
  ASSERT_EQ(0, DeleteSymbol("total"));
  ASSERT_EQ(0, DeleteSymbol("main"));
  BuildExactNameTable();
  ExpectSameAsFindSymbol(kAsked);
  // Enough names to make the table grow several times, some of them again.
  for (int i = 0; i < 3000; ++i) {
    const std::string name = "late" + std::to_string(i % 2000);
    ASSERT_EQ(0, AddGlobalSymbol(name.c_str(), 0x300 + i, 0));
    AddNewestToExactNameTable();
  }
  ASSERT_EQ(0, AddGlobalSymbol("main", 0x400, 0));
  AddNewestToExactNameTable();
  std::vector<std::string> asked = kAsked;
  for (int i = 0; i < 2100; i += 7) asked.push_back("late" + std::to_string(i));
  ExpectSameAsFindSymbol(asked);
  EXPECT_EQ(SymbolWithExactName("late5"), kStored.size() + 6);
}

TEST_F(ExactNameTable, NothingBuiltFindsNothing) {
  ASSERT_EQ(0, AddGlobalSymbol("main", 0x100, 0));
  EXPECT_EQ(SymbolWithExactName("main"), 0u);
  BuildExactNameTable();
  EXPECT_EQ(SymbolWithExactName("main"), 1u);
  ReleaseExactNameTable();
  EXPECT_EQ(SymbolWithExactName("main"), 0u);
}

}  // namespace
