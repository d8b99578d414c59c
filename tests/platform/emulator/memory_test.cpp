// Memory of the simulated chip: kinds, ROM write semantics, faults, mirroring,
// page boundaries and the decode cache's invalidation on writes.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

#include "cpu_test_util.h"
#include "emulator/sim/v850_sim.h"

namespace {

using v850sim::Cpu;
using v850sim::MemKind;
using v850sim::Memory;
using v850sim::Stop;

TEST(Memory, KindsAndFreshContents) {
  Memory mem;
  EXPECT_EQ(mem.KindAt(0), MemKind::Unmapped);
  mem.Map(0x2010, 0x10, MemKind::Ram);  // rounded out to the whole page
  EXPECT_EQ(mem.KindAt(0x2000), MemKind::Ram);
  EXPECT_EQ(mem.KindAt(0x23FF), MemKind::Ram);
  EXPECT_EQ(mem.KindAt(0x2400), MemKind::Unmapped);
  EXPECT_EQ(mem.KindAt(0x1FFF), MemKind::Unmapped);
  mem.Map(0x3000, 0x400, MemKind::Rom);
  uint32_t v = 0;
  ASSERT_TRUE(mem.Load(0x3000, 4, v));
  EXPECT_EQ(v, 0xFFFFFFFFu);  // erased ROM
  ASSERT_TRUE(mem.Load(0x2000, 4, v));
  EXPECT_EQ(v, 0u);
  // Changing a page's kind clears it; mapping the same kind again keeps it.
  ASSERT_TRUE(mem.Store(0x2000, 4, 0x11223344));
  mem.Map(0x2000, 0x400, MemKind::Ram);
  ASSERT_TRUE(mem.Load(0x2000, 4, v));
  EXPECT_EQ(v, 0x11223344u);
  mem.Map(0x2000, 0x400, MemKind::Target);
  ASSERT_TRUE(mem.Load(0x2000, 4, v));
  EXPECT_EQ(v, 0u);
  mem.Clear();
  EXPECT_EQ(mem.KindAt(0x2000), MemKind::Unmapped);
  EXPECT_FALSE(mem.Load(0x2000, 4, v));
}

// A mapped page holds no storage of its own until its first write: before
// it, and again after a remap hands its storage to another page, it must
// read as its kind's fresh contents, and the first write must reach the
// loads that follow it, whichever way it came.
TEST(Memory, PagesReadFreshUntilTheirFirstWriteAndAfterTheirStorageMoves) {
  struct Case {
    MemKind kind;
    uint32_t fresh;
    bool cpuStoresTake;
  } cases[] = {
      {MemKind::Ram, 0, true},
      {MemKind::Io, 0, true},
      {MemKind::Target, 0, true},
      {MemKind::Rom, 0xFFFFFFFFu, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    Memory mem;
    mem.Map(0x8000, 0x800, c.kind);
    uint32_t v = 0;
    ASSERT_TRUE(mem.Load(0x8008, 4, v));  // read first ...
    EXPECT_EQ(v, c.fresh);
    EXPECT_TRUE(mem.Store(0x8008, 4, 0x11223344));  // ... then written by the CPU
    ASSERT_TRUE(mem.Load(0x8008, 4, v));
    EXPECT_EQ(v, c.cpuStoresTake ? 0x11223344u : c.fresh);
    const uint8_t bytes[] = {1, 2, 3, 4};
    EXPECT_EQ(mem.DebugWrite(0x8010, bytes, 4), 4u);  // and by the debugger
    ASSERT_TRUE(mem.Load(0x8010, 4, v));
    EXPECT_EQ(v, 0x04030201u);
    // The rest of the written page and its untouched neighbour stay fresh.
    for (uint32_t at : {0x8000u, 0x83FCu, 0x8400u, 0x87FCu}) {
      ASSERT_TRUE(mem.Load(at, 4, v)) << at;
      EXPECT_EQ(v, c.fresh) << at;
    }
    if (c.cpuStoresTake) {  // the neighbour taken by a CPU store alone
      EXPECT_TRUE(mem.Store(0x87FC, 4, 0x55667788));
      ASSERT_TRUE(mem.Load(0x87FC, 4, v));
      EXPECT_EQ(v, 0x55667788u);
    }
    // A remap frees the written storage; the pages that take it next, of
    // either fresh contents, show nothing of what was written.
    mem.Map(0x8000, 0x800, MemKind::Unmapped);
    for (MemKind next : {c.kind, MemKind::Ram, MemKind::Rom}) {
      mem.Map(0x20000, 0x800, MemKind::Unmapped);
      mem.Map(0x20000, 0x800, next);
      EXPECT_EQ(mem.DebugWrite(0x20000, bytes, 1), 1u);
      EXPECT_EQ(mem.DebugWrite(0x20400, bytes, 1), 1u);
      const uint32_t fresh = next == MemKind::Rom ? 0xFFFFFFFFu : 0u;
      for (uint32_t at : {0x20004u, 0x20008u, 0x20010u, 0x20404u, 0x207FCu}) {
        ASSERT_TRUE(mem.Load(at, 4, v)) << at;
        EXPECT_EQ(v, fresh) << at;
      }
    }
    mem.Map(0x8000, 0x800, c.kind);
    uint8_t back[8];
    EXPECT_EQ(mem.DebugRead(0x800C, back, 8), 8u);
    for (uint8_t b : back) EXPECT_EQ(b, uint8_t(c.fresh));
  }
}

TEST(Memory, RomIgnoresCpuStoresButTakesDebuggerWrites) {
  Memory mem;
  mem.Map(0, 0x1000, MemKind::Rom);
  EXPECT_TRUE(mem.Store(0x10, 4, 0x12345678));  // succeeds, changes nothing
  uint32_t v = 0;
  ASSERT_TRUE(mem.Load(0x10, 4, v));
  EXPECT_EQ(v, 0xFFFFFFFFu);
  const uint8_t data[] = {1, 2, 3, 4};
  EXPECT_EQ(mem.DebugWrite(0x10, data, 4), 4u);
  ASSERT_TRUE(mem.Load(0x10, 4, v));
  EXPECT_EQ(v, 0x04030201u);  // little-endian
  ASSERT_TRUE(mem.Load(0x11, 1, v));
  EXPECT_EQ(v, 2u);
  ASSERT_TRUE(mem.Load(0x12, 2, v));
  EXPECT_EQ(v, 0x0403u);
}

TEST(Memory, UnmappedAndGuardedAccessesFailAtTheirFirstByte) {
  Memory mem;
  mem.Map(0x10000, 0x400, MemKind::Ram);
  mem.Map(0x10400, 0x400, MemKind::Guard);
  mem.Map(0x10800, 0x400, MemKind::Io);
  uint8_t buf[16] = {};
  EXPECT_EQ(mem.DebugRead(0x103FC, buf, 8), 4u);  // stops at the guarded page
  EXPECT_EQ(mem.DebugRead(0xFFFC, buf, 8), 0u);   // starts in unmapped memory
  const uint8_t data[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  EXPECT_EQ(mem.DebugWrite(0x103FE, data, 8), 2u);
  EXPECT_EQ(mem.DebugWrite(0x10400, data, 1), 0u);
  uint32_t v;
  EXPECT_FALSE(mem.Load(0x10400, 1, v));
  EXPECT_FALSE(mem.Store(0x10400, 1, 0));
  EXPECT_FALSE(mem.Load(0x20000, 4, v));
  EXPECT_FALSE(mem.Store(0x20000, 4, 0));
  // I/O registers read back what was written.
  EXPECT_TRUE(mem.Store(0x10800, 2, 0xBEEF));
  ASSERT_TRUE(mem.Load(0x10800, 2, v));
  EXPECT_EQ(v, 0xBEEFu);
  EXPECT_EQ(mem.DebugRead(0x10800, buf, 1), 1u);
}

TEST(Memory, UpperAddressBitsAreIgnored) {
  Memory mem;
  mem.Map(0xFFF000, 0x1000, MemKind::Io);
  mem.Map(0xFFFFFFFF, 1, MemKind::Io);  // the same last page
  EXPECT_TRUE(mem.Store(0xFFFFF010, 4, 0xA5A5A5A5));  // a sign-extended I/O address
  uint32_t v = 0;
  ASSERT_TRUE(mem.Load(0x00FFF010, 4, v));
  EXPECT_EQ(v, 0xA5A5A5A5u);
  ASSERT_TRUE(mem.Load(0x7FFFF010, 4, v));
  EXPECT_EQ(v, 0xA5A5A5A5u);
  EXPECT_EQ(mem.KindAt(0x01FFF000), MemKind::Io);
  // A debugger read that runs off the top of the space wraps to address 0.
  mem.Map(0, 0x400, MemKind::Ram);
  uint8_t buf[8];
  EXPECT_EQ(mem.DebugRead(0xFFFFFC, buf, 8), 8u);
}

TEST(Memory, DebugAccessAcrossPageBoundaries) {
  Memory mem;
  mem.Map(0x4000, 0x1000, MemKind::Ram);
  uint8_t data[3000];
  for (size_t i = 0; i < sizeof data; ++i) data[i] = uint8_t(i * 7);
  EXPECT_EQ(mem.DebugWrite(0x4100, data, sizeof data), sizeof data);
  uint8_t back[3000] = {};
  EXPECT_EQ(mem.DebugRead(0x4100, back, sizeof back), sizeof back);
  EXPECT_EQ(0, memcmp(data, back, sizeof data));
  EXPECT_EQ(mem.DebugWrite(0x4F00, data, 1000), 0x100u);  // ends with the mapping
  uint32_t v = 0;
  EXPECT_FALSE(mem.Load(0x43FE, 4, v));  // straddles two pages
}

// The decode cache must see every way code can change.
TEST(Memory, SelfModifyingCodeInRamIsRedecoded) {
  cputest::Chip chip;
  const uint32_t a = cputest::kRamBase;
  // a: mov 1, r10 ; st.h r7, 0[r6] ; jr a
  chip.LoadCode({0x5201, 0x3F66, 0x0000, 0x07BF, 0xFFFA}, a);
  chip.cpu.Regs().r[6] = a;
  chip.cpu.Regs().r[7] = 0x5202;  // mov 2, r10
  std::atomic<bool> flag{false};
  EXPECT_EQ(chip.cpu.Run(3, flag), Stop::None);
  EXPECT_EQ(chip.cpu.Regs().r[10], 1u);
  EXPECT_EQ(chip.cpu.Run(1, flag), Stop::None);
  EXPECT_EQ(chip.cpu.Regs().r[10], 2u);
}

TEST(Memory, DebuggerWritesIntoRomAreRedecoded) {
  cputest::Chip chip;
  chip.LoadCode({0x5201, 0x07E0, 0x0120});  // mov 1, r10 ; halt
  std::atomic<bool> flag{false};
  EXPECT_EQ(chip.cpu.Run(10, flag), Stop::Halt);
  EXPECT_EQ(chip.cpu.Regs().r[10], 1u);
  chip.Write(cputest::kCodeBase, 2, 0x5203);  // mov 3, r10
  chip.cpu.Regs().pc = cputest::kCodeBase;
  EXPECT_EQ(chip.cpu.Run(10, flag), Stop::Halt);
  EXPECT_EQ(chip.cpu.Regs().r[10], 3u);
  // Remapping the page drops the decoded code with the contents.
  chip.mem.Map(cputest::kCodeBase, 0x400, MemKind::Ram);
  chip.cpu.Regs().pc = cputest::kCodeBase;
  EXPECT_EQ(chip.cpu.Run(10, flag), Stop::None);  // zeroed RAM: NOPs
  EXPECT_EQ(chip.cpu.Regs().r[10], 3u);
}

TEST(Memory, InstructionAcrossAPageBoundaryIsRedecoded) {
  cputest::Chip chip;
  const uint32_t at = cputest::kRamBase + 0x3FE;  // movea 5, r0, r10 straddles two pages
  chip.LoadCode({0x5620, 0x0005, 0x07E0, 0x0120}, at);
  std::atomic<bool> flag{false};
  EXPECT_EQ(chip.cpu.Run(10, flag), Stop::Halt);
  EXPECT_EQ(chip.cpu.Regs().r[10], 5u);
  // The CPU rewrites the immediate in the second page.
  chip.LoadCode({0x3F66, 0x0000, 0x07E0, 0x0120}, cputest::kRamBase + 0x2000);
  chip.cpu.Regs().r[6] = at + 2;
  chip.cpu.Regs().r[7] = 9;
  EXPECT_EQ(chip.cpu.Run(10, flag), Stop::Halt);
  chip.cpu.Regs().pc = at;
  EXPECT_EQ(chip.cpu.Run(10, flag), Stop::Halt);
  EXPECT_EQ(chip.cpu.Regs().r[10], 9u);
}

TEST(Memory, ChangingTheInstructionSetRedecodes) {
  cputest::Chip chip;
  chip.LoadCode({0x00A7, 0x07E0, 0x0120});  // sxb r7 ; halt
  chip.cpu.Regs().r[7] = 0x80;
  std::atomic<bool> flag{false};
  EXPECT_EQ(chip.cpu.Run(10, flag), Stop::Halt);
  EXPECT_EQ(chip.cpu.Regs().r[7], 0xFFFFFF80u);
  chip.cpu.SetIsa(Cpu::Isa::V850);
  chip.cpu.Regs().pc = cputest::kCodeBase;
  EXPECT_EQ(chip.cpu.Run(10, flag), Stop::IllegalOpcode);
}

TEST(Memory, OutlivesItsCpu) {
  Memory mem;
  mem.Map(0, 0x400, MemKind::Ram);
  {
    Cpu cpu(mem);
    std::atomic<bool> flag{false};
    cpu.Run(5, flag);
  }
  const uint8_t b = 1;
  EXPECT_EQ(mem.DebugWrite(0, &b, 1), 1u);  // no CPU to notify any more
}

}  // namespace
