// The emulator library's memory: map, listing, debugger reads and writes,
// fill, errors, and the real-time RAM window.
#include "zyn_test_support.h"

namespace zyntest {
namespace {

// Drives the memory calls of the C interface through the fixture's connection h_ and checks the
// returned code, the length written back and the bytes themselves. List and Map wrap the two map
// calls; the fixture's Read, Write, ReadWord and WriteWord do the debugger transfers, and
// RunToStop lets a small program touch the same memory. Expectations build on the state a
// connection opens with: three internal areas, erased ROM and zeroed RAM. Within a test the steps
// share that one chip, so a mapping or write stays in force for the checks after it.
class ZynMemory : public ZynFixture {
 protected:
  // The count goes in as the capacity and comes back as the number of entries filled, so the
  // resize drops the unused tail. A map with more areas than the capacity is cut short without an
  // error.
  std::vector<ZynMapEntry> List(uint32_t capacity = 10) {
    std::vector<ZynMapEntry> entries(capacity);
    uint32_t count = capacity;
    EXPECT_EQ(ZynMapList(h_, entries.data(), &count), 0u);
    entries.resize(count);
    return entries;
  }
  uint32_t Map(uint16_t kind, uint32_t start, uint32_t size) {
    ZynMapEntry e{kind, 0, start, size};
    return ZynMap(h_, &e);
  }
};

TEST_F(ZynMemory, ListShowsInternalAreasAndEmulationMemory) {
  auto list = List();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].kind, ZYN_MAP_INTERNAL);
  EXPECT_EQ(list[0].start, 0u);
  EXPECT_EQ(list[0].size, kRomEnd);
  EXPECT_EQ(list[1].start, kRamBase);
  EXPECT_EQ(list[1].size, 28u * 1024);
  EXPECT_EQ(list[2].start, kIoBase);
  EXPECT_EQ(list[2].size, 0x1000u);

  // Mapped out of address order on purpose: the listing below must come back sorted by start
  // address, with the ROM entry at 0x80000 ahead of the RAM mapped first. Three internal areas and
  // these four make seven.
  ASSERT_EQ(Map(ZYN_MAP_RAM, 0x100000, 0x8000), 0u);
  ASSERT_EQ(Map(ZYN_MAP_GARD, 0x200000, 0x400), 0u);
  ASSERT_EQ(Map(ZYN_MAP_TARGET, 0x300000, 0x1000), 0u);
  ASSERT_EQ(Map(ZYN_MAP_ROM, 0x80000, 0x800), 0u);
  list = List();
  ASSERT_EQ(list.size(), 7u);
  struct Want {
    uint16_t kind;
    uint32_t start, size;
  } want[] = {{ZYN_MAP_INTERNAL, 0, kRomEnd},   {ZYN_MAP_ROM, 0x80000, 0x800},
              {ZYN_MAP_RAM, 0x100000, 0x8000},  {ZYN_MAP_GARD, 0x200000, 0x400},
              {ZYN_MAP_TARGET, 0x300000, 0x1000}, {ZYN_MAP_INTERNAL, kRamBase, 28 * 1024},
              {ZYN_MAP_INTERNAL, kIoBase, 0x1000}};
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].kind, want[i].kind) << i;
    EXPECT_EQ(list[i].start, want[i].start) << i;
    EXPECT_EQ(list[i].size, want[i].size) << i;
  }
  // A smaller capacity fills only what fits.
  EXPECT_EQ(List(2).size(), 2u);
  // A null list is accepted as long as the count says there is no room; the count itself must be
  // given.
  uint32_t count = 0;
  EXPECT_EQ(ZynMapList(h_, nullptr, &count), 0u);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(ZynMapList(h_, nullptr, nullptr), static_cast<uint32_t>(ZYN_ERR_NULL));
}

TEST_F(ZynMemory, MapRefusesBadEntries) {
  EXPECT_EQ(Map(4, 0x100000, 0x400), static_cast<uint32_t>(ZYN_ERR_PARAM));  // INTERNAL
  EXPECT_EQ(Map(ZYN_MAP_RAM, 0x100000, 0), static_cast<uint32_t>(ZYN_ERR_PARAM));
  // 0xFFFC00 + 0x800 = 0x1000400, which runs 0x400 bytes past the top of the 16 MB space.
  EXPECT_EQ(Map(ZYN_MAP_RAM, 0xFFFC00, 0x800), static_cast<uint32_t>(ZYN_ERR_PARAM));
  EXPECT_EQ(Map(ZYN_MAP_RAM, 0x3FC00, 0x800), static_cast<uint32_t>(ZYN_ERR_MAP_INTERNAL));
  // Size 0x401 from 0x400 below the RAM puts just the last byte on kRamBase, so an overlap of one
  // byte is already refused.
  EXPECT_EQ(Map(ZYN_MAP_RAM, kRamBase - 0x400, 0x401),
            static_cast<uint32_t>(ZYN_ERR_MAP_INTERNAL));
  EXPECT_EQ(ZynMap(h_, nullptr), static_cast<uint32_t>(ZYN_ERR_NULL));
  // Refused entries must leave nothing behind in the map.
  EXPECT_EQ(List().size(), 3u);
}

TEST_F(ZynMemory, DebuggerWritesLoadRomButProgramStoresDoNot) {
  // The debugger's write loads ROM and reads back (the verify passes).
  WriteWord(0x1000, 0x12345678);
  EXPECT_EQ(ReadWord(0x1000), 0x12345678u);
  // The program's own store to ROM is ignored: st.w r11,0[r12] / halt.
  Load(0x100, {0x5f6c, 0x0001, 0x07e0, 0x0120});
  ASSERT_EQ(ZynSetReg(h_, 11, 0xCAFEF00D), 0u);
  ASSERT_EQ(ZynSetReg(h_, 12, 0x1000), 0u);
  // The ignored store raises no stop cause: the program carries on to its HALT.
  EXPECT_EQ(RunToStop(0x100), static_cast<uint32_t>(ZYN_STOP_HALT));
  EXPECT_EQ(ReadWord(0x1000), 0x12345678u);
  // The same store into RAM takes.
  ASSERT_EQ(ZynSetReg(h_, 12, kRamBase), 0u);
  EXPECT_EQ(RunToStop(0x100), static_cast<uint32_t>(ZYN_STOP_HALT));
  EXPECT_EQ(ReadWord(kRamBase), 0xCAFEF00Du);
}

TEST_F(ZynMemory, GuardedAndUnmappedAccessesFailWithTheirOwnCodes) {
  ASSERT_EQ(Map(ZYN_MAP_GARD, 0x200000, 0x400), 0u);
  uint8_t buf[16];
  uint32_t v = 0xA5A5A5A5;
  struct Case {
    const char* what;
    uint32_t addr;
    uint32_t code;
  } cases[] = {
      {"guarded", 0x200000, ZYN_ERR_GUARD},
      {"unmapped", 0x500000, ZYN_ERR_UNMAPPED},
      {"past the ROM", kRomEnd, ZYN_ERR_UNMAPPED},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Read(c.addr, buf, 4), c.code) << c.what;
    EXPECT_EQ(Write(c.addr, &v, 4), c.code) << c.what;
  }
  // A block that runs from ROM into nothing: the error, the bytes that did
  // transfer, and 0xFF for the rest of a read.
  std::memset(buf, 0, sizeof buf);
  // The values 1 to 16 differ from both the cleared buffer and the 0xFF filler, so each byte shows
  // where it came from.
  uint8_t pattern[16];
  for (int i = 0; i < 16; ++i) pattern[i] = static_cast<uint8_t>(i + 1);
  // Eight of the 16 bytes lie in ROM and eight beyond it.
  ZynMemDesc d{1, 0, kRomEnd - 8};
  uint32_t len = 16;
  EXPECT_EQ(ZynWriteMemory(h_, &d, &len, pattern), static_cast<uint32_t>(ZYN_ERR_UNMAPPED));
  EXPECT_EQ(len, 8u);
  // The write left 8 in len. Without this reset the read would ask for the 8 ROM bytes alone and
  // succeed.
  len = 16;
  EXPECT_EQ(ZynReadMemory(h_, &d, &len, buf), static_cast<uint32_t>(ZYN_ERR_UNMAPPED));
  EXPECT_EQ(len, 8u);
  EXPECT_EQ(std::memcmp(buf, pattern, 8), 0);
  for (int i = 8; i < 16; ++i) EXPECT_EQ(buf[i], 0xFF);
}

TEST_F(ZynMemory, UnitsAlignmentAndLengths) {
  uint8_t buf[8] = {};
  // Address and length must both be multiples of the unit. The 2 and 4 byte refusals break one of
  // these rules at a time: 4 bytes at 0x1002 fail on the address, 6 bytes at 0x1000 on the length.
  // A length of zero is valid.
  struct Case {
    uint16_t unit;
    uint32_t addr, len, code;
  } cases[] = {
      {1, 0x1001, 3, ZYN_OK},           {2, 0x1002, 4, ZYN_OK},
      {4, 0x1004, 8, ZYN_OK},           {0, 0x1000, 4, ZYN_ERR_UNIT},
      {3, 0x1000, 3, ZYN_ERR_UNIT},     {8, 0x1000, 8, ZYN_ERR_UNIT},
      {2, 0x1001, 2, ZYN_ERR_ALIGN},    {4, 0x1002, 4, ZYN_ERR_ALIGN},
      {2, 0x1000, 3, ZYN_ERR_LENGTH},   {4, 0x1000, 6, ZYN_ERR_LENGTH},
      {1, 0x1000, 0, ZYN_OK},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Read(c.addr, buf, c.len, c.unit), c.code) << c.unit << " " << c.addr;
    EXPECT_EQ(Write(c.addr, buf, c.len, c.unit), c.code) << c.unit << " " << c.addr;
  }
  ZynMemDesc d{1, 0, 0x1000};
  uint32_t len = 4;
  EXPECT_EQ(ZynReadMemory(h_, nullptr, &len, buf), static_cast<uint32_t>(ZYN_ERR_NULL));
  EXPECT_EQ(ZynReadMemory(h_, &d, nullptr, buf), static_cast<uint32_t>(ZYN_ERR_NULL));
  EXPECT_EQ(ZynReadMemory(h_, &d, &len, nullptr), static_cast<uint32_t>(ZYN_ERR_NULL));
  EXPECT_EQ(ZynWriteMemory(h_, &d, &len, nullptr), static_cast<uint32_t>(ZYN_ERR_NULL));
}

TEST_F(ZynMemory, LongTransfersComeBackShorterAndTheCallerAdvances) {
  ASSERT_EQ(Map(ZYN_MAP_RAM, 0x100000, 0x30000), 0u);
  std::vector<uint8_t> data(0x28000);
  // i * 7 alone repeats every 256 bytes; the i >> 9 term shifts the pattern every 512. The byte at
  // 0x10000 is therefore 0x80 where the one at 0 is 0, and a chunk stored at the wrong 64K offset
  // shows up.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 + (i >> 9));
  uint32_t addr = 0x100000, done = 0;
  int calls = 0;
  while (done < data.size()) {
    ZynMemDesc d{1, 0, addr + done};
    uint32_t len = static_cast<uint32_t>(data.size()) - done;
    // A shortened transfer still answers 0; only len tells how much was taken. Here 0x28000 bytes
    // go as 0x10000, 0x10000 and 0x8000.
    ASSERT_EQ(ZynWriteMemory(h_, &d, &len, data.data() + done), 0u);
    // A call that took nothing would otherwise keep this loop going for ever.
    ASSERT_GT(len, 0u);
    done += len;
    ++calls;
  }
  EXPECT_EQ(calls, 3);  // 64K per call
  std::vector<uint8_t> back(data.size());
  // Pieces of 0x8000 stay below the limit of one call, so each read completes without looking at
  // the returned length.
  for (uint32_t off = 0; off < back.size(); off += 0x8000)
    ASSERT_EQ(Read(addr + off, back.data() + off, 0x8000), 0u);
  EXPECT_EQ(back, data);
}

TEST_F(ZynMemory, AddressesAreMirroredEvery16MB) {
  WriteWord(0x2000, 0x01020304);
  // Only the low 24 bits select the memory: 0x01002000 and 0xFF002000 both come down to 0x2000.
  EXPECT_EQ(ReadWord(0x01002000), 0x01020304u);
  EXPECT_EQ(ReadWord(0xFF002000), 0x01020304u);
  // A block across the top of the space wraps to address 0.
  WriteWord(0, 0x55667788);
  uint8_t io[4] = {1, 2, 3, 4};
  ASSERT_EQ(Write(0xFFFFFC, io, 4), 0u);
  uint8_t buf[8];
  ASSERT_EQ(Read(0xFFFFFC, buf, 8), 0u);
  // Four bytes from the top of the space, then the word at address 0 with its low byte first.
  const uint8_t want[8] = {1, 2, 3, 4, 0x88, 0x77, 0x66, 0x55};
  EXPECT_EQ(std::memcmp(buf, want, 8), 0);
}

TEST_F(ZynMemory, PeripheralAreaReadsBackWhatWasWritten) {
  uint16_t v = 0xBEEF;
  ASSERT_EQ(Write(kIoBase + 0x10, &v, 2, 2), 0u);
  uint16_t back = 0;
  ASSERT_EQ(Read(kIoBase + 0x10, &back, 2, 2), 0u);
  EXPECT_EQ(back, 0xBEEF);
}

TEST_F(ZynMemory, FillRepeatsThePattern) {
  const uint8_t pat[3] = {0x11, 0x22, 0x33};
  ZynMemDesc d{1, 0, kRamBase + 1};
  // Ten bytes from a three-byte pattern are three full rounds and one more 0x11. The zero on
  // either side in want shows that the fill kept to its range.
  ASSERT_EQ(ZynFillMemory(h_, &d, 10, 3, pat), 0u);
  uint8_t buf[12];
  ASSERT_EQ(Read(kRamBase, buf, 12), 0u);
  const uint8_t want[12] = {0, 0x11, 0x22, 0x33, 0x11, 0x22, 0x33, 0x11, 0x22, 0x33, 0x11, 0};
  EXPECT_EQ(std::memcmp(buf, want, 12), 0);

  ZynMemDesc w{4, 0, kRamBase};
  const uint32_t word = 0xDEADBEEF;
  ASSERT_EQ(ZynFillMemory(h_, &w, 0x6000, 4, &word), 0u);
  EXPECT_EQ(ReadWord(kRamBase + 0x5FFC), 0xDEADBEEFu);
  // 65540 is a multiple of the unit, so it is the size that is refused, 4 bytes over 64K. The
  // pattern lengths below fail because 2 is not a whole unit and 0 is empty.
  EXPECT_EQ(ZynFillMemory(h_, &w, 65540, 4, &word), static_cast<uint32_t>(ZYN_ERR_LENGTH));
  EXPECT_EQ(ZynFillMemory(h_, &w, 8, 2, &word), static_cast<uint32_t>(ZYN_ERR_LENGTH));
  EXPECT_EQ(ZynFillMemory(h_, &w, 8, 0, &word), static_cast<uint32_t>(ZYN_ERR_LENGTH));
  EXPECT_EQ(ZynFillMemory(h_, &w, 8, 4, nullptr), static_cast<uint32_t>(ZYN_ERR_NULL));
  ZynMemDesc out{1, 0, 0x500000};
  EXPECT_EQ(ZynFillMemory(h_, &out, 8, 1, pat), static_cast<uint32_t>(ZYN_ERR_UNMAPPED));
}

TEST_F(ZynMemory, SettingsChangeTheMapAndKeepWhatStays) {
  WriteWord(0x100, 0x11112222);
  // The last word below the peripheral area. RAM shrinks from its low end, so this word is still
  // inside the 1K that remains, while kIoBase - 0x800 drops out.
  WriteWord(kIoBase - 4, 0x33334444);
  ASSERT_EQ(Map(ZYN_MAP_RAM, 0x80000, 0x400), 0u);
  WriteWord(0x80000, 0x55556666);
  // ROM 1024K swallows the emulation RAM at 0x80000; RAM shrinks to 1K.
  ZynEnvRec env{0x0005 | (0 << 4), 2, 0, 0, 0};
  ASSERT_EQ(ZynSetEnv(h_, &env), 0u);
  EXPECT_EQ(ReadWord(0x100), 0x11112222u);
  EXPECT_EQ(ReadWord(kIoBase - 4), 0x33334444u);
  EXPECT_EQ(ReadWord(0x80000), 0xFFFFFFFFu);  // now internal ROM, erased
  uint32_t v;
  EXPECT_EQ(Read(kIoBase - 0x800, &v, 4), static_cast<uint32_t>(ZYN_ERR_UNMAPPED));
  // The swallowed emulation entry is gone from the map, not just hidden behind the ROM.
  EXPECT_EQ(List().size(), 3u);
  // ROM-less mode: no internal ROM at all.
  env.cpu_mode = 0;
  ASSERT_EQ(ZynSetEnv(h_, &env), 0u);
  EXPECT_EQ(Read(0x100, &v, 4), static_cast<uint32_t>(ZYN_ERR_UNMAPPED));
  EXPECT_EQ(List().size(), 2u);
}

// A program that opens the library again after closing it starts from a
// fresh chip: erased ROM, zeroed RAM, no emulation memory, and a program
// that loads and runs as it did in the connection before.
TEST_F(ZynMemory, AReopenedConnectionStartsFromFreshMemory) {
  // The first round checks the connection the fixture opened, the later ones what Reopen gives.
  // The checks must come before the writes of the same round, which dirty everything they look at.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(ReadWord(0x1000), 0xFFFFFFFFu);
    EXPECT_EQ(ReadWord(kRamBase), 0u);
    uint32_t v;
    EXPECT_EQ(Read(0x100000, &v, 4), static_cast<uint32_t>(ZYN_ERR_UNMAPPED));
    WriteWord(0x1000, 0x12345678);
    ASSERT_EQ(Map(ZYN_MAP_RAM, 0x100000, 0x400), 0u);
    WriteWord(0x100000, 0x9ABCDEF0);
    // st.w r11,0[r12] / halt
    Load(0x100, {0x5f6c, 0x0001, 0x07e0, 0x0120});
    // The value changes with the round, so a word left in RAM by an earlier round could not pass
    // for this round's store.
    ASSERT_EQ(ZynSetReg(h_, 11, 0xCAFEF00D + round), 0u);
    ASSERT_EQ(ZynSetReg(h_, 12, kRamBase), 0u);
    EXPECT_EQ(RunToStop(0x100), static_cast<uint32_t>(ZYN_STOP_HALT));
    EXPECT_EQ(ReadWord(kRamBase), 0xCAFEF00Du + round);
    Reopen();
  }
}

TEST_F(ZynMemory, RealtimeRamWindow) {
  ZynMemDesc base{1, 0, kRamWindow};
  ASSERT_EQ(ZynSetRTRMBase(h_, &base), 0u);
  // The last word of the 1K window; its low byte 0x0D must land at buf[0x3FC].
  WriteWord(kRamWindow + 0x3FC, 0x0A0B0C0D);
  uint8_t buf[ZYN_RTRM_SIZE];
  ZynMemDesc d{1, 0, kRamWindow};
  uint32_t len = ZYN_RTRM_SIZE;
  ASSERT_EQ(ZynReadRTRM(h_, &d, &len, buf), 0u);
  EXPECT_EQ(len, static_cast<uint32_t>(ZYN_RTRM_SIZE));
  EXPECT_EQ(buf[0x3FC], 0x0D);
  // Four bytes at offset 0x3FC end exactly at the window's edge and a fifth is refused. With
  // length 0xFFFFFFFF the sum of address and length wraps in 32 bits, and that must not make the
  // range look valid.
  struct Case {
    uint32_t addr, len, code;
  } cases[] = {
      {kRamWindow + 0x3FC, 4, ZYN_OK},
      {kRamWindow + 0x3FC, 5, ZYN_ERR_RTRM_RANGE},
      {kRamWindow - 1, 1, ZYN_ERR_RTRM_RANGE},
      {kRamWindow + 0x400, 1, ZYN_ERR_RTRM_RANGE},
      {kRamWindow, 0xFFFFFFFF, ZYN_ERR_RTRM_RANGE},
  };
  for (const Case& c : cases) {
    ZynMemDesc cd{1, 0, c.addr};
    uint32_t l = c.len;
    EXPECT_EQ(ZynReadRTRM(h_, &cd, &l, buf), c.code) << c.addr << "+" << c.len;
  }
  // The base must lie on a 1K boundary, and its descriptor must use unit 1.
  ZynMemDesc odd{1, 0, kRamWindow + 0x200};
  EXPECT_EQ(ZynSetRTRMBase(h_, &odd), static_cast<uint32_t>(ZYN_ERR_ALIGN));
  ZynMemDesc wide{2, 0, kRamWindow};
  EXPECT_EQ(ZynSetRTRMBase(h_, &wide), static_cast<uint32_t>(ZYN_ERR_UNIT));
  EXPECT_EQ(ZynSetRTRMBase(h_, nullptr), static_cast<uint32_t>(ZYN_ERR_NULL));
}

}  // namespace
}  // namespace zyntest
