// The readers' shared type helpers: operand encoders, the bounded counted
// name, loader type records in the table, the offset map, and which symbol
// a type goes to.
#include <gtest/gtest.h>

#include <string>

#include "core/runtime/startup_options.h"
#include "debuginfo/loaders/loader_types.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/global_symbols.h"
#include "debuginfo/store/type_table.h"

namespace {

class LoaderTypes : public ::testing::Test {
 protected:
  void SetUp() override { ResetDebugInfoStore(); }
  void TearDown() override {
    ObjectKind = 16;
    TypeRecordStyle = 0;
    ResetDebugInfoStore();
  }
};

TEST_F(LoaderTypes, EncodersAndCountedNames) {
  u8 out[300];
  EXPECT_EQ(2u, EncodeLengthOperand(out, 255));
  EXPECT_EQ(0x88, out[0]);
  EXPECT_EQ(3u, EncodeLengthOperand(out, 256));
  EXPECT_EQ(0x89, out[0]);
  EXPECT_EQ(5u, EncodeLengthOperand(out, 65536));
  EXPECT_EQ(0x90, out[0]);
  EXPECT_EQ(1, out[3]);
  // A name longer than a length byte can say is cut, never overflowed.
  const std::string name(400, 'n');
  out[256] = 0xEE;
  EXPECT_EQ(256u, PutCountedName(out, name.c_str()));
  EXPECT_EQ(255, out[0]);
  EXPECT_EQ(0xEE, out[256]);
}

TEST_F(LoaderTypes, RecordsGoIntoTheTable) {
  const u8 record[] = {0x7A, 0x73, 0x83, 0x82, 0, 0, 0};
  ASSERT_EQ(0, StoreLoaderType(40, record + sizeof record, record, 0));
  EXPECT_EQ(41u, TypeIdsUsed);
  u8* entry = TypeRecordPtr(40 + 512);
  ASSERT_NE(nullptr, entry);
  u32 length = 0;
  const u8* data = PoolEntry(entry, &length);
  EXPECT_EQ(sizeof record, length);
  EXPECT_EQ(0x7A, data[0]);
  // The first ids of the table are never handed out.
  EXPECT_EQ(nullptr, TypeRecordPtr(512));
  TypeRecordStyle = 1;
  OffsetMapUnitStart = 0x100;
  ASSERT_EQ(0, AllocOffsetTypeMap(20000));
  ASSERT_NE(nullptr, OffsetTypeSlot(0x100 + 19999));
  EXPECT_EQ(0u, *OffsetTypeSlot(0x100 + 19999));
  EXPECT_EQ(nullptr, OffsetTypeSlot(0x100 + 3 * 8192));
}

TEST_F(LoaderTypes, TypeByNameWinsOverTheAddress) {
  // Three names at one address: the type given by name goes to that name.
  ObjectKind = 1;
  AddGlobalSymbol("_data_start", 0xFF8000, 0);
  AddGlobalSymbol("_data_provided", 0xFF8000, 0);
  AddGlobalSymbol("counter", 0xFF8000, 0);
  SortSymbols();
  EXPECT_EQ(0u, SetSymbolType(0x82, 0xFF8000, "counter"));
  EXPECT_EQ(0x82u, SymbolAt(FindSymbol("counter", 2) - 1)->aux);
  EXPECT_EQ(0u, SymbolAt(FindSymbol("_data_start", 2) - 1)->aux);
  // Without a name: the symbol at exactly that address takes it.
  AddSymbolSorted("other", 0x100, 0);
  SetSymbolType(0x86, 0x100, nullptr);
  EXPECT_EQ(0x86u, SymbolAt(FindSymbol("other", 2) - 1)->aux);
  // A name not in the store is added only for "-XCW".
  EXPECT_EQ(0u, SetSymbolType(0x82, 0x200, "absent"));
  EXPECT_EQ(0u, FindSymbol("absent", 2));
  ObjectKind = 5;
  SetSymbolType(0x82, 0x200, "absent");
  EXPECT_NE(0u, FindSymbol("absent", 2));
}

}  // namespace
