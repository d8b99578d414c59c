// The simulated V850/V850E chip: memory and CPU.
//
// This is the contract between the CPU simulator (sim/*.cpp) and the emulator
// library on top of it (platform/emulator/*.cpp). Both sides may add to it; the
// declarations below keep their meaning.
//
// Address map (24-bit physical space; the upper 8 address bits are ignored, so
// the 16 MB space is mirrored over the 4 GB of addresses):
//   0x000000 .. ROM size - 1          internal ROM (CPU stores are ignored;
//                                     debugger writes load it)
//   0xFFF000 - RAM size .. 0xFFEFFF   internal RAM
//   0xFFF000 .. 0xFFFFFF              peripheral I/O area (plain registers)
//   anything else                     emulation memory placed by the map
//                                     calls, or unmapped (bus error)
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace v850sim {

constexpr uint32_t kAddressMask = 0x00FFFFFF;
constexpr uint32_t kIoBase = 0xFFF000;
constexpr uint32_t kPageSize = 1024;  // mapping granularity

enum class MemKind : uint8_t {
  Unmapped = 0,  // no memory: every access faults
  Rom,           // CPU stores ignored, debugger writes load it
  Ram,           // read/write
  Io,            // peripheral registers: read back what was written
  Guard,         // mapped as guarded: every access faults
  Target,        // memory on the user's board, modelled as RAM
};

class Cpu;

class Memory {
 public:
  Memory();
  ~Memory();
  Memory(const Memory&) = delete;
  Memory& operator=(const Memory&) = delete;

  // Drops every mapping and its contents.
  void Clear();
  // Maps [start, start + size) as kind, rounded out to kPageSize; the contents
  // of pages that change kind are zeroed (ROM is filled with 0xFF).
  void Map(uint32_t start, uint32_t size, MemKind kind);
  MemKind KindAt(uint32_t addr) const;

  // Debugger-side access (the emulator library's memory calls). Returns the
  // number of bytes transferred before the first byte that failed (unmapped
  // or guarded). Writes load ROM. Writes invalidate decoded instructions.
  uint32_t DebugRead(uint32_t addr, uint8_t* buf, uint32_t len) const;
  uint32_t DebugWrite(uint32_t addr, const uint8_t* buf, uint32_t len);

  // CPU-side access of one item of size 1, 2 or 4 at an address the CPU has
  // already aligned. false: bus error (unmapped or guarded). Stores to ROM
  // are ignored and succeed.
  bool Load(uint32_t addr, unsigned size, uint32_t& value) const;
  bool Store(uint32_t addr, unsigned size, uint32_t value);

  // The CPU whose decoded-instruction cache must hear of writes (set by Cpu).
  void AttachCpu(Cpu* cpu);

 private:
  friend class Cpu;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// System register numbers as LDSR/STSR use them.
enum SysReg : unsigned {
  kEIPC = 0, kEIPSW = 1, kFEPC = 2, kFEPSW = 3, kECR = 4, kPSW = 5,
  kCTPC = 16, kCTPSW = 17, kDBPC = 18, kDBPSW = 19, kCTBP = 20, kDIR = 21,
};

// PSW bits.
enum PswBit : uint32_t {
  kPswZ = 0x01, kPswS = 0x02, kPswOV = 0x04, kPswCY = 0x08, kPswSAT = 0x10,
  kPswID = 0x20, kPswEP = 0x40, kPswNP = 0x80,
};

struct Registers {
  uint32_t r[32];   // r[0] always reads 0
  uint32_t pc;
  uint32_t sr[32];  // indexed by SysReg
};

// Why Run or Step returned.
enum class Stop : uint8_t {
  None,           // the instruction budget ran out (still "running")
  StepDone,       // Step executed its one instruction
  Breakpoint,     // the next PC holds an execution break (not executed)
  Watch,          // the observer asked to stop after a data access
  Halt,           // HALT executed (PC behind it)
  IllegalOpcode,  // a reserved opcode was fetched (PC at it, not executed)
  BusError,       // a fetch or data access hit unmapped or guarded memory
  Requested,      // the stop flag was raised by another thread
  Trap31Exit,     // TRAP 31 with r6 == 1: the GNU simulator's exit call
};

// One fetch as an observer that takes fetches in batches hears of it, or
// (for an observer that takes accesses in the batches too) one data access.
struct FetchRecord {
  uint32_t pc;      // a fetch's; 0 for an access (it belongs to the last fetch)
  uint32_t fetch;   // as OnFetch's; an access's value
  uint64_t cycles;  // Cycles() before the instruction
  uint32_t addr = 0;    // an access's address
  uint8_t access = 0;   // 0 a fetch; an access's size (1, 2, 4), with kAccessWrite for a store
};
constexpr uint8_t kAccessWrite = 0x80;

// Cost in CPU clocks of a taken conditional branch beyond its base cost.
constexpr unsigned kTakenBranchExtra = 2;

// One fetch, data access or clock as the CPU writes it into a recording
// observer's memory (see Observer::TakesRecords), eight bytes each. The top
// byte of `word` (its tag) tells which:
// - below kFirstAccessTag, a fetch: the instruction's cost in clocks (bits
//   0-5), and kTakenTag when it cost kTakenBranchExtra more (a taken
//   conditional branch); the next instruction starts that much later;
// - AccessTag(kind), a data access of the instruction fetched before it;
// - kClockTag, the clock before the next fetch (bits 32-55 in word's low 24
//   bits, the low 32 bits in data).
// A RecordClock follows the clock through them.
struct TraceRecord {
  uint32_t word;  // a fetch's PC or an access's address (24 bits), and the tag
  uint32_t data;  // a fetch's first two halfwords (as OnFetch's); an access's value
};
constexpr unsigned kRecordTagShift = 24;
constexpr uint32_t kRecordAddressMask = (uint32_t{1} << kRecordTagShift) - 1;
constexpr uint8_t kRecordCostMask = 0x3F;
constexpr uint8_t kTakenTag = 0x40;
constexpr uint8_t kFirstAccessTag = 0x80;
constexpr uint8_t kClockTag = 0xFF;
// The tag of an access of the given kind (as FetchRecord's `access`).
constexpr uint8_t AccessTag(uint8_t kind) {
  return uint8_t(kFirstAccessTag | (kind & 7) | ((kind & kAccessWrite) ? 0x40 : 0));
}
inline uint8_t RecordTag(const TraceRecord& r) { return uint8_t(r.word >> kRecordTagShift); }
inline TraceRecord ClockRecord(uint64_t clock) {
  return {uint32_t(clock >> 32 & kRecordAddressMask) | uint32_t{kClockTag} << kRecordTagShift, uint32_t(clock)};
}

// Reads records in the order they were written and keeps their clock.
struct RecordClock {
  uint64_t next = 0;   // the clock before the next instruction
  uint64_t fetch = 0;  // the clock before the instruction fetched last
  // The record's kind: 0 a fetch, an access's kind (as FetchRecord's
  // `access`) or kClockTag. A fetch or access is at `fetch`.
  uint8_t Read(const TraceRecord& r) {
    const uint8_t tag = RecordTag(r);
    if (tag < kFirstAccessTag) {
      fetch = next;
      next += (tag & kRecordCostMask) + ((tag & kTakenTag) ? kTakenBranchExtra : 0);
      return 0;
    }
    if (tag == kClockTag) {
      next = uint64_t(r.word & kRecordAddressMask) << 32 | r.data;
      return kClockTag;
    }
    return uint8_t((tag & 7) | ((tag & 0x40) ? kAccessWrite : 0));
  }
};
// The most records one instruction writes: PREPARE and DISPOSE fetch and
// move up to 12 words.
constexpr unsigned kMaxRecordsPerInsn = 13;
// A clock record comes first and at least this often (in instructions).
constexpr unsigned kMaxInsnsBetweenClocks = 512;

// Where a recording observer takes its records.
struct RecordWindow {
  TraceRecord* next;      // the next record goes here
  TraceRecord* end;       // records may be written up to here
  uint64_t clock_offset;  // added to every record's clock (the same for
                          // every window of a run)
};

// Hooks for trace and hardware events. Called only while an observer is set
// (the CPU uses a slower instrumented loop then). During both calls the CPU's
// Cycles() and Instructions() count what ran before the current instruction.
class Observer {
 public:
  virtual ~Observer() = default;
  // Before executing the instruction at pc; fetch holds its first two
  // halfwords (the low half is the first).
  virtual void OnFetch(uint32_t pc, uint32_t fetch) = 0;
  // After a data access of the current instruction; size 1, 2 or 4. Return
  // true to stop once the instruction has completed.
  virtual bool OnAccess(uint32_t addr, uint32_t value, unsigned size, bool write) = 0;
  // An observer that answers true (asked when a run starts) hears of fetches
  // through OnFetches instead of OnFetch: in order, a batch at a time, every
  // fetch before the next OnAccess and before Run or Step returns. The
  // counters are then current only during OnAccess; each record carries its
  // own clock.
  virtual bool TakesFetchBatches() const { return false; }
  // An observer that takes fetch batches and answers true here as well
  // (asked when a run starts) hears of data accesses in the same batches,
  // each after the fetch of its instruction, instead of through OnAccess:
  // an access then cannot stop the run.
  virtual bool TakesAccessBatches() const { return false; }
  virtual void OnFetches(const FetchRecord* records, unsigned count) {
    for (unsigned i = 0; i < count; ++i) OnFetch(records[i].pc, records[i].fetch);
  }
  // An observer that answers true here (asked when a Run starts) hears of
  // nothing during that run: the CPU writes a record of every fetch and data
  // access, in order, into the observer's memory, which must then stay put
  // until the run returns. It starts at OpenRecords' window and never
  // writes past a window's end; only when fewer than kMaxRecordsPerInsn + 1
  // records fit before the end does it hand over what it wrote with
  // MoreRecords (up_to: behind the last record) and go on in the window
  // that returns, which must have room for kMaxRecordsPerInsn + 1 records
  // at least. It hands over the rest with CloseRecords before Run returns.
  // Steps still use the calls above.
  virtual bool TakesRecords() const { return false; }
  virtual RecordWindow OpenRecords() { return {}; }
  virtual RecordWindow MoreRecords(TraceRecord* up_to) { return {up_to, up_to, 0}; }
  virtual void CloseRecords(TraceRecord* /*up_to*/) {}
};

// Added by the CPU side (notes on use):
// - The Memory must outlive the Cpu built on it.
// - Only Run/Step touch the CPU while it runs; everything else (registers,
//   break points, observer, ISA, memory map) is for when it is stopped, as
//   nothing is locked. Cycles() and Instructions() may be read from any
//   thread; they advance when Run/Step returns and, while an observer is
//   set, before every OnFetch and OnAccess (so the observer sees the clock
//   of the instruction it hears of).
// - Architectural choices: misaligned accesses ignore the low address bits;
//   a reserved opcode (or a V850E opcode on a V850) gives IllegalOpcode with
//   PC at it; BusError leaves PC at the faulting instruction, not completed
//   (FaultAddress() names the address); HALT and the TRAP 31 exit call leave
//   PC behind them; other TRAPs take their vectors (0x40 / 0x50). The cycle
//   model is documented in decoder.cpp.
class Cpu {
 public:
  enum class Isa { V850, V850E };

  explicit Cpu(Memory& mem, Isa isa = Isa::V850E);
  ~Cpu();
  Cpu(const Cpu&) = delete;
  Cpu& operator=(const Cpu&) = delete;

  // Reset: PC 0, PSW 0x20, ECR 0, other registers unchanged.
  void Reset();
  Registers& Regs();
  const Registers& Regs() const;
  void SetIsa(Isa isa);

  // Executes exactly one instruction (break points are not checked).
  Stop Step();
  // Runs until a stop, or until max_insns instructions have executed
  // (Stop::None). The break point at the starting PC is not taken. The stop
  // flag is polled at least every few thousand instructions.
  Stop Run(uint64_t max_insns, const std::atomic<bool>& stop_flag);

  // Execution break points: a set over addresses (setting twice is harmless).
  void SetBreak(uint32_t addr);
  bool ClearBreak(uint32_t addr);  // false when it was not set
  void ClearAllBreaks();
  bool HasBreak(uint32_t addr) const;

  void SetObserver(Observer* obs);  // nullptr: none

  // Cycle and instruction counters since the last ResetCounters.
  uint64_t Cycles() const;
  uint64_t Instructions() const;
  void ResetCounters();

  // Called by Memory when [addr, addr + len) was written.
  void InvalidateCode(uint32_t addr, uint32_t len);

  // Added by the CPU side: the (24-bit) address whose fetch or data access
  // caused the last Stop::BusError.
  uint32_t FaultAddress() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace v850sim
