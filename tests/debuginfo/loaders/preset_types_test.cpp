// The preset type file "__elfcom.elf": a good file installs its type and
// pool pages behind the store's own; a file with a bad count, fill or
// handle is refused whole; no file is no error.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "debuginfo/loaders/loader_types.h"
#include "debuginfo/loaders/preset_types.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/string_pool.h"
#include "debuginfo/store/type_table.h"

namespace {

using Bytes = std::vector<u8>;
void Put16(Bytes& d, size_t at, u32 v) {
  d[at] = static_cast<u8>(v);
  d[at + 1] = static_cast<u8>(v >> 8);
}
void Put32(Bytes& d, size_t at, u32 v) {
  for (int i = 0; i < 4; ++i) d[at + i] = static_cast<u8>(v >> (8 * i));
}

// One type page with id 544 (slot 32) naming "xyz" on pool page 2.
Bytes GoodFile() {
  Bytes d(256 + 2 * 0x8000, 0);
  Put16(d, 0, 33 * 4);   // last type page fill
  Put16(d, 2, 1);        // type pages
  Put16(d, 4, 8192);     // slots per page
  Put32(d, 6, 33);       // used ids
  Put16(d, 10, 100);     // last pool page fill
  Put16(d, 12, 3);       // pool pages, 0 and 1 included
  Put32(d, 256 + 32 * 4, 2u << 16 | 10);
  const size_t pool = 256 + 0x8000;
  d[pool + 10] = 3;
  d[pool + 11] = 'x';
  d[pool + 12] = 'y';
  d[pool + 13] = 'z';
  return d;
}

class PresetTypes : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kestram-preset-XXXXXX";
    dir_ = mkdtemp(pattern);
    setenv("GCC_ELF_TBL", dir_.c_str(), 1);
    ResetDebugInfoStore();
  }
  void TearDown() override {
    unsetenv("GCC_ELF_TBL");
    std::remove((dir_ + "/__elfcom.elf").c_str());
    rmdir(dir_.c_str());
    ResetDebugInfoStore();
  }
  int Load(const Bytes& d) {
    std::ofstream(dir_ + "/__elfcom.elf", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(d.data()), static_cast<std::streamsize>(d.size()));
    ResetDebugInfoStore();
    return LoadPresetTypes("prog.elf");
  }
  std::string dir_;
};

TEST_F(PresetTypes, AGoodFileIsInstalled) {
  ASSERT_EQ(0, Load(GoodFile()));
  EXPECT_EQ(33u, TypeIdsUsed);
  EXPECT_EQ(33u, NextLoaderTypeIndex);
  EXPECT_EQ(3, PoolPageCount);
  u8* entry = TypeRecordPtr(512 + 32);
  ASSERT_NE(nullptr, entry);
  u32 length = 0;
  const u8* data = PoolEntry(entry, &length);
  EXPECT_EQ("xyz", std::string(reinterpret_cast<const char*>(data), length));
  // The program's own entries go behind the preset ones.
  const PoolHandle h = PoolAdd(3, "abc");
  EXPECT_EQ(2u, h >> 16);
  EXPECT_GE(h & 0xFFFF, 100u);
}

TEST_F(PresetTypes, ABadFileIsRefusedWhole) {
  const struct {
    const char* what;
    std::function<void(Bytes&)> damage;
  } cases[] = {
      {"slots per page", [](Bytes& d) { Put16(d, 4, 100); }},
      {"used ids beyond the pages", [](Bytes& d) { Put32(d, 6, 9000); }},
      {"fill not a slot", [](Bytes& d) { Put16(d, 0, 131); }},
      {"no type page", [](Bytes& d) { Put16(d, 2, 0); }},
      {"pool page count", [](Bytes& d) { Put16(d, 12, 1); }},
      {"pool fill", [](Bytes& d) { Put16(d, 10, 0x9000); }},
      {"handle on a missing page", [](Bytes& d) { Put32(d, 256 + 32 * 4, 7u << 16); }},
      {"handle on page 0", [](Bytes& d) { Put32(d, 256 + 32 * 4, 20); }},
      {"handle past the fill", [](Bytes& d) { Put32(d, 256 + 32 * 4, 2u << 16 | 200); }},
      {"short file", [](Bytes& d) { d.resize(256 + 0x8000 + 10); }},
      // An entry that runs past the fill, or past the end of a full page
      // (one before the last): its bytes, or its length's second byte, lie
      // outside the pool.
      {"entry past the fill",
       [](Bytes& d) {
         Put32(d, 256 + 32 * 4, 2u << 16 | 98);
         d[256 + 0x8000 + 98] = 5;
       }},
      {"entry past its page",
       [](Bytes& d) {
         Put16(d, 12, 4);
         d.resize(256 + 3 * 0x8000);
         Put32(d, 256 + 32 * 4, 2u << 16 | 0x7FFE);
         d[256 + 0x8000 + 0x7FFE] = 10;
       }},
      {"long length past its page",
       [](Bytes& d) {
         Put16(d, 12, 4);
         d.resize(256 + 3 * 0x8000);
         Put32(d, 256 + 32 * 4, 2u << 16 | 0x7FFF);
         d[256 + 0x8000 + 0x7FFF] = 0x81;
       }},
  };
  for (const auto& c : cases) {
    Bytes d = GoodFile();
    c.damage(d);
    EXPECT_EQ(2, Load(d)) << c.what;
    EXPECT_EQ(0u, TypeIdsUsed) << c.what;
    EXPECT_EQ(1, PoolPageCount) << c.what;
  }
}

// An entry may fill its page to the last byte.
TEST_F(PresetTypes, AnEntryMayEndAtTheEndOfItsPage) {
  Bytes d = GoodFile();
  Put16(d, 12, 4);
  d.resize(256 + 3 * 0x8000);
  Put32(d, 256 + 32 * 4, 2u << 16 | 0x7FFC);
  d[256 + 0x8000 + 0x7FFC] = 3;
  ASSERT_EQ(0, Load(d));
  u32 length = 0;
  PoolEntry(TypeRecordPtr(512 + 32), &length);
  EXPECT_EQ(3u, length);
}

TEST_F(PresetTypes, NoFileIsNoError) {
  unsetenv("GCC_ELF_TBL");
  EXPECT_EQ(-1, LoadPresetTypes("/nonexistent/dir/prog.elf"));
}

}  // namespace
