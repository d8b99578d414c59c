// Loads and stores (sign and zero extension, short forms through ep,
// misaligned addresses), bit operations on memory, PREPARE/DISPOSE, and data
// accesses that fault.
#include "cpu_test_util.h"

namespace {

using namespace cputest;
using v850sim::Stop;

// Zero flag as a PSW mask. The bit operations set it when the addressed bit was 0 before the
// change.
constexpr uint32_t Z = 0x01;
// Word aligned, so the misaligned cases can add 1 to 3 and expect rounding down, and far enough
// into RAM that A - 4 is mapped too.
constexpr uint32_t A = kRamBase + 0x10;  // data address used by the cases

TEST(CpuLoadStore, LoadsExtendAsTheirWidthSays) {
  // Little-endian bytes chosen so that sign and zero extension differ: A - 1 holds 0x80, A + 1
  // holds 0xFF and the halfword at A + 2 is 0x8001.
  const std::vector<MemVal> data = {{A - 4, 4, 0x80FF7F00}, {A, 4, 0x8001FF7F}, {A + 4, 4, 0xDEADBEEF}};
  // ld.h and ld.w share the first halfword 0x3F26; the low bit of the second picks the word form
  // and is not part of the offset, so 0x0005 means offset 4. In the I/O case 0xF000 extends to
  // 0xFFFFF000, which addresses 0xFFF000 in 24 bits. The halfword and word short forms scale their
  // offset: 0x3C01 reads A + 2.
  RunCases({
      {"ld.b sign-extends", {0x3F06, 0xFFFF}, {{6, A}}, {{7, 0xFFFFFF80}}, data},
      {"ld.bu zero-extends", {0x3FA6, 0xFFFF}, {{6, A}}, {{7, 0x80}}, data},
      {"ld.h sign-extends", {0x3F26, 0x0002}, {{6, A}}, {{7, 0xFFFF8001}}, data},
      {"ld.hu zero-extends", {0x3FE6, 0x0003}, {{6, A}}, {{7, 0x8001}}, data},
      {"ld.w", {0x3F26, 0x0005}, {{6, A}}, {{7, 0xDEADBEEF}}, data},
      {"ld.w misaligned base: low bits ignored", {0x3F26, 0x0005}, {{6, A + 2}}, {{7, 0xDEADBEEF}}, data},
      {"ld.h odd address", {0x3F26, 0x0002}, {{6, A + 1}}, {{7, 0xFFFF8001}}, data},
      {"ld.w sign-extended 16-bit address reaches I/O", {0x3F26, 0xF001},
       {{6, 0}}, {{7, 0x12345678}}, {{0xFFF000, 4, 0x12345678}}},
      {"sld.b", {0x3B01}, {{30, A}}, {{7, 0xFFFFFFFF}}, data},
      {"sld.bu", {0x3861}, {{30, A}}, {{7, 0xFF}}, data},
      {"sld.h", {0x3C01}, {{30, A}}, {{7, 0xFFFF8001}}, data},
      {"sld.hu", {0x3871}, {{30, A}}, {{7, 0x8001}}, data},
      {"sld.w", {0x3D02}, {{30, A}}, {{7, 0xDEADBEEF}}, data},
      {"ld into r0 is discarded", {0x0726, 0x0005}, {{6, A}}, {{0, 0}}, data},
  });
}

TEST(CpuLoadStore, StoresWriteOnlyTheirWidth) {
  // Both words start at 0, so a store that is too wide or lands on the wrong byte shows up in the
  // full-word comparison.
  const std::vector<MemVal> zero = {{A, 4, 0}, {A + 4, 4, 0}};
  // With r6 = A + 3 and offset 4 the sum A + 7 rounds down to A + 4. The ROM case still ends in
  // StepDone with PC advanced: the write is dropped, not faulted.
  RunCases({
      {"st.b", {0x3F46, 0x0001}, {{6, A}, {7, 0x12345678}}, {}, zero, {{A, 4, 0x00007800}}},
      {"st.h", {0x3F66, 0x0002}, {{6, A}, {7, 0x12345678}}, {}, zero, {{A, 4, 0x56780000}}},
      {"st.w", {0x3F66, 0x0005}, {{6, A}, {7, 0x12345678}}, {}, zero, {{A + 4, 4, 0x12345678}}},
      {"st.w misaligned", {0x3F66, 0x0005}, {{6, A + 3}, {7, 0x12345678}}, {}, zero, {{A + 4, 4, 0x12345678}}},
      {"sst.b", {0x3B81}, {{30, A}, {7, 0xAB}}, {}, zero, {{A, 4, 0x0000AB00}}},
      {"sst.h", {0x3C81}, {{30, A}, {7, 0xABCD}}, {}, zero, {{A, 4, 0xABCD0000}}},
      {"sst.w", {0x3D03}, {{30, A}, {7, 0xCAFEF00D}}, {}, zero, {{A + 4, 4, 0xCAFEF00D}}},
      {"store to ROM is ignored", {0x3F66, 0x0005}, {{6, 0x100}, {7, 0x12345678}}, {{PC, kCodeBase + 4}},
       {{0x104, 4, 0xFFFFFFFF}}, {{0x104, 4, 0xFFFFFFFF}}},
  });
}

TEST(CpuLoadStore, BitOperationsOnMemory) {
  // The register forms use only the low three bits of r7, so 9 selects bit 1 and 0x00 becomes
  // 0x02. PSW 0x0E in the tst1 case checks that the flags other than Z survive.
  RunCases({
      {"set1 7 on clear bit: Z", {0x3FC6, 0x0000}, {{6, A}}, {{PSW, Z}}, {{A, 1, 0x01}}, {{A, 1, 0x81}}},
      {"clr1 0 on set bit", {0x87C6, 0x0001}, {{6, A}, {PSW, Z}}, {{PSW, 0}}, {{A + 1, 1, 0xFF}}, {{A + 1, 1, 0xFE}}},
      {"not1 3", {0x5FC6, 0x0000}, {{6, A}}, {{PSW, Z}}, {{A, 1, 0xF0}}, {{A, 1, 0xF8}}},
      {"tst1 7 leaves memory", {0xFFC6, 0x0000}, {{6, A}, {PSW, 0x0E}}, {{PSW, 0x0E}}, {{A, 1, 0x80}}, {{A, 1, 0x80}}},
      {"set1 register form", {0x3FE6, 0x00E0}, {{6, A}, {7, 9}}, {{PSW, Z}}, {{A, 1, 0x00}}, {{A, 1, 0x02}}},
      {"clr1 register form", {0x3FE6, 0x00E4}, {{6, A}, {7, 2}}, {{PSW, 0}}, {{A, 1, 0xFF}}, {{A, 1, 0xFB}}},
      {"not1 register form", {0x3FE6, 0x00E2}, {{6, A}, {7, 0}}, {{PSW, 0}}, {{A, 1, 0x01}}, {{A, 1, 0x00}}},
      {"tst1 register form", {0x3FE6, 0x00E6}, {{6, A}, {7, 6}}, {{PSW, Z}}, {{A, 1, 0xBF}}, {{A, 1, 0xBF}}},
  });
}

TEST(CpuLoadStore, PrepareAndDispose) {
  const uint32_t sp = kRamBase + 0x1000;
  // 0x0784 reserves 8 bytes below the three pushed registers, so sp drops by 12 + 8 = 20. Dispose
  // first skips those 8 bytes, then pops r31 from the lowest slot, sp - 12. In the jump form the
  // target is r31 itself, so PC must take the value just popped.
  RunCases({
      {"prepare pushes the list in register order, r20 highest", {0x0784, 0x0861},
       {{3, sp}, {20, 0x20}, {29, 0x29}, {31, 0x31}, {30, 0x77}},
       {{3, sp - 12 - 8}, {30, 0x77}, {PC, kCodeBase + 4}}, {},
       {{sp - 4, 4, 0x20}, {sp - 8, 4, 0x29}, {sp - 12, 4, 0x31}}},
      {"prepare sp form loads ep", {0x0784, 0x0863}, {{3, sp}}, {{3, sp - 20}, {30, sp - 20}}},
      {"prepare imm16 form", {0x0780, 0x080B, 0x8000}, {{3, sp}}, {{3, sp - 4}, {30, 0xFFFF8000}, {PC, kCodeBase + 6}}},
      {"prepare hi16 form", {0x0780, 0x0813, 0x1234}, {{3, sp}}, {{30, 0x12340000}}},
      {"prepare imm32 form", {0x0780, 0x081B, 0x5678, 0x1234}, {{3, sp}}, {{30, 0x12345678}, {PC, kCodeBase + 8}}},
      {"dispose pops what prepare pushed and frees", {0x0644, 0x0860}, {{3, sp - 20}},
       {{3, sp}, {20, 0xA}, {29, 0xB}, {31, 0xC}, {PC, kCodeBase + 4}},
       {{sp - 12, 4, 0xC}, {sp - 8, 4, 0xB}, {sp - 4, 4, 0xA}}},
      {"dispose with jump", {0x0644, 0x087F}, {{3, sp - 20}}, {{3, sp}, {31, 0x2000}, {PC, 0x2000}},
       {{sp - 12, 4, 0x2000}, {sp - 8, 4, 0xB}, {sp - 4, 4, 0xA}}},
  });
}

TEST(CpuLoadStore, FaultingAccessesStopWithoutSideEffects) {
  // PC stays on the faulting instruction and the destination registers, including sp, keep their
  // old values.
  RunCases({
      {"load from unmapped", {0x3F26, 0x0005}, {{6, 0x800000}, {7, 42}}, {{7, 42}, {PC, kCodeBase}}, {}, {}, 1,
       Stop::BusError},
      {"store to unmapped", {0x3F66, 0x0005}, {{6, 0x800000}}, {{PC, kCodeBase}}, {}, {}, 1, Stop::BusError},
      {"dispose from unmapped restores nothing", {0x0644, 0x0860}, {{3, 0x800000}, {20, 1}},
       {{3, 0x800000}, {20, 1}}, {}, {}, 1, Stop::BusError},
      {"set1 on unmapped", {0x3FC6, 0x0000}, {{6, 0x800000}}, {{PSW, 0}}, {}, {}, 1, Stop::BusError},
  });
  // CpuCase has no field for the fault address, so this check drives a chip directly.
  Chip chip;
  chip.LoadCode({0x3F26, 0x0005});
  // 0x123456 + 4 = 0x12345A, which is unmapped and not word aligned.
  chip.cpu.Regs().r[6] = 0x123456;
  EXPECT_EQ(chip.cpu.Step(), Stop::BusError);
  EXPECT_EQ(chip.cpu.FaultAddress(), 0x123458u);  // aligned down
}

}  // namespace
