// The execution loop: fetches pre-decoded instructions from the decode cache
// and runs them with a computed-goto dispatch. One instantiation runs plain
// (no observer); another calls the Observer for every fetch and data access;
// a third writes them as records into the observer's memory.
//
// Architectural choices:
// - Misaligned data accesses: the low address bits are ignored (the V850
//   bus aligns halfword and word accesses down), no exception.
// - Reserved opcodes stop the CPU with Stop::IllegalOpcode, PC at the opcode,
//   so the debugger shows where the program went astray.
// - An unmapped or guarded fetch or data access stops with Stop::BusError,
//   PC at the faulting instruction, which has not completed.
// - TRAP 31 with r6 == 1 is the GNU simulator's exit call: Stop::Trap31Exit,
//   PC behind the trap. Every other TRAP takes the exception (vector 0x40 for
//   0-15, 0x50 for 16-31).
// - HALT stops with Stop::Halt, PC behind it (no interrupts are modelled).
// - Writes to r0 are discarded; the PC is 24 bits wide and even.
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>

#include "emulator/sim/cpu_state.h"

#if defined(__GNUC__)
#define V850_LIKELY(x) __builtin_expect(!!(x), 1)
#define V850_UNLIKELY(x) __builtin_expect(!!(x), 0)
#else
#define V850_LIKELY(x) (x)
#define V850_UNLIKELY(x) (x)
#endif

namespace v850sim {

namespace {

constexpr uint32_t kPcMask = kAddressMask & ~1u;
constexpr uint32_t kArith = kPswZ | kPswS | kPswOV | kPswCY;
constexpr uint32_t kLogic = kPswZ | kPswS | kPswOV;  // CY unchanged
constexpr uint64_t kPollInterval = 4096;

// A fetch record is the decoded instruction's, copied in one go.
static_assert(offsetof(Insn, fetch) == offsetof(Insn, record_word) + 4);
static_assert(offsetof(TraceRecord, word) == 0 && offsetof(TraceRecord, data) == 4);

struct CondTable {
  bool v[16][32];
  constexpr CondTable() : v() {
    for (unsigned cc = 0; cc < 16; ++cc) {
      for (unsigned psw = 0; psw < 32; ++psw) {
        bool z = psw & kPswZ, s = psw & kPswS, ov = psw & kPswOV, cy = psw & kPswCY;
        bool sat = psw & kPswSAT;
        bool r = false;
        switch (cc & 7) {
          case 0: r = ov; break;
          case 1: r = cy; break;
          case 2: r = z; break;
          case 3: r = cy || z; break;
          case 4: r = s; break;
          case 5: r = true; break;
          case 6: r = s != ov; break;
          case 7: r = (s != ov) || z; break;
        }
        if (cc == 13) v[cc][psw] = sat;
        else v[cc][psw] = (cc & 8) ? !r : r;
      }
    }
  }
};
constexpr CondTable kCond;

inline bool Cond(unsigned cc, uint32_t psw) { return kCond.v[cc & 15][psw & 31]; }

inline uint32_t ZS(uint32_t r) { return (r == 0 ? kPswZ : 0u) | ((r >> 31) << 1); }

inline uint32_t AddFlags(uint32_t a, uint32_t b, uint32_t r) {
  return ZS(r) | ((((a ^ r) & (b ^ r)) >> 31) << 2) | (r < a ? kPswCY : 0u);
}

// Flags of x - y = r.
inline uint32_t SubFlags(uint32_t x, uint32_t y, uint32_t r) {
  return ZS(r) | ((((x ^ y) & (x ^ r)) >> 31) << 2) | (x < y ? kPswCY : 0u);
}

inline uint32_t Sext16(uint32_t v) { return uint32_t(int32_t(int16_t(uint16_t(v)))); }
inline uint32_t Sext8(uint32_t v) { return uint32_t(int32_t(int8_t(uint8_t(v)))); }

// Saturating result: on overflow the result clamps towards the sign the
// exact result would have had. Flags come from the saturated result; SAT is
// sticky.
inline uint32_t Saturate(uint32_t r, uint32_t flags, uint32_t& psw) {
  if (flags & kPswOV) {
    r = (r & 0x80000000u) ? 0x7FFFFFFFu : 0x80000000u;
    flags = (flags & ~(kPswZ | kPswS)) | ZS(r) | kPswSAT;
  }
  psw = (psw & ~kArith) | flags;
  return r;
}

// Shifts by sh (0 to 31): Z and S from the result, CY the last bit shifted
// out (clear for a shift by 0), OV cleared.
inline uint32_t ShiftFlags(uint32_t r, uint32_t cy, uint32_t psw) { return (psw & ~kArith) | ZS(r) | (cy << 3); }
inline uint32_t ShiftRight(uint32_t x, uint32_t sh, uint32_t& psw) {
  uint32_t r = x >> sh;
  psw = ShiftFlags(r, sh ? (x >> (sh - 1)) & 1 : 0, psw);
  return r;
}
inline uint32_t ShiftRightArith(uint32_t x, uint32_t sh, uint32_t& psw) {
  uint32_t r = uint32_t(int32_t(x) >> sh);
  psw = ShiftFlags(r, sh ? (x >> (sh - 1)) & 1 : 0, psw);
  return r;
}
inline uint32_t ShiftLeft(uint32_t x, uint32_t sh, uint32_t& psw) {
  uint32_t r = x << sh;
  psw = ShiftFlags(r, sh ? (x >> (32 - sh)) & 1 : 0, psw);
  return r;
}

}  // namespace

template <bool kObserved, bool kSingle, bool kRecorded>
Stop Cpu::Impl::Execute(uint64_t max_insns, const std::atomic<bool>* stop_flag) {
  static const void* const kLabels[kOpCount] = {
#define V850_OP_LABEL(name) &&L_##name,
      V850_OPS(V850_OP_LABEL)
#undef V850_OP_LABEL
  };

  uint32_t* const R = regs.r;
  uint32_t* const SR = regs.sr;
  Memory::Impl& M = pages;
  // The fast-path tables, fixed while the CPU runs.
  const uint8_t* const* const read_pages = &M.read[0];
  uint8_t* const* const write_pages = &M.write[0];
  uint32_t pc = regs.pc & kPcMask;
  uint32_t psw = SR[kPSW];
  // The counters carry on from their values at entry. While an observer is
  // set they are brought up to date before it hears of a fetch (OnFetch) or
  // a data access.
  uint64_t cyc = cycles.load(std::memory_order_relaxed);
  uint64_t done = insns.load(std::memory_order_relaxed);  // up to the current chunk
  uint64_t remaining = max_insns;
  uint64_t chunk = 0;        // size of the current chunk
  uint64_t budget = 0;       // instructions left in the current chunk
  bool watch = false;
  Stop stop = Stop::None;
  const Insn* in = nullptr;
  Insn single{};
  R[0] = 0;
  // Fetches waiting for a batching observer.
  constexpr unsigned kFetchBatch = 128;
  FetchRecord fetched[kObserved ? kFetchBatch : 1];
  unsigned fetched_count = 0;
  const bool batched = kObserved && observer->TakesFetchBatches();
  const bool batched_accesses = batched && observer->TakesAccessBatches();
  // The recording observer's window: records go to rec up to rec_end. The
  // records' clocks count from the window's offset: so does cyc meanwhile.
  TraceRecord* rec = nullptr;
  TraceRecord* rec_end = nullptr;
  uint64_t rec_offset = 0;
  if constexpr (kRecorded) {
    const RecordWindow w = observer->OpenRecords();
    rec = w.next;
    rec_end = w.end;
    rec_offset = w.clock_offset;
    cyc += rec_offset;
  }

// The counters as the observer sees them: what ran before the current
// instruction.
#define V850_PUBLISH_COUNTERS()                                                   \
  do {                                                                           \
    cycles.store(cyc, std::memory_order_relaxed);                                \
    insns.store(done + chunk - budget, std::memory_order_relaxed);               \
  } while (0)

// Hands the waiting fetches to a batching observer.
#define V850_FLUSH_FETCHES()                                                      \
  do {                                                                           \
    if (fetched_count != 0) {                                                    \
      observer->OnFetches(fetched, fetched_count);                               \
      fetched_count = 0;                                                         \
    }                                                                            \
  } while (0)

// Before the observer hears of a data access: it has heard of every fetch up
// to the current one, and the counters are current.
#define V850_BEFORE_ACCESS()                                                      \
  do {                                                                           \
    if (batched) {                                                               \
      V850_FLUSH_FETCHES();                                                      \
      V850_PUBLISH_COUNTERS();                                                   \
    }                                                                            \
  } while (0)

// A data access joins the batch after its instruction's fetch.
#define V850_BATCH_ACCESS(addr, value, kind)                                      \
  do {                                                                           \
    fetched[fetched_count++] = {0, (value), cyc, (addr), uint8_t(kind)};         \
    if (fetched_count == kFetchBatch) V850_FLUSH_FETCHES();                      \
  } while (0)

// A data access recorded after its instruction's fetch (the fetch left room).
#define V850_RECORD_ACCESS(addr, value, kind)                                     \
  do {                                                                           \
    *rec++ = {(addr) | uint32_t{AccessTag(kind)} << kRecordTagShift, (value)};   \
  } while (0)

// Memory accesses. Addresses are aligned down and masked to 24 bits.
#define V850_LOAD(T, size, addr, dest)                                            \
  do {                                                                           \
    const uint32_t a_ = (addr) & (kAddressMask & ~uint32_t((size) - 1));         \
    const uint8_t* p_ = read_pages[a_ >> kPageShift];                             \
    if (V850_UNLIKELY(!p_)) { fault_addr = a_; goto bus_error; }                  \
    T v_;                                                                        \
    std::memcpy(&v_, p_ + (a_ & (kPageSize - 1)), sizeof v_);                    \
    const uint32_t x_ = uint32_t(int32_t(v_));                                   \
    if constexpr (kRecorded) V850_RECORD_ACCESS(a_, x_, (size));                 \
    if constexpr (kObserved) {                                                   \
      if (batched_accesses) {                                                    \
        V850_BATCH_ACCESS(a_, x_, (size));                                       \
      } else {                                                                   \
        V850_BEFORE_ACCESS();                                                    \
        if (observer->OnAccess(a_, x_, (size), false)) watch = true;             \
      }                                                                          \
    }                                                                            \
    dest = x_;                                                                   \
  } while (0)

#define V850_STORE(T, size, addr, value)                                          \
  do {                                                                           \
    const uint32_t a_ = (addr) & (kAddressMask & ~uint32_t((size) - 1));         \
    const T v_ = T(value);                                                       \
    uint8_t* p_ = write_pages[a_ >> kPageShift];                                  \
    if (V850_LIKELY(p_ != nullptr)) {                                            \
      std::memcpy(p_ + (a_ & (kPageSize - 1)), &v_, sizeof v_);                  \
    } else if (!M.StoreSlow(a_, (size), uint32_t(v_))) {                         \
      fault_addr = a_;                                                           \
      goto bus_error;                                                            \
    }                                                                            \
    if constexpr (kRecorded) V850_RECORD_ACCESS(a_, uint32_t(v_), (size) | kAccessWrite); \
    if constexpr (kObserved) {                                                   \
      if (batched_accesses) {                                                    \
        V850_BATCH_ACCESS(a_, uint32_t(v_), (size) | kAccessWrite);              \
      } else {                                                                   \
        V850_BEFORE_ACCESS();                                                    \
        if (observer->OnAccess(a_, uint32_t(v_), (size), true)) watch = true;    \
      }                                                                          \
    }                                                                            \
  } while (0)

// Records the fetch of the instruction at pc whatever it is: the handlers
// of kUndecoded and kBreak take the record back. (A chunk is never longer
// than its records' room.)
#define V850_RECORD_FETCH()                                                       \
  do {                                                                           \
    std::memcpy(rec, &in->record_word, 8);                                       \
    ++rec;                                                                       \
  } while (0)

#define V850_FETCH()                                                              \
  do {                                                                           \
    pc &= kPcMask; /* straight-line code wraps at the top of the 24-bit space */ \
    if constexpr (kSingle) {                                                     \
      if (!DecodeAt(pc, single, true)) goto bus_error;                           \
      in = &single;                                                              \
    } else {                                                                     \
      Insn* page_ = code[pc >> kPageShift];                                \
      if (V850_UNLIKELY(!page_)) page_ = CodePage(pc >> kPageShift);             \
      in = &page_[(pc >> 1) & (kInsnsPerPage - 1)];                              \
    }                                                                            \
    if constexpr (kRecorded) V850_RECORD_FETCH();                                \
    if constexpr (kObserved) {                                                   \
      if (in->op != kBreak && in->op != kUndecoded) {                            \
        if (batched) {                                                           \
          fetched[fetched_count++] = {pc, in->fetch, cyc};                       \
          if (fetched_count == kFetchBatch) V850_FLUSH_FETCHES();                \
        } else {                                                                 \
          V850_PUBLISH_COUNTERS();                                               \
          observer->OnFetch(pc, in->fetch);                                      \
        }                                                                        \
      }                                                                          \
    }                                                                            \
    goto *kLabels[in->op];                                                       \
  } while (0)

// Finishes the current instruction and dispatches the next one.
#define V850_NEXT()                                                               \
  do {                                                                           \
    cyc += in->cycles;                                                           \
    R[0] = 0;                                                                    \
    --budget;                                                                    \
    if constexpr (kObserved) {                                                   \
      if (V850_UNLIKELY(watch)) { stop = Stop::Watch; goto out; }                \
    }                                                                            \
    if (V850_UNLIKELY(budget == 0)) goto chunk_end;                              \
    V850_FETCH();                                                                \
  } while (0)

// Finishes the current instruction and stops.
#define V850_FINISH(reason)                                                       \
  do {                                                                           \
    cyc += in->cycles;                                                           \
    R[0] = 0;                                                                    \
    --budget;                                                                    \
    stop = (reason);                                                             \
    goto out;                                                                    \
  } while (0)

#define R1 R[in->r1]
#define R2 R[in->r2]
#define R3 R[in->r3]

chunk_end:
  done += chunk;
  chunk = budget = 0;
  if (remaining == 0) goto out;
  if (stop_flag && stop_flag->load(std::memory_order_relaxed)) {
    stop = Stop::Requested;
    goto out;
  }
  chunk = remaining < kPollInterval ? remaining : kPollInterval;
  if constexpr (kRecorded) {
    // A chunk starts with a clock record and has no more instructions than
    // the window has room for at the most records each, nor than may come
    // between two clock records; a window without room for one gives way
    // to the next.
    auto room_in = [](const TraceRecord* from, const TraceRecord* to) -> uint64_t {
      return to - from > 1 ? uint64_t(to - from - 1) / kMaxRecordsPerInsn : 0;
    };
    uint64_t room = room_in(rec, rec_end);
    if (room == 0) {
      const RecordWindow w = observer->MoreRecords(rec);
      rec = w.next;
      rec_end = w.end;
      room = room_in(rec, rec_end);
      // an observer that takes records and gives no room would have the
      // loop write past its window: a fault of the observer, not the program
      if (room == 0) std::abort();
    }
    if (room > kMaxInsnsBetweenClocks) room = kMaxInsnsBetweenClocks;
    if (chunk > room) chunk = room;
    *rec++ = ClockRecord(cyc);
  }
  remaining -= chunk;
  budget = chunk;
  V850_FETCH();

L_Undecoded: {
  if constexpr (kRecorded) --rec;
  Insn* slot = const_cast<Insn*>(in);
  if (!DecodeAt(pc, *slot, false)) goto bus_error;
  if constexpr (kRecorded) V850_FETCH();  // records the fetch
  if constexpr (kObserved) {
    if (slot->op != kBreak) V850_FETCH();  // reports the fetch
  }
  goto *kLabels[slot->op];
}
L_Break:
  if constexpr (kRecorded) --rec;
  stop = Stop::Breakpoint;
  goto out;
L_Illegal:
  stop = Stop::IllegalOpcode;
  goto out;

// ---- format I: register to register
L_Mov: R2 = R1; pc += 2; V850_NEXT();
L_Not: {
  uint32_t r = ~R1;
  psw = (psw & ~kLogic) | ZS(r);
  R2 = r;
  pc += 2;
  V850_NEXT();
}
L_Divh: {
  int32_t divisor = int16_t(uint16_t(R1));
  int32_t dividend = int32_t(R2);
  if (divisor == 0) {
    psw |= kPswOV;  // quotient undefined: reg2 and the other flags kept
  } else if (dividend == INT32_MIN && divisor == -1) {
    R2 = 0x80000000u;
    psw = (psw & ~kLogic) | kPswOV | kPswS;
  } else {
    uint32_t q = uint32_t(dividend / divisor);
    R2 = q;
    psw = (psw & ~kLogic) | ZS(q);
  }
  pc += 2;
  V850_NEXT();
}
L_Switch: {
  uint32_t base = pc + 2;
  uint32_t h;
  V850_LOAD(int16_t, 2, base + (R1 << 1), h);
  pc = (base + (h << 1)) & kPcMask;
  V850_NEXT();
}
L_Jmp: pc = R1 & kPcMask; V850_NEXT();
L_Satsubr: { uint32_t x = R1, y = R2, r = x - y; R2 = Saturate(r, SubFlags(x, y, r), psw); pc += 2; V850_NEXT(); }
L_Satsub: { uint32_t x = R2, y = R1, r = x - y; R2 = Saturate(r, SubFlags(x, y, r), psw); pc += 2; V850_NEXT(); }
L_Satadd: { uint32_t a = R2, b = R1, r = a + b; R2 = Saturate(r, AddFlags(a, b, r), psw); pc += 2; V850_NEXT(); }
L_Zxb: R1 = R1 & 0xFF; pc += 2; V850_NEXT();
L_Sxb: R1 = Sext8(R1); pc += 2; V850_NEXT();
L_Zxh: R1 = R1 & 0xFFFF; pc += 2; V850_NEXT();
L_Sxh: R1 = Sext16(R1); pc += 2; V850_NEXT();
L_Mulh: R2 = uint32_t(int32_t(int16_t(uint16_t(R2))) * int32_t(int16_t(uint16_t(R1)))); pc += 2; V850_NEXT();
L_Or: { uint32_t r = R2 | R1; psw = (psw & ~kLogic) | ZS(r); R2 = r; pc += 2; V850_NEXT(); }
L_Xor: { uint32_t r = R2 ^ R1; psw = (psw & ~kLogic) | ZS(r); R2 = r; pc += 2; V850_NEXT(); }
L_And: { uint32_t r = R2 & R1; psw = (psw & ~kLogic) | ZS(r); R2 = r; pc += 2; V850_NEXT(); }
L_Tst: { uint32_t r = R2 & R1; psw = (psw & ~kLogic) | ZS(r); pc += 2; V850_NEXT(); }
L_Subr: { uint32_t x = R1, y = R2, r = x - y; psw = (psw & ~kArith) | SubFlags(x, y, r); R2 = r; pc += 2; V850_NEXT(); }
L_Sub: { uint32_t x = R2, y = R1, r = x - y; psw = (psw & ~kArith) | SubFlags(x, y, r); R2 = r; pc += 2; V850_NEXT(); }
L_Add: { uint32_t a = R2, b = R1, r = a + b; psw = (psw & ~kArith) | AddFlags(a, b, r); R2 = r; pc += 2; V850_NEXT(); }
L_Cmp: { uint32_t x = R2, y = R1, r = x - y; psw = (psw & ~kArith) | SubFlags(x, y, r); pc += 2; V850_NEXT(); }
L_Dbtrap:
  SR[kDBPC] = pc + 2;
  SR[kDBPSW] = psw;
  psw |= kPswNP | kPswEP | kPswID;
  pc = 0x60;
  V850_NEXT();
L_Nop: pc += 2; V850_NEXT();

// ---- format II: imm5
L_MovImm5: R2 = in->imm; pc += 2; V850_NEXT();
L_SataddImm5: { uint32_t a = R2, b = in->imm, r = a + b; R2 = Saturate(r, AddFlags(a, b, r), psw); pc += 2; V850_NEXT(); }
L_AddImm5: { uint32_t a = R2, b = in->imm, r = a + b; psw = (psw & ~kArith) | AddFlags(a, b, r); R2 = r; pc += 2; V850_NEXT(); }
L_CmpImm5: { uint32_t x = R2, y = in->imm, r = x - y; psw = (psw & ~kArith) | SubFlags(x, y, r); pc += 2; V850_NEXT(); }
L_ShrImm5: R2 = ShiftRight(R2, in->imm, psw); pc += 2; V850_NEXT();
L_SarImm5: R2 = ShiftRightArith(R2, in->imm, psw); pc += 2; V850_NEXT();
L_ShlImm5: R2 = ShiftLeft(R2, in->imm, psw); pc += 2; V850_NEXT();
L_MulhImm5: R2 = uint32_t(int32_t(int16_t(uint16_t(R2))) * int32_t(in->imm)); pc += 2; V850_NEXT();
L_Callt: {
  uint32_t base = SR[kCTBP] & ~1u;
  uint32_t off;
  V850_LOAD(uint16_t, 2, base + (in->imm << 1), off);
  SR[kCTPC] = pc + 2;
  SR[kCTPSW] = psw;
  pc = (base + off) & kPcMask;
  V850_NEXT();
}

// ---- format III, IV
L_Bcond:
  if (Cond(in->r3, psw)) {
    pc = (pc + in->imm) & kPcMask;
    cyc += kTakenBranchExtra;
    if constexpr (kRecorded) rec[-1].word |= uint32_t{kTakenTag} << kRecordTagShift;
  } else {
    pc += 2;
  }
  V850_NEXT();
L_Br: pc = (pc + in->imm) & kPcMask; V850_NEXT();
L_SldB: V850_LOAD(int8_t, 1, R[30] + in->imm, R2); pc += 2; V850_NEXT();
L_SldBu: V850_LOAD(uint8_t, 1, R[30] + in->imm, R2); pc += 2; V850_NEXT();
L_SldH: V850_LOAD(int16_t, 2, R[30] + in->imm, R2); pc += 2; V850_NEXT();
L_SldHu: V850_LOAD(uint16_t, 2, R[30] + in->imm, R2); pc += 2; V850_NEXT();
L_SldW: V850_LOAD(uint32_t, 4, R[30] + in->imm, R2); pc += 2; V850_NEXT();
L_SstB: V850_STORE(uint8_t, 1, R[30] + in->imm, R2); pc += 2; V850_NEXT();
L_SstH: V850_STORE(uint16_t, 2, R[30] + in->imm, R2); pc += 2; V850_NEXT();
L_SstW: V850_STORE(uint32_t, 4, R[30] + in->imm, R2); pc += 2; V850_NEXT();

// ---- format V, VI, VII
L_Jarl: {
  uint32_t link = pc + 4;
  pc = (pc + in->imm) & kPcMask;
  R2 = link;
  V850_NEXT();
}
L_Addi: { uint32_t a = R1, b = in->imm, r = a + b; psw = (psw & ~kArith) | AddFlags(a, b, r); R2 = r; pc += 4; V850_NEXT(); }
L_Movea: R2 = R1 + in->imm; pc += 4; V850_NEXT();
L_MovImm32: R1 = in->imm; pc += 6; V850_NEXT();
L_Movhi: R2 = R1 + in->imm; pc += 4; V850_NEXT();
L_Satsubi: { uint32_t x = R1, y = in->imm, r = x - y; R2 = Saturate(r, SubFlags(x, y, r), psw); pc += 4; V850_NEXT(); }
L_Ori: { uint32_t r = R1 | in->imm; psw = (psw & ~kLogic) | ZS(r); R2 = r; pc += 4; V850_NEXT(); }
L_Xori: { uint32_t r = R1 ^ in->imm; psw = (psw & ~kLogic) | ZS(r); R2 = r; pc += 4; V850_NEXT(); }
L_Andi: { uint32_t r = R1 & in->imm; psw = (psw & ~kLogic) | ZS(r); R2 = r; pc += 4; V850_NEXT(); }
L_Mulhi: R2 = uint32_t(int32_t(int16_t(uint16_t(R1))) * int32_t(in->imm)); pc += 4; V850_NEXT();
L_LdB: V850_LOAD(int8_t, 1, R1 + in->imm, R2); pc += 4; V850_NEXT();
L_LdBu: V850_LOAD(uint8_t, 1, R1 + in->imm, R2); pc += 4; V850_NEXT();
L_LdH: V850_LOAD(int16_t, 2, R1 + in->imm, R2); pc += 4; V850_NEXT();
L_LdHu: V850_LOAD(uint16_t, 2, R1 + in->imm, R2); pc += 4; V850_NEXT();
L_LdW: V850_LOAD(uint32_t, 4, R1 + in->imm, R2); pc += 4; V850_NEXT();
L_StB: V850_STORE(uint8_t, 1, R1 + in->imm, R2); pc += 4; V850_NEXT();
L_StH: V850_STORE(uint16_t, 2, R1 + in->imm, R2); pc += 4; V850_NEXT();
L_StW: V850_STORE(uint32_t, 4, R1 + in->imm, R2); pc += 4; V850_NEXT();

// ---- bit operations: Z := the bit's old value inverted
#define V850_BIT_OP(addr, bitno, expr, write_back)                                \
  do {                                                                           \
    const uint32_t ba_ = (addr);                                                 \
    const uint32_t bm_ = 1u << ((bitno) & 7);                                    \
    uint32_t b_;                                                                 \
    V850_LOAD(uint8_t, 1, ba_, b_);                                              \
    psw = (psw & ~kPswZ) | ((b_ & bm_) ? 0u : kPswZ);                            \
    if (write_back) V850_STORE(uint8_t, 1, ba_, (expr));                         \
    pc += 4;                                                                     \
    V850_NEXT();                                                                 \
  } while (0)
L_Set1: V850_BIT_OP(R1 + in->imm, in->r3, b_ | bm_, true);
L_Not1: V850_BIT_OP(R1 + in->imm, in->r3, b_ ^ bm_, true);
L_Clr1: V850_BIT_OP(R1 + in->imm, in->r3, b_ & ~bm_, true);
L_Tst1: V850_BIT_OP(R1 + in->imm, in->r3, b_, false);
L_Set1R: V850_BIT_OP(R1, R2, b_ | bm_, true);
L_Not1R: V850_BIT_OP(R1, R2, b_ ^ bm_, true);
L_Clr1R: V850_BIT_OP(R1, R2, b_ & ~bm_, true);
L_Tst1R: V850_BIT_OP(R1, R2, b_, false);
#undef V850_BIT_OP

// ---- extended
L_Setf: R2 = Cond(in->r3, psw) ? 1 : 0; pc += 4; V850_NEXT();
L_Sasf: R2 = (R2 << 1) | (Cond(in->r3, psw) ? 1 : 0); pc += 4; V850_NEXT();
L_Ldsr: {
  uint32_t v = R1;
  switch (in->r2) {
    case kPSW: psw = v & 0xFF; break;
    case kECR: break;  // read-only
    case kCTBP: SR[kCTBP] = v & ~1u; break;
    default: SR[in->r2] = v; break;
  }
  pc += 4;
  V850_NEXT();
}
L_Stsr: R2 = in->r1 == kPSW ? psw : SR[in->r1]; pc += 4; V850_NEXT();
L_Shr: R2 = ShiftRight(R2, R1 & 31, psw); pc += 4; V850_NEXT();
L_Sar: R2 = ShiftRightArith(R2, R1 & 31, psw); pc += 4; V850_NEXT();
L_Shl: R2 = ShiftLeft(R2, R1 & 31, psw); pc += 4; V850_NEXT();
L_Trap: {
  uint32_t vec = in->imm;
  if (vec == 31 && R[6] == 1) {
    pc += 4;
    V850_FINISH(Stop::Trap31Exit);
  }
  SR[kEIPC] = pc + 4;
  SR[kEIPSW] = psw;
  SR[kECR] = (SR[kECR] & 0xFFFF0000u) | (0x40 + vec);
  psw |= kPswEP | kPswID;
  pc = vec < 16 ? 0x40 : 0x50;
  V850_NEXT();
}
L_Halt: pc += 4; V850_FINISH(Stop::Halt);
L_Reti:
  if ((psw & kPswEP) || !(psw & kPswNP)) {
    pc = SR[kEIPC] & kPcMask;
    psw = SR[kEIPSW] & 0xFF;
  } else {
    pc = SR[kFEPC] & kPcMask;
    psw = SR[kFEPSW] & 0xFF;
  }
  V850_NEXT();
L_Ctret: pc = SR[kCTPC] & kPcMask; psw = SR[kCTPSW] & 0xFF; V850_NEXT();
L_Dbret: pc = SR[kDBPC] & kPcMask; psw = SR[kDBPSW] & 0xFF; V850_NEXT();
L_Ei: psw &= ~kPswID; pc += 4; V850_NEXT();
L_Di: psw |= kPswID; pc += 4; V850_NEXT();
L_Mul: {
  int64_t p = int64_t(int32_t(R2)) * int64_t(int32_t(R1));
  R2 = uint32_t(uint64_t(p));
  R3 = uint32_t(uint64_t(p) >> 32);
  pc += 4;
  V850_NEXT();
}
L_Mulu: {
  uint64_t p = uint64_t(R2) * uint64_t(R1);
  R2 = uint32_t(p);
  R3 = uint32_t(p >> 32);
  pc += 4;
  V850_NEXT();
}
L_MulImm: {
  int64_t p = int64_t(int32_t(R2)) * int64_t(int32_t(in->imm));
  R2 = uint32_t(uint64_t(p));
  R3 = uint32_t(uint64_t(p) >> 32);
  pc += 4;
  V850_NEXT();
}
L_MuluImm: {
  uint64_t p = uint64_t(R2) * uint64_t(in->imm);
  R2 = uint32_t(p);
  R3 = uint32_t(p >> 32);
  pc += 4;
  V850_NEXT();
}
// Three-operand divisions: quotient to reg2, remainder to reg3. Division by
// zero sets OV and leaves both registers and the other flags unchanged; the signed overflow case
// gives quotient 0x80000000 and remainder 0 with OV set.
#define V850_DIVIDE(T, divisor_expr)                                              \
  do {                                                                           \
    const T d_ = (divisor_expr);                                                 \
    const T n_ = T(R2);                                                          \
    if (d_ == 0) {                                                               \
      psw |= kPswOV;                                                             \
    } else if (std::is_signed_v<T> && n_ == std::numeric_limits<T>::min() &&     \
               d_ == T(-1)) {                                                    \
      R2 = 0x80000000u;                                                          \
      R3 = 0;                                                                    \
      psw = (psw & ~kLogic) | kPswOV | kPswS;                                    \
    } else {                                                                     \
      const uint32_t q_ = uint32_t(n_ / d_), r_ = uint32_t(n_ % d_);             \
      R2 = q_;                                                                   \
      R3 = r_;                                                                   \
      psw = (psw & ~kLogic) | ZS(q_);                                            \
    }                                                                            \
    pc += 4;                                                                     \
    V850_NEXT();                                                                 \
  } while (0)
L_Divh3: V850_DIVIDE(int32_t, int32_t(int16_t(uint16_t(R1))));
L_Div: V850_DIVIDE(int32_t, int32_t(R1));
L_Divhu: V850_DIVIDE(uint32_t, R1 & 0xFFFF);
L_Divu: V850_DIVIDE(uint32_t, R1);
#undef V850_DIVIDE
L_Cmov: R3 = Cond(in->imm, psw) ? R1 : R2; pc += 4; V850_NEXT();
L_CmovImm: R3 = Cond(in->imm, psw) ? in->imm2 : R2; pc += 4; V850_NEXT();
L_Bsw: {
  uint32_t x = R2;
  uint32_t r = __builtin_bswap32(x);
  bool zero_byte = !(r & 0xFF) || !(r & 0xFF00) || !(r & 0xFF0000) || !(r & 0xFF000000u);
  psw = (psw & ~kArith) | ZS(r) | (zero_byte ? kPswCY : 0u);
  R3 = r;
  pc += 4;
  V850_NEXT();
}
L_Bsh: {
  uint32_t x = R2;
  uint32_t r = ((x & 0x00FF00FFu) << 8) | ((x >> 8) & 0x00FF00FFu);
  bool zero_byte = !(r & 0xFF) || !(r & 0xFF00);  // of the lower halfword
  psw = (psw & ~kArith) | ((r & 0xFFFF) ? 0u : kPswZ) | ((r >> 31) << 1) | (zero_byte ? kPswCY : 0u);
  R3 = r;
  pc += 4;
  V850_NEXT();
}
L_Hsw: {
  uint32_t x = R2;
  uint32_t r = (x << 16) | (x >> 16);
  bool zero_half = !(r & 0xFFFF) || !(r & 0xFFFF0000u);
  psw = (psw & ~kArith) | ZS(r) | (zero_half ? kPswCY : 0u);
  R3 = r;
  pc += 4;
  V850_NEXT();
}
L_Prepare: {
  // Pushes the listed registers in register order from r20, each one word
  // below the one before (r20 highest, r31 lowest), then allocates imm
  // bytes of frame; some forms also load ep.
  uint32_t sp = R[3];
  for (int i = 0; i < 12; ++i) {
    if (in->list & (1u << i)) {
      sp -= 4;
      V850_STORE(uint32_t, 4, sp, R[20 + i]);
    }
  }
  sp -= in->imm;
  R[3] = sp;
  if (in->r3 == 1) R[30] = sp;
  else if (in->r3 > 1) R[30] = in->imm2;
  pc += in->len;
  V850_NEXT();
}
L_Dispose: {
  uint32_t sp = R[3] + in->imm;
  uint32_t vals[12] = {};
  for (int i = 11; i >= 0; --i) {  // PREPARE's order backwards: r31 lowest
    if (in->list & (1u << i)) {
      V850_LOAD(uint32_t, 4, sp, vals[i]);
      sp += 4;
    }
  }
  for (unsigned i = 0; i < 12; ++i)
    if (in->list & (1u << i)) R[20 + i] = vals[i];
  R[3] = sp;
  if (in->r1 != 0) pc = R1 & kPcMask;
  else pc += 4;
  V850_NEXT();
}

bus_error:
  stop = Stop::BusError;
  goto out;

out:
#undef R1
#undef R2
#undef R3
#undef V850_LOAD
#undef V850_STORE
#undef V850_FETCH
#undef V850_NEXT
#undef V850_FINISH
  if constexpr (kObserved) V850_FLUSH_FETCHES();
  if constexpr (kRecorded) {
    observer->CloseRecords(rec);
    cyc -= rec_offset;
  }
#undef V850_RECORD_FETCH
#undef V850_RECORD_ACCESS
#undef V850_PUBLISH_COUNTERS
#undef V850_FLUSH_FETCHES
#undef V850_BEFORE_ACCESS
#undef V850_BATCH_ACCESS
  done += chunk - budget;
  R[0] = 0;
  regs.pc = pc & kPcMask;
  regs.sr[kPSW] = psw;
  insns.store(done, std::memory_order_relaxed);
  cycles.store(cyc, std::memory_order_relaxed);
  if constexpr (kSingle) {
    if (stop == Stop::None) stop = Stop::StepDone;
  }
  return stop;
}

template Stop Cpu::Impl::Execute<false, false>(uint64_t, const std::atomic<bool>*);
template Stop Cpu::Impl::Execute<true, false>(uint64_t, const std::atomic<bool>*);
template Stop Cpu::Impl::Execute<false, true>(uint64_t, const std::atomic<bool>*);
template Stop Cpu::Impl::Execute<true, true>(uint64_t, const std::atomic<bool>*);
template Stop Cpu::Impl::Execute<false, false, true>(uint64_t, const std::atomic<bool>*);

}  // namespace v850sim
