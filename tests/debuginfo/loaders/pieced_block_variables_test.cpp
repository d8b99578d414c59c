// Variables of a block in pieces that share one location list: each list
// entry places them only where it meets the block's pieces, for every
// variable alike; in the gaps between the pieces and past the block they
// are out of scope, as the block is.
#include <gtest/gtest.h>

#include <string>

#include "core/runtime/startup_options.h"
#include "debuginfo/loaders/dwarf_info_section.h"
#include "debuginfo/loaders/dwarf_sections.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/name_handle.h"
#include "debuginfo/store/scope_levels.h"
#include "debuginfo/store/scope_records.h"
#include "tests/support/pieced_block_dwarf.h"

namespace {

class PiecedBlockVariables : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureDebugInfoStore();
    ResetDebugInfoStore();
    ObjectKind = 1;
  }
  void TearDown() override {
    ResetDwarf2Sections();
    ResetDebugInfoStore();
    ObjectKind = 16;
  }
  // The variable's record in the innermost block at the address (0 none).
  static const ScopeRecord* PlaceAt(const std::string& name, u32 address) {
    for (u32 block = FindInnermostScope(address); block != 0; block = EnclosingScope(block)) {
      for (u32 i = block; i < ScopeCount && ScopeAt(i)->kind != ScopeBlock && ScopeAt(i)->kind != ScopeUnit; ++i) {
        char text[64];
        NameText(ScopeAt(i)->name, text, sizeof text);
        if (name == text) return ScopeAt(i);
      }
    }
    return nullptr;
  }
  // Whether a scope around the address declares the name without giving it
  // a place there.
  static bool DeclaredWithoutPlace(const char* name, u32 address) {
    ScopeLevels levels;
    if (!CollectScopeLevels(address, &levels)) return false;
    u32 type = 0;
    for (u32 level = 0; level < levels.count; ++level)
      if (DeclaresUnplacedName(levels.blocks[level], name, &type)) return true;
    return false;
  }
};

TEST_F(PiecedBlockVariables, EachEntryPlacesTheVariablesWhereItMeetsThePieces) {
  using piecedblock::kBase;
  Dwarf2Sections = piecedblock::Sections(64, 300, 3);
  ASSERT_EQ(0, ReadDwarf2InfoSections());
  const struct {
    u32 address;
    int reg;  // -1: no place there
    bool inScope = true;
  } kCases[] = {
      {kBase + 16 * 5, 6 + 20 % 4},      // piece 5 starts with entry 20
      {kBase + 16 * 5 + 6, 6 + 21 % 4},  // and ends in entry 21
      {kBase + 16 * 5 + 8, -1, false},   // the gap after it
      {kBase + 16 * 63 + 4, 6 + 253 % 4},  // the last piece
      {kBase + 16 * 64 + 2, -1, false},    // entries past the pieces
  };
  for (const char* name : {"v0", "v1", "v2"}) {
    for (const auto& c : kCases) {
      const ScopeRecord* r = PlaceAt(name, c.address);
      if (c.reg < 0) {
        EXPECT_EQ(nullptr, r) << name << " " << std::hex << c.address;
        EXPECT_EQ(c.inScope, DeclaredWithoutPlace(name, c.address)) << name << " " << std::hex << c.address;
        continue;
      }
      ASSERT_NE(nullptr, r) << name << " " << std::hex << c.address;
      EXPECT_EQ(ScopeRegister, r->kind) << name;
      EXPECT_EQ(static_cast<u32>(c.reg), r->location) << name << " " << std::hex << c.address;
    }
  }
}

}  // namespace
