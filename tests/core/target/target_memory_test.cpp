// Target memory through the memory map, the cache and a running target,
// against the simulated chip.
#include <gtest/gtest.h>

#include "core/runtime/core_status.h"
#include "core/target/emulator_interface.h"
#include "core/target/environment_commands.h"
#include "core/target/memory_map.h"
#include "core/runtime/parse.h"
#include "core/runtime/progress_state.h"
#include "core/target/register_file.h"
#include "core/target/run_state.h"
#include "core/target/target_memory.h"
#include "tests/support/emulator_test_support.h"

namespace {
using emutest::EmulatorCore;
using emutest::kNoMemory;
using emutest::kRamBase;

constexpr char kWholeChip[] = "MAP 0,3FFFF\r\nMAP FF8000,FFFFFF\r\n";

class TargetMemory : public EmulatorCore {
 protected:
  // Starts "br ." at 0x100 in the background.
  void RunInBackground() {
    WriteTargetHalf(0x100, 0x0585);
    ProgramCounter = 0x100;
    ASSERT_EQ(0u, WriteRegistersAndRun(0));
    TargetRunState = RunRunning;
  }
  void StopRun() {
    EmuBreak();
    TargetExecuting = 0;
    TargetRunState = RunStopped;
  }
  void TearDown() override {
    if (EmulatorConnected()) StopRun();
    EmulatorCore::TearDown();
  }
};

TEST_F(TargetMemory, MapTestGivesRangeNumbersAndMarksUnmapped) {
  ASSERT_TRUE(StartCore("MAP 1000,1FFF\r\nMAP 3000,3FFF\r\n"));
  EXPECT_EQ(1u, IsMappedAddress(0x1FFF));
  EXPECT_EQ(3u, IsMappedAddress(0x3000));
  MemoryFault = 0;
  EXPECT_EQ(0u, IsMappedAddress(0x2000));
  EXPECT_EQ(MemoryFaultUnmapped, MemoryFault);
  MemoryFault = 0;
  EXPECT_EQ(0xFFu, ReadTargetByte(0x2000));
  EXPECT_EQ(MemoryFaultUnmapped, MemoryFault);
  EXPECT_EQ(0xFFFFu, ReadTargetHalf(0x2000));
  EXPECT_EQ(0xFFFFFFFFu, ReadTargetWord(0x2000));
}

TEST_F(TargetMemory, NoMapLineMapsEverything) {
  ASSERT_TRUE(StartCore("; nothing\r\n"));
  EXPECT_EQ(1u, IsMappedAddress(0xFFFFFFFF));
  EXPECT_EQ(1u, IsMappedAddress(0));
  ASSERT_NE(nullptr, FindMemoryRange(0x1234));
  EXPECT_EQ(0xFFFFFFFFu, FindMemoryRange(0x1234)->end);
}

TEST_F(TargetMemory, TwentyRangesAndAZeroRangeHideNothing) {
  std::string config = "MAP 0,0\r\n";  // a one-byte range at 0 does not end the map
  for (u32 k = 1; k < 20; ++k) {
    char line[40];
    snprintf(line, sizeof line, "MAP %X,%X\r\n", k * 0x100, k * 0x100 + 0xF);
    config += line;
  }
  ASSERT_TRUE(StartCore(config));
  EXPECT_EQ(20u, MemoryMapCount);
  EXPECT_EQ(1u, IsMappedAddress(0));
  EXPECT_EQ(3u, IsMappedAddress(0x100));
  EXPECT_EQ(39u, IsMappedAddress(0x1300));  // the 20th range
  EXPECT_EQ(0u, IsMappedAddress(0x1310));
  EXPECT_EQ(0u, IsMappedAddress(1));
}

// Only the first address of a typed access is tested against the map, and
// blocks not at all: what runs past the end of a range goes to the
// emulator, which refuses what it cannot do with its own text.
TEST_F(TargetMemory, MultiByteAccessesTestTheirFirstAddressAndBlocksGoToTheEmulator) {
  ASSERT_TRUE(StartCore("MAP FF8000,FF80FF\r\nMAP FF8100,FF81FD\r\n"));
  // A word at the last mapped bytes of a range is passed on, not refused.
  MemoryFault = 0;
  WriteTargetWord(kRamBase + 0x1FC, 0x11223344);
  EXPECT_EQ(0x11223344u, ReadTargetWord(kRamBase + 0x1FC));
  EXPECT_EQ(0xFFFFu, ReadTargetHalf(kRamBase + 0x1FE));  // its first byte lies outside the map
  MemoryFault = 0;
  EXPECT_EQ(0x3344u, ReadTargetHalf(kRamBase + 0x1FC));
  EXPECT_EQ(0, MemoryFault);
  // A first address outside the map is refused by the map test.
  EXPECT_EQ(0xFFFFFFFFu, ReadTargetWord(kRamBase + 0x200));
  EXPECT_EQ(MemoryFaultUnmapped, MemoryFault);
  MemoryFault = 0;
  WriteTargetHalf(kRamBase + 0x1FE, 0x5555);
  EXPECT_EQ(MemoryFaultUnmapped, MemoryFault);
  // Blocks: across ranges and past the map's end they reach the emulator.
  u8 data[0x20];
  for (u32 i = 0; i < sizeof data; ++i) data[i] = static_cast<u8>(i + 1);
  MemoryFault = 0;
  WriteTargetBlock(data, kRamBase + 0x1F0, sizeof data);
  EXPECT_EQ(0, MemoryFault);
  u8 back[0x20] = {};
  ReadTargetBlock(back, kRamBase + 0x1F0, sizeof back);
  EXPECT_EQ(0, memcmp(data, back, sizeof data));
  // Where the emulator has no memory it refuses, with its own text.
  EmulatorErrorText[0] = 0;
  ReadTargetBlock(back, emutest::kNoMemory - 0x10, sizeof back);
  EXPECT_EQ(-1, MemoryFault);
  EXPECT_NE(0, EmulatorErrorText[0]);
  for (u32 i = 0x10; i < sizeof back; ++i) EXPECT_EQ(0xFF, back[i]) << i;
}

TEST_F(TargetMemory, ValuesAreLittleEndianAtEveryWidth) {
  ASSERT_TRUE(StartCore(kWholeChip));
  WriteTargetWord(kRamBase, 0x11223344);
  EXPECT_EQ(0x44u, ReadTargetByte(kRamBase));
  EXPECT_EQ(0x11u, ReadTargetByte(kRamBase + 3));
  EXPECT_EQ(0x3344u, ReadTargetHalf(kRamBase));
  WriteTargetByte(kRamBase + 1, 0x1AB);
  EXPECT_EQ(0x1122AB44u, ReadTargetWord(kRamBase));
  WriteTargetHalfRaw(emutest::kIoBase + 0x10, 0xBEEF);
  EXPECT_EQ(0xBEEFu, ReadTargetHalfRaw(emutest::kIoBase + 0x10));
}

TEST_F(TargetMemory, VerifiedWritesCatchMemoryThatDoesNotHoldTheValue) {
  ASSERT_TRUE(StartCore("MAP 0,3FFFF\r\nMAP 100000,100FFF\r\nMAP 200000,2003FF\r\nMAP FF8000,FFFFFF\r\n"));
  ASSERT_EQ(0u, EmuMap(ZYN_MAP_GARD, 0x200000, 0x400));
  struct Case {
    u32 address;
    int width;
    bool fails;
  } cases[] = {{kRamBase, 1, false}, {kRamBase + 4, 2, false}, {kRamBase + 8, 4, false},
               {0x1000, 4, false},  // internal ROM: the debugger's writes load it
               {kNoMemory, 1, true},   {kNoMemory + 2, 2, true}, {0x200000, 4, true}, {0x200004, 1, true}};
  for (const Case& c : cases) {
    ErrorWord = 0;
    if (c.width == 1) WriteTargetByteVerify(c.address, 0x5A);
    if (c.width == 2) WriteTargetHalfVerify(c.address, 0x5A5A);
    if (c.width == 4) WriteTargetWordVerify(c.address, 0x5A5A5A5A);
    EXPECT_EQ(c.fails ? 1 : 0, ErrorWord) << std::hex << c.address;
  }
}

TEST_F(TargetMemory, RunningTargetReadsThroughTheAlignedCache) {
  ASSERT_TRUE(StartCore(kWholeChip));
  for (u32 i = 0; i < 16; ++i) WriteTargetByte(0x1000 + i, i);
  RunInBackground();
  driver.RunInCore([] {
    EXPECT_EQ(5u, ReadTargetByte(0x1005));
    EXPECT_EQ(0x1000u, ReadCacheBase);
    EXPECT_EQ(15u, ReadTargetByte(0x100F));
    EXPECT_EQ(0x03020100u, ReadTargetWord(0x1000));
    EXPECT_EQ(0x1000u, ReadCacheBase);
    WriteTargetByte(0x2000, 1);  // any write empties the cache
    EXPECT_EQ(ReadCacheEmpty, ReadCacheBase);
    EXPECT_EQ(0x0F0Eu, ReadTargetHalf(0x100E));
    EXPECT_EQ(0x1000u, ReadCacheBase);
    u8 block[4] = {1, 2, 3, 4};
    WriteTargetBlock(block, 0x3000, 4);  // so does a block write
    EXPECT_EQ(ReadCacheEmpty, ReadCacheBase);
    ReadTargetByte(0x1000);
    WriteTargetByteRaw(0x3000, 9);  // and a raw one
    EXPECT_EQ(ReadCacheEmpty, ReadCacheBase);
  });
  EXPECT_EQ(1, EmuIsRunning());
  EXPECT_EQ(RunRunning, TargetRunState);
  StopRun();
  EXPECT_EQ(1u, ReadTargetByte(0x2000));
  EXPECT_EQ(1u, ReadTargetByte(0x3000));  // raw writes do not stop the target: the emulator refused it
}

TEST_F(TargetMemory, FrontEndReadsWhileRunningGetFillerNeverCached) {
  ASSERT_TRUE(StartCore(kWholeChip));
  WriteTargetWord(0x1000, 0x12345678);
  RunInBackground();
  EXPECT_EQ(0xFFFFFFFFu, ReadTargetWord(0x1000));  // data window repaint: no stop
  EXPECT_EQ(ReadCacheEmpty, ReadCacheBase);
  EXPECT_EQ(1, EmuIsRunning());
  driver.RunInCore([] { EXPECT_EQ(0x12345678u, ReadTargetWord(0x1000)); });
  EXPECT_EQ(1, EmuIsRunning());
}

TEST_F(TargetMemory, RealtimeWindowIsReadWithoutStopping) {
  ASSERT_TRUE(StartCore(kWholeChip));
  RealtimeRamBase = kRamBase + 0x400;
  EmuSetRealtimeBase(RealtimeRamBase);
  WriteTargetWord(RealtimeRamBase + 0x3FC, 0xCAFEF00D);
  RunInBackground();
  u8 bytes[4] = {};
  ReadTargetBlock(bytes, RealtimeRamBase + 0x3FC, 4);  // from the front end's stack
  EXPECT_EQ(0x0D, bytes[0]);
  EXPECT_EQ(0xCA, bytes[3]);
  ReadTargetBlock(bytes, RealtimeRamBase + 0x3FE, 4);  // leaves the window
  EXPECT_EQ(0xFF, bytes[0]);
  RealtimeRamBase = 0;
}

TEST_F(TargetMemory, FrontEndWriteWhileRunningIsRefused) {
  ASSERT_TRUE(StartCore(kWholeChip));
  WriteTargetWord(kRamBase, 0);
  RunInBackground();
  CoreStatusWord = 0;
  WriteTargetWord(kRamBase, 0x77);
  EXPECT_EQ(0x8015 + 5, CoreStatusWord);  // "ﾀｰｹﾞｯﾄCPUは実行中です"
  u8 block[2] = {1, 2};
  CoreStatusWord = 0;
  WriteTargetBlock(block, kRamBase, 2);
  EXPECT_EQ(0x8015 + 5, CoreStatusWord);
  driver.RunInCore([] {
    WriteTargetWord(kRamBase + 4, 0x99887766);  // the core may stop and restart the target
  });
  EXPECT_EQ(1, EmuIsRunning());
  StopRun();
  EXPECT_EQ(0u, ReadTargetWord(kRamBase));
  EXPECT_EQ(0x99887766u, ReadTargetWord(kRamBase + 4));
}

TEST_F(TargetMemory, EachCommandStartsWithoutAnEarlierFault) {
  ASSERT_TRUE(StartCore(kWholeChip));
  MemoryFault = MemoryFaultUnmapped;
  ReadCacheBase = 0x1000;
  driver.TypeLine("MAP");
  EXPECT_EQ(0, MemoryFault);
  EXPECT_EQ(ReadCacheEmpty, ReadCacheBase);
}

TEST_F(TargetMemory, CancelledTransfersSkipTheBlockCalls) {
  ASSERT_TRUE(StartCore(kWholeChip));
  u8 data[4] = {1, 2, 3, 4};
  ProgressCancelled = 1;
  EXPECT_EQ(1, TransferWriteBlock(data, kRamBase, 4));
  ProgressCancelled = 0;
  EXPECT_NE(0x04030201u, ReadTargetWord(kRamBase));
  EXPECT_EQ(0, TransferWriteBlock(data, kRamBase, 4));
  EXPECT_EQ(0x04030201u, ReadTargetWord(kRamBase));
}

}  // namespace

namespace {
// A word written to a running target is one stop and one restart: a second
// break request would meet the injected warning.
TEST_F(TargetMemory, RunningWordWriteStopsTheTargetOnce) {
  ASSERT_TRUE(StartCore(kWholeChip, {{"ZYN4W32_FAULT", "116:ZynBreak:2"}}));
  RunInBackground();
  EmulatorErrorPending = 0;
  driver.RunInCore([] { WriteTargetWord(kRamBase + 8, 0x01020304); });
  EXPECT_EQ(0, EmulatorErrorPending);
  driver.RunInCore([] { WriteTargetHalf(kRamBase + 12, 0x0506); });  // the second stop meets it
  EXPECT_EQ(1, EmulatorErrorPending);
  StopRun();
  EXPECT_EQ(0x01020304u, ReadTargetWord(kRamBase + 8));
}
}  // namespace
