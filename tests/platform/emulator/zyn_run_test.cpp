// Registers, step, run, break points, stop causes, timer and calls from
// other threads while the simulated target runs.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "zyn_test_support.h"

namespace zyntest {
namespace {

class ZynRunControl : public ZynFixture {};

size_t ThreadCount() {
  size_t n = 0;
  for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

TEST_F(ZynRunControl, RegisterBlockOrderAndWrites) {
  for (uint32_t n = 1; n < 32; ++n) ASSERT_EQ(ZynSetReg(h_, n, 0x100 + n), 0u);
  struct Case {
    uint32_t number, value;
  } regs[] = {{ZYN_REG_PC, 0x2000},    {ZYN_REG_EIPC, 0x33},  {ZYN_REG_EIPSW, 0x34},
              {ZYN_REG_FEPC, 0x35},    {ZYN_REG_FEPSW, 0x36}, {ZYN_REG_ECR, 0x37},
              {ZYN_REG_PSW, 0x20}};
  for (const Case& c : regs) ASSERT_EQ(ZynSetReg(h_, c.number, c.value), 0u);
  ASSERT_EQ(ZynSetReg(h_, 0, 0x1234), 0u);  // accepted, r0 stays 0
  uint32_t block[ZYN_REG_COUNT];
  std::memset(block, 0xCC, sizeof block);
  ASSERT_EQ(ZynReadAllReg(h_, block), 0u);
  EXPECT_EQ(block[0], 0u);
  for (uint32_t n = 1; n < 32; ++n) EXPECT_EQ(block[n], 0x100 + n);
  for (const Case& c : regs) EXPECT_EQ(block[c.number], c.value) << c.number;
  EXPECT_EQ(block[ZYN_REG_EXTRA], 0u);
  EXPECT_EQ(Reg(ZYN_REG_PC), 0x2000u);

  EXPECT_EQ(ZynSetReg(h_, ZYN_REG_PC, 0x2001), static_cast<uint32_t>(ZYN_ERR_ALIGN));
  EXPECT_EQ(ZynSetReg(h_, 39, 1), static_cast<uint32_t>(ZYN_ERR_REGISTER));
  EXPECT_EQ(ZynSetReg(h_, 1000, 1), static_cast<uint32_t>(ZYN_ERR_REGISTER));
  uint32_t v;
  EXPECT_EQ(ZynGetReg(h_, 40, &v), static_cast<uint32_t>(ZYN_ERR_REGISTER));
  EXPECT_EQ(ZynGetReg(h_, ZYN_REG_PC, nullptr), static_cast<uint32_t>(ZYN_ERR_NULL));
  EXPECT_EQ(ZynReadAllReg(h_, nullptr), static_cast<uint32_t>(ZYN_ERR_NULL));
}

// System registers outside the register block read one by one: CTBP after
// the program loaded it, the others from their own slots; numbers past the
// 32 system registers stay errors.
TEST_F(ZynRunControl, SystemRegistersReadOneByOne) {
  Load(0x100, {0xA7E6, 0x0020});  // ldsr r6, ctbp
  ASSERT_EQ(ZynSetReg(h_, 6, 0x3001), 0u);
  ASSERT_EQ(ZynSetReg(h_, ZYN_REG_PSW, 0x20), 0u);
  SetPc(0x100);
  ASSERT_EQ(ZynStep(h_), 0u);
  EXPECT_EQ(Reg(ZYN_REG_SYSTEM + 20), 0x3000u);  // bit 0 cleared
  EXPECT_EQ(Reg(ZYN_REG_SYSTEM + 5), 0x20u);     // PSW
  uint32_t v = 0;
  EXPECT_EQ(ZynGetReg(h_, ZYN_REG_SYSTEM + 32, &v), static_cast<uint32_t>(ZYN_ERR_REGISTER));
  EXPECT_EQ(ZynGetReg(h_, ZYN_REG_SYSTEM - 1, &v), static_cast<uint32_t>(ZYN_ERR_REGISTER));
  EXPECT_EQ(ZynGetReg(h_, ZYN_REG_SYSTEM + 20, nullptr), static_cast<uint32_t>(ZYN_ERR_NULL));
}

TEST_F(ZynRunControl, ResetKeepsMemoryAndBreaks) {
  Load(0x100, kCountLoop);
  ASSERT_EQ(ZynSetReg(h_, ZYN_REG_PSW, 0xFF), 0u);
  ASSERT_EQ(ZynSetReg(h_, ZYN_REG_ECR, 0x55), 0u);
  SetPc(0x100);
  SetBreak(0x104);
  ASSERT_EQ(ZynReset(h_), 0u);
  EXPECT_EQ(Reg(ZYN_REG_PC), 0u);
  EXPECT_EQ(Reg(ZYN_REG_PSW), 0x20u);
  EXPECT_EQ(Reg(ZYN_REG_ECR), 0u);
  EXPECT_EQ(Status(), 0u);
  EXPECT_EQ(RunToStop(0x100), static_cast<uint32_t>(ZYN_STOP_BREAK));
  EXPECT_EQ(Reg(ZYN_REG_PC), 0x104u);
  // ZynInit keeps memory and registers but clears the break points.
  ASSERT_EQ(ZynSetReg(h_, 20, 0x2020), 0u);
  ASSERT_EQ(ZynInit(h_), 0u);
  EXPECT_EQ(Reg(20), 0x2020u);
  std::vector<uint16_t> code(kCountLoop.size());
  ASSERT_EQ(Read(0x100, code.data(), static_cast<uint32_t>(code.size() * 2), 2), 0u);
  EXPECT_EQ(code, kCountLoop);
  ASSERT_EQ(ZynSetReg(h_, 11, 1), 0u);
  Load(0x200, kCountTo);
  ZynBreakDesc old_break{0, 0, 0x208};  // on the HALT
  ASSERT_EQ(ZynSetBreakpoint(h_, &old_break), 0u);
  ASSERT_EQ(ZynInit(h_), 0u);
  EXPECT_EQ(RunToStop(0x200), static_cast<uint32_t>(ZYN_STOP_HALT));
}

TEST_F(ZynRunControl, StepIsSynchronous) {
  Load(0x100, kCountLoop);
  SetPc(0x100);
  for (uint32_t i = 1; i <= 5; ++i) {
    ASSERT_EQ(ZynStep(h_), 0u);
    EXPECT_FALSE(Running());
    EXPECT_EQ(Status(), static_cast<uint32_t>(ZYN_STOP_STEP));
  }
  // mov, add, br, add, br
  EXPECT_EQ(Reg(10), 2u);
  EXPECT_EQ(Reg(ZYN_REG_PC), 0x102u);
  uint32_t count = 0;
  ASSERT_EQ(ZynGetTimer(h_, &count), 0u);
  EXPECT_GE(count, 0u);
  ZynRunInfo info{};
  ASSERT_EQ(ZynInfo(h_, &info), 0u);
  EXPECT_EQ(info.instructions, 1u);  // the last step's count
  EXPECT_EQ(info.pc, 0x102u);
}

TEST_F(ZynRunControl, StopCausesOfRunAndStep) {
  ZynMapEntry gard{ZYN_MAP_GARD, 0, 0x200000, 0x400};
  ASSERT_EQ(ZynMap(h_, &gard), 0u);
  // jmp [r12]: a fetch from guarded or unmapped memory.
  const std::vector<uint16_t> jump = {0x006c};
  // ld.b 0[r12],r13 / halt: a data access.
  const std::vector<uint16_t> load = {0x6f0c, 0x0000, 0x07e0, 0x0120};
  Load(0x100, kNopsHalt);
  Load(0x200, kIllegal);
  Load(0x300, jump);
  Load(0x400, load);
  struct Case {
    const char* what;
    uint32_t pc, r12, status, stop_pc;
  } cases[] = {
      {"halt", 0x100, 0, ZYN_STOP_HALT, 0x10C},
      {"illegal opcode", 0x200, 0, ZYN_STOP_ILLEGAL, 0x200},
      {"fetch from unmapped", 0x300, 0x500000, ZYN_STOP_UNMAPPED_FETCH, 0x500000},
      {"fetch from guarded", 0x300, 0x200000, ZYN_STOP_GUARD_FETCH, 0x200000},
      {"load from unmapped", 0x400, 0x500000, ZYN_STOP_BUS_ERROR, 0x400},
      {"load from guarded", 0x400, 0x200000, ZYN_STOP_BUS_ERROR, 0x400},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(ZynSetReg(h_, 12, c.r12), 0u);
    EXPECT_EQ(RunToStop(c.pc), c.status) << c.what;
    EXPECT_EQ(Reg(ZYN_REG_PC), c.stop_pc) << c.what;
    // Decoded the way the debugger does: lowest bit n -> 0xA0 + n, with a text.
    uint32_t s = Status();
    int code = 0xA0 + __builtin_ctz(s);
    char text[128];
    ASSERT_EQ(ZynGetErrorString(h_, code, text, sizeof text), 0u);
    EXPECT_NE(code, 0xAC);
    EXPECT_NE(code, 0xAE);
    EXPECT_NE(code, 0xAF);
  }
  // A step that ends in a stop cause answers 22 and leaves the cause.
  SetPc(0x200);
  EXPECT_EQ(ZynStep(h_), static_cast<uint32_t>(ZYN_STEP_STOPPED));
  EXPECT_EQ(Status(), static_cast<uint32_t>(ZYN_STOP_ILLEGAL));
  SetPc(0x108);
  EXPECT_EQ(ZynStep(h_), static_cast<uint32_t>(ZYN_STEP_STOPPED));
  EXPECT_EQ(Status(), static_cast<uint32_t>(ZYN_STOP_HALT));
}

TEST_F(ZynRunControl, BreakPointsAreASetAndNeverFireAtTheStartPc) {
  Load(0x100, kCountLoop);
  SetBreak(0x102);
  SetBreak(0x102);  // twice: harmless
  EXPECT_EQ(RunToStop(0x100), static_cast<uint32_t>(ZYN_STOP_BREAK));
  EXPECT_EQ(Reg(ZYN_REG_PC), 0x102u);
  EXPECT_EQ(Reg(10), 0u);
  // Going on from the break address runs the loop once more and stops there.
  ASSERT_EQ(ZynRun(h_), 0u);
  ASSERT_TRUE(WaitStopped());
  EXPECT_EQ(Status(), static_cast<uint32_t>(ZYN_STOP_BREAK));
  EXPECT_EQ(Reg(10), 1u);
  // One removal takes the break away; the second answers 0 too.
  ZynBreakDesc d{0, 0, 0x102};
  EXPECT_EQ(ZynRemoveBreakPoint(h_, &d), 0u);
  EXPECT_EQ(ZynRemoveBreakPoint(h_, &d), 0u);
  ZynBreakDesc never{0, 0, 0x3000};
  EXPECT_EQ(ZynRemoveBreakPoint(h_, &never), 0u);
  ASSERT_EQ(ZynRun(h_), 0u);
  // Many trips round the loop later it still runs.
  ZynRunInfo info{};
  do {
    ASSERT_EQ(ZynInfo(h_, &info), 0u);
    ASSERT_TRUE(info.state & ZYN_INFO_RUNNING);
  } while (info.instructions < 100000);
  ASSERT_EQ(ZynBreak(h_), 0u);
  ASSERT_TRUE(WaitStopped());
  EXPECT_EQ(Status(), static_cast<uint32_t>(ZYN_STOP_FORCED));
  EXPECT_GT(Reg(10), 1000u);
  EXPECT_EQ(ZynBreak(h_), 0u);  // when already stopped: harmless
}

TEST_F(ZynRunControl, BreakPointRightAfterASliceOfTheRunStillStops) {
  // 1 + 3 * 21845 = 65536 instructions bring the PC to the HALT at 0x108:
  // exactly where a slice of the run ends (also with the trace on).
  Load(0x100, kCountTo);
  SetBreak(0x108);
  for (int trace = 0; trace <= 1; ++trace) {
    ASSERT_EQ(ZynTrace(h_, trace), 0u);
    ASSERT_EQ(ZynSetReg(h_, 11, 21845), 0u);
    EXPECT_EQ(RunToStop(0x100), static_cast<uint32_t>(ZYN_STOP_BREAK)) << trace;
    EXPECT_EQ(Reg(ZYN_REG_PC), 0x108u);
  }
  ASSERT_EQ(ZynTrace(h_, 0), 0u);
}

TEST_F(ZynRunControl, BreakPointCapacityAndBadDescriptors) {
  for (uint32_t i = 0; i < ZYN_MAX_BREAKS; ++i) SetBreak(0x1000 + 2 * i);
  ZynBreakDesc one_more{0, 0, 0x3000};
  EXPECT_EQ(ZynSetBreakpoint(h_, &one_more), static_cast<uint32_t>(ZYN_ERR_BREAK_FULL));
  ZynBreakDesc again{0, 0, 0x1000};
  EXPECT_EQ(ZynSetBreakpoint(h_, &again), 0u);  // already set: fine when full
  ZynBreakDesc odd{0, 0, 0x1001};
  EXPECT_EQ(ZynSetBreakpoint(h_, &odd), static_cast<uint32_t>(ZYN_ERR_ALIGN));
  EXPECT_EQ(ZynSetBreakpoint(h_, nullptr), static_cast<uint32_t>(ZYN_ERR_NULL));
  EXPECT_EQ(ZynRemoveBreakPoint(h_, nullptr), static_cast<uint32_t>(ZYN_ERR_NULL));
  // ZynInit clears them all.
  ASSERT_EQ(ZynInit(h_), 0u);
  EXPECT_EQ(ZynSetBreakpoint(h_, &one_more), 0u);
}

TEST_F(ZynRunControl, TimerCountsHalfTheClocksOfTheLastRun) {
  Load(0x100, kNopsHalt);
  EXPECT_EQ(RunToStop(0x100), static_cast<uint32_t>(ZYN_STOP_HALT));
  uint32_t short_run = 0;
  ASSERT_EQ(ZynGetTimer(h_, &short_run), 0u);
  char buf[ZYN_COMMAND_BUFFER] = "\xFC" "count";
  ASSERT_EQ(ZynCommand(h_, buf, 1), 0u);
  unsigned long long insns = 0, clocks = 0;
  ASSERT_EQ(std::sscanf(buf + 1, "instructions=%llu clocks=%llu", &insns, &clocks), 2) << buf + 1;
  EXPECT_EQ(insns, 4u);
  EXPECT_EQ(short_run, clocks / 2);
  // A longer run counts more; the count is the last run's, not a total.
  Load(0x200, kCountLoop);
  SetBreak(0x202);
  EXPECT_EQ(RunToStop(0x200), static_cast<uint32_t>(ZYN_STOP_BREAK));
  for (int i = 0; i < 50; ++i) {
    ASSERT_EQ(ZynRun(h_), 0u);
    ASSERT_TRUE(WaitStopped());
  }
  uint32_t loop_run = 0;
  ASSERT_EQ(ZynGetTimer(h_, &loop_run), 0u);
  EXPECT_GT(loop_run, 0u);
  EXPECT_LT(loop_run, 20u);  // one trip round the loop
  EXPECT_EQ(ZynGetTimer(h_, nullptr), static_cast<uint32_t>(ZYN_ERR_NULL));
}

// TM0, the peripheral area's free-running counter at 0xFFF200, counts the
// CPU clock / 2 of every run and step since the last reset, over many run
// slices and round its 16 bits.
TEST_F(ZynRunControl, TimerRegisterCountsTheClocksOfEveryRunSinceTheReset) {
  const uint32_t tm0 = kIoBase + 0x200;
  auto count = [&] {
    uint16_t v = 0xDEAD;
    EXPECT_EQ(Read(tm0, &v, 2, 2), 0u);
    return v;
  };
  auto lastClocks = [&] {
    char buf[ZYN_COMMAND_BUFFER] = "\xFC" "count";
    EXPECT_EQ(ZynCommand(h_, buf, 1), 0u);
    unsigned long long insns = 0, clocks = 0;
    EXPECT_EQ(std::sscanf(buf + 1, "instructions=%llu clocks=%llu", &insns, &clocks), 2) << buf + 1;
    return static_cast<uint64_t>(clocks);
  };
  EXPECT_EQ(count(), 0u);
  Load(0x100, kNopsHalt);
  EXPECT_EQ(RunToStop(0x100), static_cast<uint32_t>(ZYN_STOP_HALT));
  uint64_t total = lastClocks();
  ASSERT_GT(total, 1u);
  EXPECT_EQ(count(), total / 2);
  // the same run again counts on from there
  EXPECT_EQ(RunToStop(0x100), static_cast<uint32_t>(ZYN_STOP_HALT));
  total += lastClocks();
  EXPECT_EQ(count(), total / 2);
  SetPc(0x100);
  ASSERT_EQ(ZynStep(h_), 0u);
  total += lastClocks();
  EXPECT_EQ(count(), total / 2);
  // 900000 instructions: many slices, and the count wraps
  Load(0x200, kCountTo);
  ASSERT_EQ(ZynSetReg(h_, 11, 300000), 0u);
  EXPECT_EQ(RunToStop(0x200), static_cast<uint32_t>(ZYN_STOP_HALT));
  total += lastClocks();
  ASSERT_GT(total / 2, 0xFFFFu);
  EXPECT_EQ(count(), (total / 2) & 0xFFFF);
  // a reset starts it from 0
  ASSERT_EQ(ZynReset(h_), 0u);
  EXPECT_EQ(count(), 0u);
}

// While a program runs, the real-time window over the peripheral area shows
// TM0 moving: the count is brought up to date between slices of the run.
TEST_F(ZynRunControl, TimerRegisterMovesWhileTheTargetRuns) {
  // (a loop whose slice is a whole number of 65536 counts would show the
  // same value at every slice: this one's is not)
  Load(0x100, kStoreLoop);
  ZynMemDesc base{1, 0, kIoBase};
  ASSERT_EQ(ZynSetRTRMBase(h_, &base), 0u);
  SetPc(0x100);
  ASSERT_EQ(ZynRun(h_), 0u);
  int moves = 0;
  uint16_t last = 0;
  for (int i = 0; i < 2000 && moves < 3; ++i) {
    ZynMemDesc d{2, 0, kIoBase + 0x200};
    uint16_t value = 0;
    uint32_t len = 2;
    ASSERT_EQ(ZynReadRTRM(h_, &d, &len, &value), 0u);
    if (value != last) ++moves;
    last = value;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(Running());
  EXPECT_GE(moves, 3) << "the count moves by itself";
  ASSERT_EQ(ZynBreak(h_), 0u);
}

TEST_F(ZynRunControl, WhileRunningOnlyTheRunningCallsWork) {
  Load(0x100, kCountLoop);
  SetPc(0x100);
  ASSERT_EQ(ZynRun(h_), 0u);
  ASSERT_TRUE(Running());
  uint32_t v = 0;
  uint8_t b = 0;
  ZynEnvRec env{};
  ZynChipRec chip{};
  ASSERT_EQ(ZynGetEnv(h_, &chip, &env), 0u);
  ZynMapEntry entry{ZYN_MAP_RAM, 0, 0x100000, 0x400};
  EXPECT_EQ(ZynRun(h_), static_cast<uint32_t>(ZYN_ERR_RUNNING));
  EXPECT_EQ(ZynStep(h_), static_cast<uint32_t>(ZYN_ERR_RUNNING));
  EXPECT_EQ(ZynGetReg(h_, ZYN_REG_PC, &v), static_cast<uint32_t>(ZYN_ERR_RUNNING));
  EXPECT_EQ(ZynSetReg(h_, 1, 1), static_cast<uint32_t>(ZYN_ERR_RUNNING));
  EXPECT_EQ(Read(0x100, &b, 1), static_cast<uint32_t>(ZYN_ERR_RUNNING));
  EXPECT_EQ(Write(kRamBase, &b, 1), static_cast<uint32_t>(ZYN_ERR_RUNNING));
  EXPECT_EQ(ZynSetEnv(h_, &env), static_cast<uint32_t>(ZYN_ERR_RUNNING));
  EXPECT_EQ(ZynMap(h_, &entry), static_cast<uint32_t>(ZYN_ERR_RUNNING));
  // These answer while it runs.
  EXPECT_EQ(Status(), 0u);
  EXPECT_EQ(ZynGetTimer(h_, &v), 0u);
  SetBreak(0x104);
  ASSERT_TRUE(WaitStopped());
  EXPECT_EQ(Status(), static_cast<uint32_t>(ZYN_STOP_BREAK));
  EXPECT_EQ(Reg(ZYN_REG_PC), 0x104u);
}

TEST_F(ZynRunControl, ResetStopsARunningTarget) {
  Load(0x100, kCountLoop);
  SetPc(0x100);
  ASSERT_EQ(ZynRun(h_), 0u);
  ASSERT_EQ(ZynReset(h_), 0u);
  EXPECT_FALSE(Running());
  EXPECT_EQ(Status(), static_cast<uint32_t>(ZYN_STOP_RESET));
  EXPECT_EQ(Reg(ZYN_REG_PC), 0u);
}

TEST_F(ZynRunControl, RealtimeRamAndStatusFromAnotherThreadWhileRunning) {
  Load(0x100, kStoreLoop);
  ZynMemDesc base{1, 0, kRamWindow};
  ASSERT_EQ(ZynSetRTRMBase(h_, &base), 0u);
  SetPc(0x100);
  ASSERT_EQ(ZynRun(h_), 0u);
  // A second thread polls the way the debugger's key wait does, while this
  // one reads the window: the counter the program stores keeps rising.
  std::atomic<bool> done{false};
  std::atomic<int> bad{0};
  std::thread poller([&] {
    while (!done.load()) {
      ZynRunInfo info{};
      uint32_t status = 1;
      if (ZynInfo(h_, &info) != 0 || (info.state & ZYN_INFO_RUNNING) == 0) ++bad;
      if (ZynGetBreakStatus(h_, &status) != 0 || status != 0) ++bad;
      char buf[ZYN_COMMAND_BUFFER] = "\xFC" "stat";
      if (ZynCommand(h_, buf, 1) != 0 || std::strncmp(buf + 1, "RUNNING", 7) != 0) ++bad;
    }
  });
  uint32_t last = 0;
  int rises = 0;
  for (int i = 0; i < 200 && rises < 5; ++i) {
    ZynMemDesc d{1, 0, kRamWindow};
    uint32_t value = 0, len = 4;
    ASSERT_EQ(ZynReadRTRM(h_, &d, &len, &value), 0u);
    ASSERT_EQ(len, 4u);
    if (value > last) ++rises;
    last = value;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_GE(rises, 5);
  done = true;
  poller.join();
  EXPECT_EQ(bad.load(), 0);
  // A break from another thread stops it.
  std::thread breaker([&] { EXPECT_EQ(ZynBreak(h_), 0u); });
  breaker.join();
  ASSERT_TRUE(WaitStopped());
  EXPECT_EQ(Status(), static_cast<uint32_t>(ZYN_STOP_FORCED));
  // Stopped between the add and its store at most.
  EXPECT_LE(Reg(10) - ReadWord(kRamWindow), 1u);
}

TEST_F(ZynRunControl, ManyThreadsHammerARunningTarget) {
  Load(0x100, kStoreLoop);
  SetPc(0x100);
  ASSERT_EQ(ZynRun(h_), 0u);
  std::vector<std::thread> threads;
  std::atomic<int> errors{0};
  for (int k = 0; k < 4; ++k)
    threads.emplace_back([&, k] {
      for (int i = 0; i < 300; ++i) {
        ZynBreakDesc d{0, 0, static_cast<uint32_t>(0x2000 + 2 * k)};
        uint32_t v = 0;
        if (ZynSetBreakpoint(h_, &d) != 0 || ZynRemoveBreakPoint(h_, &d) != 0) ++errors;
        if (ZynGetTimer(h_, &v) != 0) ++errors;
        ZynTrigPoint t{};
        t.id = static_cast<uint16_t>(6 + k);
        t.address = 0x9000;
        t.access = ZYN_ACCESS_WRITE;
        t.inverted_mask = 0xFFFFFFFF;
        t.size = ZYN_SIZE_ANY;
        if (ZynSetTrigPoint(h_, &t) != 0 || ZynRemoveTrigPoint(h_, 6 + k) != 0) ++errors;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(errors.load(), 0);
  EXPECT_TRUE(Running());
  ASSERT_EQ(ZynBreak(h_), 0u);
  ASSERT_TRUE(WaitStopped());
}

TEST_F(ZynRunControl, TightPollingDoesNotStarveTheRun) {
  // The debugger's foreground loop asks ZynInfo as fast as it answers; the
  // run must still get through its work.
  Load(0x100, kCountTo);
  ASSERT_EQ(ZynSetReg(h_, 11, 3000000), 0u);
  SetPc(0x100);
  ASSERT_EQ(ZynRun(h_), 0u);
  std::atomic<bool> done{false};
  std::thread other([&] {
    uint32_t s;
    while (!done.load()) ZynGetBreakStatus(h_, &s);
  });
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  ZynRunInfo info{};
  do {
    ASSERT_EQ(ZynInfo(h_, &info), 0u);
  } while ((info.state & ZYN_INFO_RUNNING) && std::chrono::steady_clock::now() < until);
  done = true;
  other.join();
  ASSERT_FALSE(info.state & ZYN_INFO_RUNNING);
  EXPECT_EQ(Status(), static_cast<uint32_t>(ZYN_STOP_HALT));
  EXPECT_EQ(Reg(10), 3000000u);
}

TEST_F(ZynRunControl, WaitStopSleepsUntilTheStopOrItsTimeOut) {
  using Clock = std::chrono::steady_clock;
  Load(0x100, kCountLoop);
  SetPc(0x100);
  // Stopped: at once.
  auto start = Clock::now();
  EXPECT_EQ(ZynWaitStop(h_, 5000), 0u);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
  // Running for ever: the time-out ends the wait, the target runs on.
  ASSERT_EQ(ZynRun(h_), 0u);
  start = Clock::now();
  EXPECT_EQ(ZynWaitStop(h_, 30), 0u);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(30));
  EXPECT_TRUE(Running());
  // A stop from another thread ends a long wait early.
  std::thread breaker([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ZynBreak(h_);
  });
  start = Clock::now();
  EXPECT_EQ(ZynWaitStop(h_, 60000), 0u);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(30));
  breaker.join();
  EXPECT_FALSE(Running());
  EXPECT_EQ(Status(), static_cast<uint32_t>(ZYN_STOP_FORCED));
  // A run that stops by itself wakes the waiter; a bad handle is refused.
  Load(0x200, kNopsHalt);
  SetPc(0x200);
  ASSERT_EQ(ZynRun(h_), 0u);
  EXPECT_EQ(ZynWaitStop(h_, 60000), 0u);
  EXPECT_FALSE(Running());
  EXPECT_EQ(Status(), static_cast<uint32_t>(ZYN_STOP_HALT));
  EXPECT_EQ(ZynWaitStop(h_ + 1, 10), static_cast<uint32_t>(ZYN_ERR_HANDLE));
}

TEST_F(ZynRunControl, OneSimulationThreadServesEveryRun) {
  Load(0x100, kNopsHalt);
  SetPc(0x100);
  ASSERT_EQ(ZynRun(h_), 0u);
  ASSERT_TRUE(WaitStopped());
  const size_t threads = ThreadCount();
  for (int i = 0; i < 200; ++i) {
    SetPc(0x100);
    ASSERT_EQ(ZynRun(h_), 0u);
    ASSERT_EQ(ZynWaitStop(h_, 60000), 0u);
    ASSERT_FALSE(Running());
    ASSERT_EQ(Status(), static_cast<uint32_t>(ZYN_STOP_HALT));
    ASSERT_EQ(ThreadCount(), threads);
  }
  // Closing ends the thread.
  ASSERT_EQ(ZynClose(h_), 0u);
  h_ = 0;
  EXPECT_EQ(ThreadCount(), threads - 1);
  h_ = OpenConnection();
  ASSERT_NE(h_, 0u);
}

TEST_F(ZynRunControl, CloseWhileRunningStopsTheWorker) {
  Load(0x100, kCountLoop);
  SetPc(0x100);
  ASSERT_EQ(ZynRun(h_), 0u);
  ASSERT_EQ(ZynClose(h_), 0u);
  h_ = 0;
  h_ = OpenConnection();
  ASSERT_NE(h_, 0u);
  EXPECT_FALSE(Running());
}

}  // namespace
}  // namespace zyntest
