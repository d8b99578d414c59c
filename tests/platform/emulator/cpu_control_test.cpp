// Branches, jumps, exceptions and their returns, CALLT/SWITCH, system
// registers, illegal opcodes, and the run loop: break points, budgets, the
// stop flag, observers and the cycle count.
#include <atomic>
#include <chrono>
#include <iterator>
#include <string>
#include <thread>

#include "cpu_test_util.h"
#include "emulator/sim/decoded_insn.h"

namespace {

using namespace cputest;
using v850sim::Cpu;
using v850sim::Stop;

constexpr uint32_t Z = 0x01, S = 0x02, OV = 0x04, CY = 0x08, ID = 0x20, EP = 0x40, NP = 0x80;
constexpr uint32_t B = kCodeBase;

TEST(CpuControl, BranchesAndJumps) {
  RunCases({
      {"br", {0x05C5}, {}, {{PC, B + 8}}},
      {"be taken backwards", {0xFDE2}, {{PSW, Z}}, {{PC, B - 4}}},
      {"be not taken", {0xFDE2}, {{PSW, 0}}, {{PC, B + 2}}},
      {"bne taken", {0x05BA}, {{PSW, 0}}, {{PC, B + 6}}},
      {"bgt not taken when S != OV", {0x059F}, {{PSW, S}}, {{PC, B + 2}}},
      {"bgt taken when S == OV", {0x059F}, {{PSW, S | OV}}, {{PC, B + 2}}},
      {"jr", {0x0780, 0x0100}, {}, {{PC, B + 0x100}}},
      {"jarl back", {0xFFBF, 0xFFF0}, {}, {{PC, B - 0x10}, {31, B + 4}}},
      {"jmp clears bit 0", {0x0066}, {{6, 0x2001}}, {{PC, 0x2000}}},
      {"jmp drops the upper address bits", {0x0066}, {{6, 0xFF002000}}, {{PC, 0x002000}}},
  });
}

TEST(CpuControl, TrapsAndReturns) {
  RunCases({
      {"trap 5", {0x07E5, 0x0100}, {{PSW, CY}, {ECR, 0x12340000}},
       {{PC, 0x40}, {EIPC, B + 4}, {EIPSW, CY}, {ECR, 0x12340045}, {PSW, CY | EP | ID}}},
      {"trap 20", {0x07F4, 0x0100}, {}, {{PC, 0x50}, {ECR, 0x54}}},
      {"trap 31 exit call", {0x07FF, 0x0100}, {{6, 1}, {7, 3}}, {{PC, B + 4}, {EIPC, 0}}, {}, {}, 1,
       Stop::Trap31Exit},
      {"trap 31 other call is a trap", {0x07FF, 0x0100}, {{6, 4}}, {{PC, 0x50}, {ECR, 0x5F}}},
      {"reti from a trap", {0x07E0, 0x0140}, {{PSW, EP | ID}, {EIPC, 0x2000}, {EIPSW, 0x05}},
       {{PC, 0x2000}, {PSW, 0x05}}},
      {"reti from an NMI", {0x07E0, 0x0140}, {{PSW, NP | ID}, {EIPC, 0x2000}, {40 + v850sim::kFEPC, 0x3000},
        {40 + v850sim::kFEPSW, 0x08}}, {{PC, 0x3000}, {PSW, 0x08}}},
      {"halt", {0x07E0, 0x0120}, {}, {{PC, B + 4}}, {}, {}, 1, Stop::Halt},
      {"ei", {0x87E0, 0x0160}, {{PSW, ID | CY}}, {{PSW, CY}}},
      {"di", {0x07E0, 0x0160}, {{PSW, 0}}, {{PSW, ID}}},
      {"dbtrap", {0xF840}, {{PSW, CY}}, {{PC, 0x60}, {DBPC, B + 2}, {DBPSW, CY}, {PSW, CY | NP | EP | ID}}},
      {"dbret", {0x07E0, 0x0146}, {{DBPC, 0x2222}, {DBPSW, 0x03}}, {{PC, 0x2222}, {PSW, 0x03}}},
  });
}

TEST(CpuControl, SystemRegisters) {
  RunCases({
      {"ldsr eipc", {0x07E6, 0x0020}, {{6, 0x1234}}, {{EIPC, 0x1234}}},
      {"stsr eipsw", {0x3FE1, 0x0040}, {{EIPSW, 0x55}}, {{7, 0x55}}},
      {"ldsr psw keeps the defined bits", {0x2FE6, 0x0020}, {{6, 0xFFFFFF0F}}, {{PSW, 0x0F}}},
      {"stsr psw", {0x3FE5, 0x0040}, {{PSW, S | CY}}, {{7, S | CY}}},
      {"ldsr ecr is ignored", {0x27E6, 0x0020}, {{6, 0x99}, {ECR, 0x40}}, {{ECR, 0x40}}},
      {"ldsr ctbp clears bit 0", {0xA7E6, 0x0020}, {{6, 0x3001}}, {{CTBP, 0x3000}}},
  });
}

TEST(CpuControl, CalltCtretAndSwitch) {
  RunCases({
      {"callt 1", {0x0201}, {{CTBP, 0x3000}, {PSW, CY}},
       {{PC, 0x3010}, {CTPC, B + 2}, {CTPSW, CY}}, {{0x3000, 4, 0x00100004}}},
      {"callt offset is unsigned", {0x0200}, {{CTBP, 0x3000}}, {{PC, 0x3000 + 0xFFF0}}, {{0x3000, 2, 0xFFF0}}},
      {"ctret", {0x07E0, 0x0144}, {{CTPC, 0x2468}, {CTPSW, 0x09}}, {{PC, 0x2468}, {PSW, 0x09}}},
      {"switch forwards", {0x0046}, {{6, 0}}, {{PC, B + 2 + 0x20}}, {{B + 2, 2, 0x0010}}},
      {"switch backwards", {0x0046}, {{6, 1}}, {{PC, B + 2 - 32}}, {{B + 4, 2, 0xFFF0}}},
  });
}

TEST(CpuControl, IllegalOpcodesStopAtTheOpcode) {
  RunCases({
      {"reserved extended opcode", {0x07E0, 0x03F0}, {{7, 5}}, {{PC, B}, {7, 5}}, {}, {}, 1, Stop::IllegalOpcode},
      {"mulhi to r0 on V850E", {0x06E6, 0x0005}, {}, {{PC, B}}, {}, {}, 1, Stop::IllegalOpcode},
      {"divh with r0 divisor on V850E", {0x3840}, {}, {{PC, B}}, {}, {}, 1, Stop::IllegalOpcode},
  });
  // V850E instructions on a V850.
  RunCases({
           {"sxb", {0x00A7}, {{7, 0x80}}, {{PC, B}, {7, 0x80}}, {}, {}, 1, Stop::IllegalOpcode},
           {"ld.hu", {0x3FE6, 0x0003}, {}, {{PC, B}}, {}, {}, 1, Stop::IllegalOpcode},
           {"mul", {0x3FE6, 0x4220}, {}, {{PC, B}}, {}, {}, 1, Stop::IllegalOpcode},
           {"the callt encoding is mov imm5 to r0 on V850", {0x0201}, {}, {{PC, B + 2}, {0, 0}}},
           {"prepare", {0x0784, 0x0861}, {}, {{PC, B}}, {}, {}, 1, Stop::IllegalOpcode},
           {"divh still works", {0x3846}, {{6, 3}, {7, 9}}, {{7, 3}}},
       },
       Cpu::Isa::V850);
}

TEST(CpuControl, FetchFromUnmappedMemoryIsABusError) {
  Chip chip;
  chip.cpu.Regs().pc = 0x800000;
  EXPECT_EQ(chip.cpu.Step(), Stop::BusError);
  EXPECT_EQ(chip.cpu.FaultAddress(), 0x800000u);
  // A 4-byte instruction whose second half lies beyond the end of ROM.
  chip.LoadCode({0x0780}, 0xFFFE);
  std::atomic<bool> flag{false};
  EXPECT_EQ(chip.cpu.Run(10, flag), Stop::BusError);
  EXPECT_EQ(chip.cpu.Regs().pc, 0xFFFEu);
  EXPECT_EQ(chip.cpu.FaultAddress(), 0x10000u);
}

// Seven NOPs and a HALT.
const std::vector<uint16_t> kStraightLine = {0, 0, 0, 0, 0, 0, 0, 0x07E0, 0x0120};

TEST(CpuControl, BreakPointsFormASetAndSkipTheStartingPc) {
  Chip chip;
  chip.LoadCode(kStraightLine);
  std::atomic<bool> flag{false};
  Cpu& cpu = chip.cpu;
  cpu.SetBreak(B + 4);
  cpu.SetBreak(B + 4);  // harmless twice
  cpu.SetBreak(B + 8);
  EXPECT_FALSE(cpu.ClearBreak(B + 6));
  EXPECT_TRUE(cpu.HasBreak(0xFF000000 | (B + 4)));  // upper address bits ignored
  EXPECT_EQ(cpu.Run(100, flag), Stop::Breakpoint);
  EXPECT_EQ(cpu.Regs().pc, B + 4);
  EXPECT_EQ(cpu.Instructions(), 2u);
  EXPECT_EQ(cpu.Run(100, flag), Stop::Breakpoint);  // leaves B + 4, stops at B + 8
  EXPECT_EQ(cpu.Regs().pc, B + 8);
  EXPECT_TRUE(cpu.ClearBreak(B + 8));
  EXPECT_FALSE(cpu.ClearBreak(B + 8));
  EXPECT_EQ(cpu.Step(), Stop::StepDone);  // a step ignores break points
  cpu.Regs().pc = B;
  EXPECT_EQ(cpu.Run(100, flag), Stop::Breakpoint);
  EXPECT_EQ(cpu.Regs().pc, B + 4);
  cpu.ClearAllBreaks();
  EXPECT_FALSE(cpu.HasBreak(B + 4));
  EXPECT_EQ(cpu.Run(100, flag), Stop::Halt);
  EXPECT_EQ(cpu.Regs().pc, B + 18);
}

TEST(CpuControl, BudgetStopFlagAndCounters) {
  Chip chip;
  chip.LoadCode(kStraightLine);
  std::atomic<bool> flag{false};
  Cpu& cpu = chip.cpu;
  EXPECT_EQ(cpu.Run(3, flag), Stop::None);
  EXPECT_EQ(cpu.Regs().pc, B + 6);
  EXPECT_EQ(cpu.Instructions(), 3u);
  EXPECT_EQ(cpu.Cycles(), 3u);
  EXPECT_EQ(cpu.Run(0, flag), Stop::None);
  EXPECT_EQ(cpu.Instructions(), 3u);
  flag = true;
  EXPECT_EQ(cpu.Run(100, flag), Stop::Requested);
  EXPECT_EQ(cpu.Regs().pc, B + 6);
  flag = false;
  cpu.ResetCounters();
  EXPECT_EQ(cpu.Run(100, flag), Stop::Halt);
  EXPECT_EQ(cpu.Instructions(), 5u);
  // A loop: the stop flag ends it even without a budget.
  chip.LoadCode({0x0585});  // br .
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    flag = true;
  });
  EXPECT_EQ(cpu.Run(UINT64_MAX, flag), Stop::Requested);
  stopper.join();
}

TEST(CpuControl, CycleModel) {
  Chip chip;
  // mov 1, r6 ; loop: add -1, r6 ; bne loop (not taken) ; divh r6, r7 ; halt
  chip.LoadCode({0x3201, 0x325F, 0xFDFA, 0x3846, 0x07E0, 0x0120});
  std::atomic<bool> flag{false};
  EXPECT_EQ(chip.cpu.Run(100, flag), Stop::Halt);
  EXPECT_EQ(chip.cpu.Cycles(), 1u + 1 + 1 + 36 + 1);
  chip.cpu.ResetCounters();
  chip.LoadCode({0x3202, 0x325F, 0xFDFA, 0x07E0, 0x0120});  // the loop runs twice
  EXPECT_EQ(chip.cpu.Run(100, flag), Stop::Halt);
  EXPECT_EQ(chip.cpu.Cycles(), 1u + (1 + 3) + (1 + 1) + 1);
}

TEST(CpuControl, NoInstructionCostsMoreThanATraceRecordHolds) {
  // A fetch record keeps its instruction's cost in six bits.
  const uint16_t seconds[] = {0x0000, 0x0001, 0x00FF, 0x0FFF, 0x8000, 0xFFFF};
  for (auto isa : {Cpu::Isa::V850, Cpu::Isa::V850E}) {
    for (uint32_t first = 0; first <= 0xFFFF; ++first) {
      for (uint16_t second : seconds) {
        const uint8_t code[8] = {uint8_t(first), uint8_t(first >> 8), uint8_t(second), uint8_t(second >> 8),
                                 0xFF, 0xFF, 0xFF, 0xFF};
        v850sim::Insn insn{};
        v850sim::DecodeInsn(code, isa, insn);
        ASSERT_LE(insn.cycles, v850sim::kRecordCostMask) << std::hex << first << ' ' << second;
      }
    }
  }
}

struct WatchWrites : v850sim::Observer {
  uint32_t addr;
  std::vector<uint32_t> fetches, words;
  unsigned reads = 0, writes = 0;
  explicit WatchWrites(uint32_t a) : addr(a) {}
  void OnFetch(uint32_t pc, uint32_t word) override {
    fetches.push_back(pc);
    words.push_back(word);
  }
  bool OnAccess(uint32_t a, uint32_t, unsigned size, bool write) override {
    (write ? writes : reads)++;
    return write && a == addr && size == 4;
  }
};

TEST(CpuControl, ObserverSeesEveryFetchAndAccessAndCanStop) {
  Chip chip;
  // st.w r7, 0[r6] ; ld.w 0[r6], r8 ; st.w r7, 4[r6] ; halt
  chip.LoadCode({0x3F66, 0x0001, 0x4726, 0x0001, 0x3F66, 0x0005, 0x07E0, 0x0120});
  chip.cpu.Regs().r[6] = kRamBase;
  chip.cpu.Regs().r[7] = 77;
  WatchWrites obs(kRamBase + 4);
  chip.cpu.SetObserver(&obs);
  std::atomic<bool> flag{false};
  EXPECT_EQ(chip.cpu.Run(100, flag), Stop::Watch);
  EXPECT_EQ(chip.cpu.Regs().pc, B + 12);  // after the watched store
  EXPECT_EQ(chip.cpu.Regs().r[8], 77u);
  EXPECT_EQ(obs.fetches, (std::vector<uint32_t>{B, B + 4, B + 8}));
  EXPECT_EQ(obs.words[0], 0x00013F66u);  // the first halfword in the low half
  EXPECT_EQ(obs.reads, 1u);
  EXPECT_EQ(obs.writes, 2u);
  chip.cpu.SetObserver(nullptr);
  EXPECT_EQ(chip.cpu.Run(100, flag), Stop::Halt);
  EXPECT_EQ(obs.fetches.size(), 3u);
}

// A record window with room for a clock and one instruction and a little
// more, so that a recording run asks for the next one every few
// instructions; the records go to `take` as they are handed over.
struct SmallWindow {
  // the records' clocks count from here, beyond what 32 bits hold
  static constexpr uint64_t kOffset = uint64_t{0x5A} << 40 | 1000;
  v850sim::TraceRecord slots[v850sim::kMaxRecordsPerInsn + 3];
  v850sim::RecordWindow Open() { return {slots, std::end(slots), kOffset}; }
  template <class Take>
  void Drain(const v850sim::TraceRecord* up_to, Take take) {
    EXPECT_LE(up_to, std::end(slots));
    for (const v850sim::TraceRecord* r = slots; r < up_to; ++r) take(*r);
  }
  template <class Take>
  v850sim::RecordWindow More(const v850sim::TraceRecord* up_to, Take take) {
    // Asked for only when an instruction might not fit.
    EXPECT_LT(std::end(slots) - up_to, static_cast<ptrdiff_t>(v850sim::kMaxRecordsPerInsn + 1));
    Drain(up_to, take);
    return Open();
  }
};

// An observer that takes its records through a SmallWindow and hands each
// fetch and access to Take with its kind (0 a fetch) and clock.
struct WindowedObserver : v850sim::Observer {
  SmallWindow window;
  v850sim::RecordClock clock;
  virtual void Take(const v850sim::TraceRecord& r, uint8_t kind, uint64_t at) = 0;
  void Read(const v850sim::TraceRecord& r) {
    const uint8_t kind = clock.Read(r);
    if (kind != v850sim::kClockTag) Take(r, kind, clock.fetch);
  }
  v850sim::RecordWindow OpenRecords() override { return window.Open(); }
  v850sim::RecordWindow MoreRecords(v850sim::TraceRecord* up_to) override {
    return window.More(up_to, [this](const v850sim::TraceRecord& r) { Read(r); });
  }
  void CloseRecords(v850sim::TraceRecord* up_to) override {
    window.Drain(up_to, [this](const v850sim::TraceRecord& r) { Read(r); });
  }
};

// How an observer hears of a run: a call per fetch, batches, or records.
enum class Delivery { kOneByOne, kBatches, kRecords };

// Records the CPU's counters as the observer sees them at every call.
struct ClockProbe : WindowedObserver {
  struct Seen {
    bool fetch;
    uint32_t addr;
    uint64_t cycles, insns;
    bool operator==(const Seen&) const = default;
    friend void PrintTo(const Seen& s, std::ostream* os) {
      *os << (s.fetch ? "fetch " : "access ") << std::hex << s.addr << std::dec << " at clock "
          << s.cycles << ", instruction " << s.insns;
    }
  };
  const Cpu& cpu;
  const bool batches;  // takes fetches in batches
  const bool records;  // takes records (steps: one by one)
  std::vector<Seen> seen;
  uint64_t fetches = 0;
  ClockProbe(const Cpu& c, Delivery d)
      : cpu(c), batches(d == Delivery::kBatches), records(d == Delivery::kRecords) {}
  void OnFetch(uint32_t pc, uint32_t) override {
    EXPECT_FALSE(batches);
    seen.push_back({true, pc, cpu.Cycles(), cpu.Instructions()});
    ++fetches;
  }
  bool OnAccess(uint32_t a, uint32_t, unsigned, bool) override {
    seen.push_back({false, a, cpu.Cycles(), cpu.Instructions()});
    return false;
  }
  bool TakesFetchBatches() const override { return batches; }
  // A record carries its clock; in code that runs straight through, the
  // fetches heard of so far count the instructions before it.
  void OnFetches(const v850sim::FetchRecord* records, unsigned count) override {
    EXPECT_TRUE(batches);
    EXPECT_GT(count, 0u);
    for (unsigned i = 0; i < count; ++i) {
      seen.push_back({true, records[i].pc, records[i].cycles, fetches});
      ++fetches;
    }
  }
  bool TakesRecords() const override { return records; }
  // A record's clock counts from the window's offset; an access belongs to
  // the instruction of the fetch before it.
  void Take(const v850sim::TraceRecord& r, uint8_t kind, uint64_t at) override {
    const bool fetch = kind == 0;
    seen.push_back({fetch, r.word & v850sim::kRecordAddressMask, at - SmallWindow::kOffset,
                    fetch ? fetches : fetches - 1});
    if (fetch) ++fetches;
  }
};

TEST(CpuControl, ObserverSeesTheClockOfTheCurrentInstruction) {
  // The counters count what ran before the instruction being fetched, also
  // during its data accesses, across runs and split budgets.
  // mov 7,r11 / mul r11,r11,r12 / st.w r11,-8192[r0] / ld.w -8192[r0],r13 /
  // divh r11,r13,r14 / set1 3,-8188[r0] / cmp r11,r11 / be +4 (taken) / nop /
  // cmp r0,r11 / be -2 (not taken) / halt
  const std::vector<uint16_t> code = {0x5A07, 0x5FEB, 0x6220, 0x5F60, 0xE001, 0x6F20, 0xE001,
                                      0x6FEB, 0x7280, 0x1FC0, 0xE004, 0x59EB, 0x05A2, 0x0000,
                                      0x59E0, 0xFDF2, 0x07E0, 0x0120};
  const uint32_t kData = 0xFFE000;
  using Seen = ClockProbe::Seen;
  const std::vector<Seen> want = {
      {true, B + 0x00, 0, 0},     {true, B + 0x02, 1, 1},      {true, B + 0x06, 3, 2},
      {false, kData, 3, 2},       {true, B + 0x0A, 4, 3},      {false, kData, 4, 3},
      {true, B + 0x0E, 5, 4},     {true, B + 0x12, 40, 5},     {false, kData + 4, 40, 5},
      {false, kData + 4, 40, 5},  {true, B + 0x16, 44, 6},     {true, B + 0x18, 45, 7},
      {true, B + 0x1C, 48, 8},    {true, B + 0x1E, 49, 9},     {true, B + 0x20, 50, 10},
  };
  struct Case {
    const char* name;
    std::vector<uint64_t> budgets;  // Run budgets in turn; 0 = Step
  } cases[] = {
      {"one run", {100}},
      {"runs of one", std::vector<uint64_t>(11, 1)},
      {"split runs", {3, 2, 100}},
      {"steps", std::vector<uint64_t>(11, 0)},
  };
  for (Delivery delivery : {Delivery::kOneByOne, Delivery::kBatches, Delivery::kRecords}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", delivery " + std::to_string(static_cast<int>(delivery)));
      Chip chip;
      chip.LoadCode(code);
      ClockProbe probe(chip.cpu, delivery);
      chip.cpu.SetObserver(&probe);
      std::atomic<bool> flag{false};
      Stop stop = Stop::None;
      for (uint64_t budget : c.budgets) {
        stop = budget ? chip.cpu.Run(budget, flag) : chip.cpu.Step();
        EXPECT_EQ(probe.fetches, chip.cpu.Instructions());  // all heard of on return
      }
      EXPECT_EQ(stop, Stop::Halt);
      EXPECT_EQ(chip.cpu.Regs().pc, B + 0x24);
      EXPECT_EQ(probe.seen, want);
      EXPECT_EQ(chip.cpu.Cycles(), 51u);
      EXPECT_EQ(chip.cpu.Instructions(), 11u);
    }
  }
}

TEST(CpuControl, BatchingObserverHearsOfLongRunsWithoutAccessesInOrder) {
  // mov 0,r10 / add 1,r10 / cmp r11,r10 / bne -4 / halt, counting to 500:
  // 1502 fetches, many batches, no data access to flush them early.
  Chip chip;
  chip.LoadCode({0x5200, 0x5241, 0x51EB, 0xFDEA, 0x07E0, 0x0120});
  chip.cpu.Regs().r[11] = 500;
  ClockProbe probe(chip.cpu, Delivery::kBatches);
  chip.cpu.SetObserver(&probe);
  std::atomic<bool> flag{false};
  Stop stop = Stop::None;
  while ((stop = chip.cpu.Run(333, flag)) == Stop::None)
    EXPECT_EQ(probe.fetches, chip.cpu.Instructions());
  EXPECT_EQ(stop, Stop::Halt);
  ASSERT_EQ(probe.seen.size(), 1u + 3 * 500 + 1);
  uint64_t clock = 1;
  for (size_t i = 1; i + 1 < probe.seen.size(); ++i) {
    const uint32_t pcs[3] = {B + 2, B + 4, B + 6};
    ASSERT_EQ(probe.seen[i].addr, pcs[(i - 1) % 3]) << i;
    ASSERT_EQ(probe.seen[i].cycles, clock) << i;
    ASSERT_EQ(probe.seen[i].insns, i) << i;
    bool taken_branch = (i - 1) % 3 == 2 && i + 2 < probe.seen.size();
    clock += taken_branch ? 3 : 1;
  }
  EXPECT_EQ(probe.seen.back().addr, B + 8u);
  EXPECT_EQ(probe.seen.back().cycles, clock);
  EXPECT_EQ(chip.cpu.Cycles(), clock + 1);
}

}  // namespace

namespace {

// Random code (which also stores over itself) runs the same through the
// decode cache as decoded afresh by Step, and never crashes the simulator.
void CompareCachedWithFreshDecoding(Cpu::Isa isa, uint32_t seed) {
  Chip cached(isa), fresh(isa);
  uint32_t state = seed;
  auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return state >> 8;
  };
  for (uint32_t off = 0; off < 0x2000; off += 2) {
    uint16_t hw = uint16_t(next());
    cached.Write(kRamBase + off, 2, hw);
    fresh.Write(kRamBase + off, 2, hw);
  }
  auto restart = [&] {
    uint32_t pc = kRamBase + (next() & 0x1FFE);
    for (unsigned r = 1; r < 32; ++r) {
      uint32_t v = (next() & 1) ? kRamBase + (next() & 0x3FFC) : next() * 2654435761u;
      cached.cpu.Regs().r[r] = fresh.cpu.Regs().r[r] = v;
    }
    cached.cpu.Regs().pc = fresh.cpu.Regs().pc = pc;
    cached.cpu.Regs().sr[v850sim::kPSW] = fresh.cpu.Regs().sr[v850sim::kPSW] = next() & 0xFF;
    cached.cpu.Regs().sr[v850sim::kCTBP] = fresh.cpu.Regs().sr[v850sim::kCTBP] = kRamBase;
  };
  restart();
  std::atomic<bool> flag{false};
  for (int i = 0; i < 3000; ++i) {
    Stop a = cached.cpu.Run(1, flag);
    Stop b = fresh.cpu.Step();
    if (a == Stop::None) a = Stop::StepDone;
    ASSERT_EQ(int(a), int(b)) << "instruction " << i;
    ASSERT_EQ(cached.cpu.Regs().pc, fresh.cpu.Regs().pc) << "instruction " << i;
    for (unsigned r = 0; r < 32; ++r) ASSERT_EQ(cached.cpu.Regs().r[r], fresh.cpu.Regs().r[r]) << "r" << r;
    ASSERT_EQ(cached.cpu.Regs().sr[v850sim::kPSW], fresh.cpu.Regs().sr[v850sim::kPSW]);
    if (b != Stop::StepDone || (cached.cpu.Regs().pc & 0xFF0000) != kRamBase) restart();
  }
  EXPECT_EQ(cached.cpu.Instructions(), fresh.cpu.Instructions());
  for (uint32_t off = 0; off < 0x4000; off += 4)
    ASSERT_EQ(cached.Read(kRamBase + off, 4), fresh.Read(kRamBase + off, 4)) << "at " << off;
}

TEST(CpuControl, RandomCodeRunsTheSameCachedAndFresh) {
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    CompareCachedWithFreshDecoding(Cpu::Isa::V850E, seed);
    CompareCachedWithFreshDecoding(Cpu::Isa::V850, seed * 7919);
  }
}

// Records every fetch and its halfwords, one at a time, in batches or from
// records.
struct FetchLog : WindowedObserver {
  Delivery delivery;
  std::vector<uint32_t> pcs, words;
  explicit FetchLog(Delivery d) : delivery(d) {}
  void OnFetch(uint32_t pc, uint32_t word) override {
    pcs.push_back(pc);
    words.push_back(word);
  }
  bool OnAccess(uint32_t, uint32_t, unsigned, bool) override { return false; }
  bool TakesFetchBatches() const override { return delivery == Delivery::kBatches; }
  bool TakesRecords() const override { return delivery == Delivery::kRecords; }
  void Take(const v850sim::TraceRecord& r, uint8_t kind, uint64_t) override {
    if (kind == 0) OnFetch(r.word & v850sim::kRecordAddressMask, r.data);
  }
};

TEST(CpuControl, StraightLineCodeWrapsAtTheTopOfTheAddressSpace) {
  // NOPs (the I/O area reads zero) from 0xFFFFF0 up to a MOVEA at 0xFFFFFE
  // whose immediate lies at 0; a HALT at 2 ends the run behind itself at 6.
  struct WrapCase {
    const char* name;
    int observer;  // 0 none, 1 one fetch at a time, 2 batches, 3 records
    bool breakPoint;
    bool stepping;
  };
  const WrapCase cases[] = {
      {"run", 0, false, false},          {"run with a break on the way", 0, true, false},
      {"trace one at a time", 1, false, false}, {"trace in batches", 2, true, false},
      {"steps", 0, false, true},         {"steps while traced", 1, false, true},
      {"records with a break on the way", 3, true, false},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.name);
    Chip chip;
    chip.Write(0xFFFFFE, 2, 0x2E20);  // movea 0x1234, r0, r5
    chip.LoadCode({0x1234, 0x07E0, 0x0120}, 0);
    chip.cpu.Regs().pc = 0xFFFFF0;
    FetchLog log(c.observer == 3 ? Delivery::kRecords : c.observer == 2 ? Delivery::kBatches : Delivery::kOneByOne);
    if (c.observer) chip.cpu.SetObserver(&log);
    if (c.breakPoint) chip.cpu.SetBreak(0xFFFFF8);
    std::atomic<bool> flag{false};
    Stop stop = Stop::None;
    if (c.stepping) {
      for (int i = 0; i < 20 && (stop = chip.cpu.Step()) == Stop::StepDone; ++i) {
      }
    } else {
      stop = chip.cpu.Run(100, flag);
      if (c.breakPoint) {
        EXPECT_EQ(stop, Stop::Breakpoint);
        EXPECT_EQ(chip.cpu.Regs().pc, 0xFFFFF8u);
        stop = chip.cpu.Run(100, flag);
      }
    }
    EXPECT_EQ(stop, Stop::Halt);
    EXPECT_EQ(chip.cpu.Regs().pc, 6u);
    EXPECT_EQ(chip.cpu.Regs().r[5], 0x1234u);
    EXPECT_EQ(chip.cpu.Instructions(), 9u);
    if (c.observer) {
      ASSERT_EQ(log.pcs.size(), 9u);
      EXPECT_EQ(log.pcs[7], 0xFFFFFEu);
      EXPECT_EQ(log.pcs[8], 2u);
    }
    chip.cpu.SetObserver(nullptr);
  }
}

TEST(CpuControl, AFetchSeesTheHalfwordsBehindItAfterTheyChange) {
  // A JMP (2 bytes) at the last halfword of a RAM page: its fetch's second
  // halfword is the next page's first, where no code runs. After a write
  // there, by the debugger or by the program, the next fetch shows it.
  constexpr uint32_t kJmp = kRamBase + 0x3FE, kNext = kRamBase + 0x400, kHalt = 0x2000;
  struct Case {
    const char* name;
    bool by_program;  // st.h r7,0[r8] / halt at kCodeBase; else a debugger write
  } cases[] = {{"debugger write", false}, {"program store", true}};
  for (Delivery delivery : {Delivery::kOneByOne, Delivery::kBatches, Delivery::kRecords}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", delivery " + std::to_string(static_cast<int>(delivery)));
      Chip chip;
      chip.LoadCode({0x07E0, 0x0120}, kHalt);
      chip.LoadCode({0x0066}, kJmp);  // jmp [r6]
      chip.Write(kNext, 2, 0x1111);
      chip.cpu.Regs().r[6] = kHalt;
      FetchLog log(delivery);
      chip.cpu.SetObserver(&log);
      std::atomic<bool> flag{false};
      auto jump = [&] {
        chip.cpu.Regs().pc = kJmp;
        EXPECT_EQ(chip.cpu.Run(10, flag), Stop::Halt);
        return log.words.at(log.words.size() - 2);  // the JMP's, before the HALT's
      };
      EXPECT_EQ(jump(), 0x11110066u);
      if (c.by_program) {
        chip.LoadCode({0x3F68, 0x0000, 0x07E0, 0x0120});  // st.h r7,0[r8] / halt
        chip.cpu.Regs().r[7] = 0x2222;
        chip.cpu.Regs().r[8] = kNext;
        EXPECT_EQ(chip.cpu.Run(10, flag), Stop::Halt);
      } else {
        chip.Write(kNext, 2, 0x2222);
      }
      EXPECT_EQ(jump(), 0x22220066u);
      chip.cpu.SetObserver(nullptr);
    }
  }
}

}  // namespace
