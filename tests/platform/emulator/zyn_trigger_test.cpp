// Hardware break events (ids 6-9), trace events (ids 1-5), the trace memory
// and its frames.
#include "zyn_test_support.h"

namespace zyntest {
namespace {

// Addresses of kAccesses loaded at 0x100.
constexpr uint32_t kMov = 0x100, kStw = 0x102, kLdw = 0x106, kStb = 0x10A, kSth = 0x10E,
                   kHalt = 0x112, kEnd = 0x116;

ZynTrigPoint Trig(uint16_t id, uint32_t addr, uint16_t access, uint32_t data = 0,
                  uint32_t inverted_mask = 0xFFFFFFFF, uint16_t size = ZYN_SIZE_ANY) {
  ZynTrigPoint t{};
  t.id = id;
  t.address = addr;
  t.access = access;
  t.data = data;
  t.inverted_mask = inverted_mask;
  t.size = size;
  return t;
}

class ZynTriggers : public ZynFixture {
 protected:
  void SetUp() override {
    ZynFixture::SetUp();
    Load(0x100, kAccesses);
  }
  std::vector<ZynTraceFrame> Frames() {
    std::vector<ZynTraceFrame> frames;
    ZynTracePos pos{0, 0};
    if (ZynOpenTrace(h_, &pos) != 0) return frames;
    ZynTraceFrame f;
    uint32_t rc;
    while ((rc = ZynReadTrace(h_, &f)) == 0) frames.push_back(f);
    EXPECT_EQ(rc, static_cast<uint32_t>(ZYN_TRACE_NO_DATA));
    return frames;
  }
  void SetMode(uint16_t delay, uint16_t tag) {
    ZynTraceMode m{delay, 3, tag};
    ASSERT_EQ(ZynSetTraceMode(h_, &m), 0u);
  }
  void Set(const ZynTrigPoint& t) { ASSERT_EQ(ZynSetTrigPoint(h_, &t), 0u); }
  // Runs kAccesses with the trace on; returns the frames.
  std::vector<ZynTraceFrame> TraceAccesses() {
    EXPECT_EQ(ZynTrace(h_, 1), 0u);
    EXPECT_EQ(RunToStop(kMov), static_cast<uint32_t>(ZYN_STOP_HALT));
    EXPECT_EQ(ZynTrace(h_, 0), 0u);
    return Frames();
  }
};

TEST_F(ZynTriggers, HardwareBreakEventsStopAfterTheMatchingAccess) {
  struct Case {
    const char* what;
    ZynTrigPoint trig;
    uint32_t status, pc;
  } cases[] = {
      {"word write", Trig(6, kRamWindow, ZYN_ACCESS_WRITE), ZYN_STOP_HW_EVENT, kLdw},
      {"read", Trig(7, kRamWindow, ZYN_ACCESS_READ), ZYN_STOP_HW_EVENT, kStb},
      {"read or write, byte", Trig(8, kRamWindow + 4, ZYN_ACCESS_READ_WRITE, 0, ~0u, ZYN_SIZE_BYTE),
       ZYN_STOP_HW_EVENT, kSth},
      {"exact data, halfword", Trig(9, kRamWindow + 6, ZYN_ACCESS_WRITE, 5, 0, ZYN_SIZE_HALF),
       ZYN_STOP_HW_EVENT, kHalt},
      {"any access", Trig(6, kRamWindow, ZYN_ACCESS_ANY), ZYN_STOP_HW_EVENT, kLdw},
      {"upper address bits ignored", Trig(6, 0xFFFFE000, ZYN_ACCESS_WRITE), ZYN_STOP_HW_EVENT,
       kLdw},
      {"data under the mask", Trig(6, kRamWindow, ZYN_ACCESS_WRITE, 4, 0x1), ZYN_STOP_HW_EVENT,
       kLdw},
      {"data differs", Trig(6, kRamWindow, ZYN_ACCESS_WRITE, 6, 0), ZYN_STOP_HALT, kEnd},
      {"access differs", Trig(6, kRamWindow + 4, ZYN_ACCESS_READ), ZYN_STOP_HALT, kEnd},
      {"other address", Trig(6, kRamWindow + 8, ZYN_ACCESS_ANY), ZYN_STOP_HALT, kEnd},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(ZynInit(h_), 0u);
    Set(c.trig);
    EXPECT_EQ(RunToStop(kMov), c.status) << c.what;
    EXPECT_EQ(Reg(ZYN_REG_PC), c.pc) << c.what;
    // The decoded stop code 0xAB has a text; plain steps stop there too.
    if (c.status == ZYN_STOP_HW_EVENT) {
      SetPc(c.pc - 4);  // every access instruction here is 4 bytes long
      EXPECT_EQ(ZynStep(h_), static_cast<uint32_t>(ZYN_STEP_STOPPED)) << c.what;
      EXPECT_EQ(Status(), static_cast<uint32_t>(ZYN_STOP_HW_EVENT)) << c.what;
    }
  }
  // A disabled event no longer stops the run.
  ASSERT_EQ(ZynInit(h_), 0u);
  Set(Trig(6, kRamWindow, ZYN_ACCESS_WRITE));
  Set(Trig(6 | ZYN_TRIG_DISABLE, 0, 0));
  EXPECT_EQ(RunToStop(kMov), static_cast<uint32_t>(ZYN_STOP_HALT));
}

// An access stops the run when any of its bytes lies in the event's range:
// the event's size from its address (one byte without a size), whatever the
// access's own width and whichever byte of it the event's address is. Data
// are compared byte by byte where the access meets the range (from the
// event's address on without a size).
TEST_F(ZynTriggers, AnAccessStopsWhereverItsBytesMeetTheEventsRange) {
  // movea 0x1234,r0,r11 / st.h r11,-8186[r0] / st.w r11,-8192[r0] / ld.b -8189[r0],r12 /
  // ld.h -8184[r0],r12 / halt (each 4 bytes from 0x100)
  const std::vector<uint16_t> wide = {0x5e20, 0x1234, 0x5f60, 0xe006, 0x5f60, 0xe001,
                                      0x6700, 0xe003, 0x6720, 0xe008, 0x07e0, 0x0120};
  constexpr uint32_t kStw = 0x108, kLdb = 0x10C, kLdh = 0x110, kHalt = 0x114, kEnd = 0x118;
  struct Case {
    const char* what;
    ZynTrigPoint trig;
    uint32_t pc;  // where the run stops: behind the access, or kEnd
  } cases[] = {
      {"byte without a size, upper half of a halfword store",
       Trig(6, kRamWindow + 7, ZYN_ACCESS_WRITE), kStw},
      {"byte without a size, lower half of a halfword store",
       Trig(6, kRamWindow + 6, ZYN_ACCESS_WRITE), kStw},
      {"byte, third byte of a word store", Trig(7, kRamWindow + 2, ZYN_ACCESS_WRITE, 0, ~0u, ZYN_SIZE_BYTE),
       kLdb},
      {"halfword, misaligned, over a word store", Trig(8, kRamWindow + 3, ZYN_ACCESS_WRITE, 0, ~0u, ZYN_SIZE_HALF),
       kLdb},
      {"word, the halfword store inside it", Trig(9, kRamWindow + 4, ZYN_ACCESS_WRITE, 0, ~0u, ZYN_SIZE_WORD),
       kStw},
      {"word, a byte read inside it", Trig(6, kRamWindow, ZYN_ACCESS_READ, 0, ~0u, ZYN_SIZE_WORD), kLdh},
      {"halfword read, its second byte", Trig(6, kRamWindow + 9, ZYN_ACCESS_READ), kHalt},
      {"data of the byte the event names", Trig(6, kRamWindow + 7, ZYN_ACCESS_WRITE, 0x12, 0, ZYN_SIZE_BYTE),
       kStw},
      {"data of another byte", Trig(6, kRamWindow + 7, ZYN_ACCESS_WRITE, 0x34, 0, ZYN_SIZE_BYTE), kEnd},
      {"data from the event's address on, without a size",
       Trig(6, kRamWindow + 6, ZYN_ACCESS_WRITE, 0x1234, 0), kStw},
      {"data of the halfword inside a word store", Trig(6, kRamWindow + 2, ZYN_ACCESS_WRITE, 0, 0, ZYN_SIZE_HALF),
       kLdb},
      {"the byte just above", Trig(6, kRamWindow + 8 + 2, ZYN_ACCESS_ANY), kEnd},
      {"the byte just below", Trig(6, kRamWindow + 5, ZYN_ACCESS_WRITE, 0, ~0u, ZYN_SIZE_BYTE), kEnd},
  };
  Load(0x100, wide);
  for (const Case& c : cases) {
    ASSERT_EQ(ZynInit(h_), 0u);
    Set(c.trig);
    EXPECT_EQ(RunToStop(0x100), c.pc == kEnd ? static_cast<uint32_t>(ZYN_STOP_HALT)
                                              : static_cast<uint32_t>(ZYN_STOP_HW_EVENT))
        << c.what;
    EXPECT_EQ(Reg(ZYN_REG_PC), c.pc) << c.what;
  }
}

TEST_F(ZynTriggers, UnsetIdsAnswerZeroAndBadRecordsAreRefused) {
  // What the debugger sends after every stop, with nothing programmed.
  for (uint16_t id = 6; id <= 9; ++id) {
    ZynTrigPoint off{};
    off.id = id | ZYN_TRIG_DISABLE;
    EXPECT_EQ(ZynSetTrigPoint(h_, &off), 0u) << id;
  }
  for (uint32_t id = 1; id <= 5; ++id) EXPECT_EQ(ZynRemoveTrigPoint(h_, id), 0u) << id;
  EXPECT_EQ(ZynRemoveTrigPoint(h_, 0), static_cast<uint32_t>(ZYN_ERR_TRIGGER_ID));
  EXPECT_EQ(ZynRemoveTrigPoint(h_, 10), static_cast<uint32_t>(ZYN_ERR_TRIGGER_ID));
  struct Case {
    const char* what;
    ZynTrigPoint trig;
    uint32_t code;
  } cases[] = {
      {"id 0", Trig(0, 0, ZYN_ACCESS_READ), ZYN_ERR_TRIGGER_ID},
      {"id 10", Trig(10, 0, ZYN_ACCESS_READ), ZYN_ERR_TRIGGER_ID},
      {"disable id 10", Trig(0x8A, 0, 0), ZYN_ERR_TRIGGER_ID},
      {"access code 14", Trig(3, 0, 14), ZYN_ERR_PARAM},
      {"execution break event", Trig(6, 0, ZYN_ACCESS_EXEC), ZYN_ERR_PARAM},
      {"size code 4", Trig(6, 0, ZYN_ACCESS_READ, 0, 0, 4), ZYN_ERR_PARAM},
  };
  for (const Case& c : cases) EXPECT_EQ(ZynSetTrigPoint(h_, &c.trig), c.code) << c.what;
  ZynTrigPoint cmp = Trig(5, 0, ZYN_ACCESS_READ);
  cmp.compare = 9;
  EXPECT_EQ(ZynSetTrigPoint(h_, &cmp), static_cast<uint32_t>(ZYN_ERR_PARAM));
  EXPECT_EQ(ZynSetTrigPoint(h_, nullptr), static_cast<uint32_t>(ZYN_ERR_NULL));
}

TEST_F(ZynTriggers, TraceFramesOfInstructionsAndAccesses) {
  auto frames = TraceAccesses();
  struct Want {
    uint32_t fetch, data, access, value;
    uint16_t status;
  } want[] = {
      {kMov, 0x5f605a05, 0, 0, 0x3800},
      {kStw, 0xe0015f60, kRamWindow, 5, 0xA800},
      {kLdw, 0xe0016720, kRamWindow, 5, 0xE800},
      {kStb, 0xe0045f40, kRamWindow + 4, 5, 0x9800},
      {kSth, 0xe0065f60, kRamWindow + 6, 5, 0x8800},
      {kHalt, 0x012007e0, 0, 0, 0x3800},
  };
  ASSERT_EQ(frames.size(), std::size(want));
  for (size_t i = 0; i < frames.size(); ++i) {
    EXPECT_EQ(frames[i].number, static_cast<int16_t>(i));
    EXPECT_EQ(frames[i].fetch_address, want[i].fetch) << i;
    EXPECT_EQ(frames[i].fetch_data, want[i].data) << i;
    EXPECT_EQ(frames[i].access_address, want[i].access) << i;
    EXPECT_EQ(frames[i].access_data, want[i].value) << i;
    EXPECT_EQ(frames[i].status, want[i].status) << i;
    EXPECT_NE(frames[i].time_stamp, 0xFFFF);
    EXPECT_EQ(frames[i].probe, 0);
  }
  // Positions beyond the data, and reading on from a position.
  ZynTracePos pos{6, 0};
  EXPECT_EQ(ZynOpenTrace(h_, &pos), static_cast<uint32_t>(ZYN_TRACE_BEYOND));
  pos.frame = 4;
  ASSERT_EQ(ZynOpenTrace(h_, &pos), 0u);
  ZynTraceFrame f;
  ASSERT_EQ(ZynReadTrace(h_, &f), 0u);
  EXPECT_EQ(f.fetch_address, kSth);
  EXPECT_EQ(f.number, 4);
  EXPECT_EQ(ZynReadTrace(h_, nullptr), static_cast<uint32_t>(ZYN_ERR_NULL));
  EXPECT_EQ(ZynOpenTrace(h_, nullptr), static_cast<uint32_t>(ZYN_ERR_NULL));
}

TEST_F(ZynTriggers, SecondAccessOfAnInstructionGetsAFrameOfItsOwn) {
  Load(0x200, kSetBit);
  WriteWord(kRamWindow, 0);
  ASSERT_EQ(ZynTrace(h_, 1), 0u);
  EXPECT_EQ(RunToStop(0x200), static_cast<uint32_t>(ZYN_STOP_HALT));
  ASSERT_EQ(ZynTrace(h_, 0), 0u);
  auto frames = Frames();
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0].status, 0xD800);  // fetch + byte read
  EXPECT_EQ(frames[0].access_data, 0u);
  EXPECT_EQ(frames[1].status, 0x9000);  // byte write, no fetch
  EXPECT_EQ(frames[1].access_address, kRamWindow);
  EXPECT_EQ(frames[1].access_data, 8u);
  EXPECT_EQ(frames[2].fetch_address, 0x204u);
  EXPECT_EQ(frames[2].number, 2);
}

// Without events the accesses reach the trace with the fetches, as records
// the CPU writes; with an event set (here one that never matches) each
// access is heard of alone. Both give the same frames, time stamps included.
TEST_F(ZynTriggers, FramesAreTheSameWhetherAccessesComeInBatchesOrAlone) {
  Load(0x200, kSetBit);
  auto frames = [&](bool event, uint16_t tag) {
    EXPECT_EQ(ZynInit(h_), 0u);
    WriteWord(kRamWindow, 0);
    SetMode(0x4000, tag);
    if (event) Set(Trig(3, kIoBase - 4, ZYN_ACCESS_WRITE));
    EXPECT_EQ(ZynTrace(h_, 1), 0u);
    EXPECT_EQ(RunToStop(kMov), static_cast<uint32_t>(ZYN_STOP_HALT));
    EXPECT_EQ(RunToStop(0x200), static_cast<uint32_t>(ZYN_STOP_HALT));
    EXPECT_EQ(ZynTrace(h_, 0), 0u);
    return Frames();
  };
  for (uint16_t tag : {0, 1, 0x80, 0x83}) {
    const auto batched = frames(false, tag), alone = frames(true, tag);
    ASSERT_EQ(batched.size(), 9u) << tag;
    ASSERT_EQ(batched.size(), alone.size()) << tag;
    for (size_t i = 0; i < batched.size(); ++i) {
      EXPECT_EQ(batched[i].fetch_address, alone[i].fetch_address) << tag << ' ' << i;
      EXPECT_EQ(batched[i].fetch_data, alone[i].fetch_data) << tag << ' ' << i;
      EXPECT_EQ(batched[i].access_address, alone[i].access_address) << tag << ' ' << i;
      EXPECT_EQ(batched[i].access_data, alone[i].access_data) << tag << ' ' << i;
      EXPECT_EQ(batched[i].status, alone[i].status) << tag << ' ' << i;
      EXPECT_EQ(batched[i].time_stamp, alone[i].time_stamp) << tag << ' ' << i;
    }
  }
}

TEST_F(ZynTriggers, TimeStampsFollowTheTagMode) {
  SetMode(0x4000, 0);  // divider 1, clear: the time since the previous frame
  auto frames = TraceAccesses();
  ASSERT_EQ(frames.size(), 6u);
  for (size_t i = 1; i < frames.size(); ++i) EXPECT_GT(frames[i].time_stamp, 0) << i;
  SetMode(0x4000, 0x80);  // add: the time since sampling started
  frames = TraceAccesses();
  ASSERT_EQ(frames.size(), 6u);
  EXPECT_EQ(frames[0].time_stamp, 0);
  for (size_t i = 1; i < frames.size(); ++i)
    EXPECT_GT(frames[i].time_stamp, frames[i - 1].time_stamp) << i;
  SetMode(0x4000, 14 | 0x80);  // divider 256K: nothing adds up to a tick
  frames = TraceAccesses();
  for (const auto& f : frames) EXPECT_EQ(f.time_stamp, 0);

  struct Case {
    ZynTraceMode mode;
  } bad[] = {{{0x4000, 2, 0}}, {{0x8000, 3, 0}}, {{0, 3, 15}}, {{0, 3, 0x100}}};
  for (const Case& c : bad) EXPECT_EQ(ZynSetTraceMode(h_, &c.mode), static_cast<uint32_t>(ZYN_ERR_PARAM));
  EXPECT_EQ(ZynSetTraceMode(h_, nullptr), static_cast<uint32_t>(ZYN_ERR_NULL));
}

TEST_F(ZynTriggers, TraceEventsEndSamplingAfterTheDelay) {
  ZynTrigPoint in_range = Trig(5, kRamWindow + 4, ZYN_ACCESS_READ_WRITE);
  in_range.compare = ZYN_CMP_IN;
  in_range.end_address = kRamWindow + 7;
  ZynTrigPoint fetch_ge = Trig(5, kSth, ZYN_ACCESS_EXEC);
  fetch_ge.compare = ZYN_CMP_GE;
  struct Case {
    const char* what;
    ZynTrigPoint trig;
    uint16_t delay;
    size_t frames;
  } cases[] = {
      {"execution event, delay 0", Trig(1, kStb, ZYN_ACCESS_EXEC), 0, 4},
      {"execution event, delay 1", Trig(2, kStb, ZYN_ACCESS_EXEC), 1, 5},
      {"write event", Trig(3, kRamWindow + 4, ZYN_ACCESS_WRITE), 0, 4},
      {"read event", Trig(4, kRamWindow, ZYN_ACCESS_READ), 1, 4},
      {"range event", in_range, 0, 4},
      {"fetch comparison", fetch_ge, 0, 5},
      {"long delay", Trig(1, kMov, ZYN_ACCESS_EXEC), 0x4000, 6},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(ZynInit(h_), 0u);
    SetMode(c.delay, 0);
    Set(c.trig);
    EXPECT_EQ(TraceAccesses().size(), c.frames) << c.what;
  }
  // A removed event no longer triggers.
  ASSERT_EQ(ZynInit(h_), 0u);
  SetMode(0, 0);
  Set(Trig(1, kStb, ZYN_ACCESS_EXEC));
  ASSERT_EQ(ZynRemoveTrigPoint(h_, 1), 0u);
  EXPECT_EQ(TraceAccesses().size(), 6u);
}

TEST_F(ZynTriggers, TraceWhileRunningAndTheStoppedBits) {
  Load(0x300, kCountLoop);
  SetMode(10, 0);
  Set(Trig(1, 0x304, ZYN_ACCESS_EXEC));
  ASSERT_EQ(ZynTrace(h_, 1), 0u);
  SetPc(0x300);
  ASSERT_EQ(ZynRun(h_), 0u);
  // Sampling stops 10 frames after the event; the status shows it while
  // the target runs, and the frames can then be read.
  uint32_t status = 0;
  while (status == 0) ASSERT_EQ(ZynGetBreakStatus(h_, &status), 0u);
  EXPECT_EQ(status, static_cast<uint32_t>(ZYN_STATUS_TRACE_STOPPED));
  EXPECT_TRUE(Running());
  auto frames = Frames();
  EXPECT_EQ(frames.size(), 3u + 10u);  // mov, add, br (the event), 10 more
  ASSERT_EQ(ZynBreak(h_), 0u);
  EXPECT_EQ(Status(), static_cast<uint32_t>(ZYN_STOP_FORCED));  // trace bits gone

  // While it samples, the trace memory cannot be read.
  ASSERT_EQ(ZynInit(h_), 0u);
  ASSERT_EQ(ZynTrace(h_, 1), 0u);
  SetPc(0x300);
  ASSERT_EQ(ZynRun(h_), 0u);
  ZynTracePos pos{0, 0};
  ZynTraceFrame f;
  EXPECT_EQ(ZynOpenTrace(h_, &pos), static_cast<uint32_t>(ZYN_TRACE_BUSY));
  EXPECT_EQ(ZynReadTrace(h_, &f), static_cast<uint32_t>(ZYN_TRACE_BUSY));
  ZynRunInfo info{};
  do {
    ASSERT_EQ(ZynInfo(h_, &info), 0u);
  } while (info.instructions == 0);
  ASSERT_EQ(ZynTrace(h_, 0), 0u);  // TS while running
  EXPECT_EQ(ZynOpenTrace(h_, &pos), 0u);
  ASSERT_EQ(ZynBreak(h_), 0u);
}

// kStoreLoop at 0x300: mov (0x300), then per iteration k = 1, 2 ... add
// (0x302), st.w of k (0x304), br (0x308). Clocks: 1 each, the taken br 3.
constexpr uint32_t kLoopAdd = 0x302, kLoopStw = 0x304, kLoopBr = 0x308;

struct LoopInsn {
  uint32_t pc;
  uint64_t clock;  // clocks before it since the run started
  uint32_t k;      // iteration
};
// Instruction n >= 1 of kStoreLoop (n = 0 is the mov).
LoopInsn StoreLoopInsn(uint64_t n) {
  uint64_t k = (n - 1) / 3 + 1, phase = (n - 1) % 3;
  const uint32_t pcs[3] = {kLoopAdd, kLoopStw, kLoopBr};
  return {pcs[phase], 1 + 5 * (k - 1) + phase, static_cast<uint32_t>(k)};
}

TEST_F(ZynTriggers, TraceOfALongRunStampsEveryFrameWithItsClock) {
  // A write event at iteration 70000 ends sampling 5 frames later, some
  // 210000 instructions and several run slices into the run; the trace then
  // holds the 32768 frames before, each stamped with its own instruction's
  // clock (add: since the run started, wrapping below 0xFFFF; clear: the
  // previous instruction's cost).
  Load(0x300, kStoreLoop);
  for (uint16_t tag : {uint16_t{0x80}, uint16_t{0}}) {
    SCOPED_TRACE(tag);
    ASSERT_EQ(ZynInit(h_), 0u);
    SetMode(5, tag);
    Set(Trig(3, kRamWindow, ZYN_ACCESS_WRITE, 70000, 0, ZYN_SIZE_WORD));
    ASSERT_EQ(ZynTrace(h_, 1), 0u);
    SetPc(0x300);
    ASSERT_EQ(ZynRun(h_), 0u);
    uint32_t status = 0;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (status == 0 && std::chrono::steady_clock::now() < until)
      ASSERT_EQ(ZynGetBreakStatus(h_, &status), 0u);
    ASSERT_EQ(status, static_cast<uint32_t>(ZYN_STATUS_TRACE_STOPPED));
    auto frames = Frames();
    ASSERT_EQ(ZynBreak(h_), 0u);
    ASSERT_EQ(frames.size(), 32768u);
    const uint64_t last = 1 + 3 * 70001;  // the add of iteration 70002
    for (size_t i = 0; i < frames.size(); ++i) {
      LoopInsn want = StoreLoopInsn(last - (frames.size() - 1 - i));
      uint64_t stamp = tag != 0 ? want.clock % 0xFFFF : (want.pc == kLoopAdd ? 3 : 1);
      const ZynTraceFrame& f = frames[i];
      ASSERT_EQ(f.fetch_address, want.pc) << i;
      ASSERT_EQ(f.time_stamp, stamp) << i;
      ASSERT_EQ(f.number, static_cast<int16_t>(i));
      if (want.pc == kLoopStw) {
        ASSERT_EQ(f.status, 0xA800) << i;
        ASSERT_EQ(f.access_data, want.k) << i;
      } else {
        ASSERT_EQ(f.status, 0x3800) << i;
      }
    }
  }
}

TEST_F(ZynTriggers, AnEventSetWhileSamplingEndsItAndTheFramesReadWhileTheTargetRuns) {
  // Sampling with no event set runs long enough to fill the trace memory
  // many times over; then an execution event is set while the target runs.
  // Sampling ends 10 frames after its next match, and the target runs on:
  // the frames read then, again later and after the stop are the same, and
  // follow the program across the change of event.
  Load(0x300, kStoreLoop);
  SetMode(10, 0);
  ASSERT_EQ(ZynTrace(h_, 1), 0u);
  SetPc(0x300);
  ASSERT_EQ(ZynRun(h_), 0u);
  auto run_past = [&](uint64_t instructions) {
    ZynRunInfo info{};
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    do {
      ASSERT_EQ(ZynInfo(h_, &info), 0u);
    } while (info.instructions < instructions && std::chrono::steady_clock::now() < until);
    ASSERT_GE(info.instructions, instructions);
  };
  run_past(300000);
  Set(Trig(1, kLoopStw, ZYN_ACCESS_EXEC));
  uint32_t status = 0;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (status == 0 && std::chrono::steady_clock::now() < until) ASSERT_EQ(ZynGetBreakStatus(h_, &status), 0u);
  ASSERT_EQ(status, static_cast<uint32_t>(ZYN_STATUS_TRACE_STOPPED));
  ASSERT_TRUE(Running());
  const auto frames = Frames();
  ASSERT_EQ(frames.size(), 32768u);
  EXPECT_EQ(frames[frames.size() - 11].fetch_address, kLoopStw);  // the match
  uint32_t k = 0;  // the trip of the newest st.w seen
  for (size_t i = 0; i < frames.size(); ++i) {
    const ZynTraceFrame& f = frames[i];
    if (i > 0) {
      const uint32_t previous = frames[i - 1].fetch_address;
      ASSERT_EQ(f.fetch_address, previous == kLoopBr ? kLoopAdd : previous == kLoopAdd ? kLoopStw : kLoopBr) << i;
    }
    ASSERT_EQ(f.time_stamp, f.fetch_address == kLoopAdd ? 3 : 1) << i;
    if (f.fetch_address != kLoopStw) {
      ASSERT_EQ(f.status, 0x3800) << i;
      continue;
    }
    ASSERT_EQ(f.status, 0xA800) << i;
    if (k != 0) {
      ASSERT_EQ(f.access_data, k + 1) << i;
    }
    k = f.access_data;
  }
  run_past(k + 200000);  // instructions run so far exceed three per trip
  auto same = [&](const std::vector<ZynTraceFrame>& again) {
    ASSERT_EQ(again.size(), frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
      ASSERT_EQ(std::memcmp(&again[i], &frames[i], sizeof frames[i]), 0) << i;
    }
  };
  same(Frames());
  ASSERT_EQ(ZynBreak(h_), 0u);
  same(Frames());
}

TEST_F(ZynTriggers, FramesKeepTheStampsOfTheTagModeTheyWereSampledIn) {
  SetMode(0x4000, 0x80);
  const auto added = TraceAccesses();
  SetMode(0x4000, 0);
  const auto cleared = TraceAccesses();
  ASSERT_EQ(added.size(), 6u);
  ASSERT_EQ(cleared.size(), 6u);
  // Sampled in add mode, the mode changed before the frames are read.
  SetMode(0x4000, 0x80);
  ASSERT_EQ(ZynTrace(h_, 1), 0u);
  EXPECT_EQ(RunToStop(kMov), static_cast<uint32_t>(ZYN_STOP_HALT));
  SetMode(0x4000, 0);
  // A second run in clear mode goes on in the same trace.
  EXPECT_EQ(RunToStop(kMov), static_cast<uint32_t>(ZYN_STOP_HALT));
  ASSERT_EQ(ZynTrace(h_, 0), 0u);
  const auto frames = Frames();
  ASSERT_EQ(frames.size(), 12u);
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(frames[i].time_stamp, added[i].time_stamp) << i;
  EXPECT_EQ(frames[6].time_stamp, 1);  // the HALT's clock before it
  for (size_t i = 7; i < 12; ++i) EXPECT_EQ(frames[i].time_stamp, cleared[i - 6].time_stamp) << i;
}

// kLongLoop at 0x400: mov 0,r10, then per trip k: add 1,r10 / st.w r10 /
// kLongLoads x ld.w / set1 3 (a byte read joining the fetch, then a write of
// its own) / cmp r11,r10 / bne (taken but on the last trip), then halt.
// Nearly two records per frame: the trace memory holds the fewest frames.
constexpr uint32_t kLongLoop = 0x400;
constexpr int kLongLoads = 24;

std::vector<uint16_t> LongLoop() {
  std::vector<uint16_t> code = {0x5200, 0x5241, 0x5760, 0xe001};
  for (int i = 0; i < kLongLoads; ++i) code.insert(code.end(), {0x6720, 0xe001});
  code.insert(code.end(), {0x1fc0, 0xe004, 0x51eb, 0xcdaa, 0x07e0, 0x0120});
  return code;
}

struct WantFrame {
  uint32_t fetch, data, access, value;
  uint16_t status;
  uint64_t clock;
};

// The frames of kLongLoop's trips first..last and its halt; from the mov
// when first is 1. clock: the clock before the next instruction.
void LongLoopFrames(uint32_t first, uint32_t last, uint64_t& clock, std::vector<WantFrame>& out) {
  const std::vector<uint16_t> code = LongLoop();
  uint32_t pc = kLongLoop;
  auto fetch = [&](uint16_t status, uint32_t access, uint32_t value, unsigned cost) {
    const size_t i = (pc - kLongLoop) / 2;
    out.push_back({pc, code[i] | uint32_t(code[i + 1]) << 16, access, value, status, clock});
    clock += cost;
  };
  if (first == 1) fetch(0x3800, 0, 0, 1);
  for (uint32_t k = first; k <= last; ++k) {
    pc = kLongLoop + 2;
    fetch(0x3800, 0, 0, 1), pc += 2;
    fetch(0xA800, kRamWindow, k, 1), pc += 4;
    for (int i = 0; i < kLongLoads; ++i) fetch(0xE800, kRamWindow, k, 1), pc += 4;
    fetch(0xD800, kRamWindow + 4, k == 1 ? 0 : 8, 4);
    out.push_back({pc, 0, kRamWindow + 4, 8, 0x9000, clock - 4}), pc += 4;
    fetch(0x3800, 0, 0, 1), pc += 2;
    fetch(0x3800, 0, 0, k == last ? 1 : 3), pc += 2;
  }
  fetch(0x3800, 0, 0, 1);
}

TEST_F(ZynTriggers, LongTracesHoldTheNewestFramesHoweverTheyAreRecorded) {
  // Two runs of kLongLoop, the first of 12000 trips (the records go round
  // their memory many times), the second of 1000 more after the frames were
  // read. With no event set the CPU records the run itself; an event that
  // never matches makes every access, or every fetch, come alone. Each way,
  // every tag mode, the trace holds the newest 32768 frames of the program.
  Load(kLongLoop, LongLoop());
  std::vector<WantFrame> want;
  uint64_t clock = 0;
  LongLoopFrames(1, 12000, clock, want);
  const size_t first_run = want.size();
  LongLoopFrames(12001, 13000, clock, want);
  struct Case {
    const char* name;
    int event;  // 0 none
    uint32_t address;
    uint16_t access;
  } cases[] = {
      {"recorded by the CPU", 0, 0, 0},
      {"accesses alone", 6, kRamWindow + 0x100, ZYN_ACCESS_WRITE},
      {"fetches alone", 1, 0x3FF00, ZYN_ACCESS_EXEC},
  };
  for (const Case& c : cases) {
    for (uint16_t tag : {uint16_t{0x80}, uint16_t{0}, uint16_t{0x83}}) {
      SCOPED_TRACE(std::string(c.name) + ", tag mode " + std::to_string(tag));
      ASSERT_EQ(ZynInit(h_), 0u);
      WriteWord(kRamWindow + 4, 0);
      SetMode(0x4000, tag);
      if (c.event != 0) Set(Trig(static_cast<uint16_t>(c.event), c.address, c.access));
      ASSERT_EQ(ZynTrace(h_, 1), 0u);
      ASSERT_EQ(ZynSetReg(h_, 11, 12000), 0u);
      EXPECT_EQ(RunToStop(kLongLoop), static_cast<uint32_t>(ZYN_STOP_HALT));
      auto check = [&](size_t end) {
        const auto frames = Frames();
        ASSERT_EQ(frames.size(), 32768u);
        const size_t first = end - frames.size();
        const unsigned shift = (tag & 0x7F) == 3 ? 3 : 0;
        for (size_t i = 0; i < frames.size(); ++i) {
          const WantFrame& w = want[first + i];
          const uint64_t before = first + i == 0 ? 0 : want[first + i - 1].clock;
          const uint64_t stamp = (tag & 0x80) ? (w.clock >> shift) % 0xFFFF : (w.clock - before) >> shift;
          const ZynTraceFrame& f = frames[i];
          ASSERT_EQ(f.fetch_address, w.fetch) << i;
          ASSERT_EQ(f.fetch_data, w.data) << i;
          ASSERT_EQ(f.access_address, w.access) << i;
          ASSERT_EQ(f.access_data, w.value) << i;
          ASSERT_EQ(f.status, w.status) << i;
          ASSERT_EQ(f.time_stamp, stamp) << i;
          ASSERT_EQ(f.number, static_cast<int16_t>(i));
        }
      };
      check(first_run);
      ASSERT_EQ(ZynSetReg(h_, 11, 13000), 0u);
      EXPECT_EQ(RunToStop(kLongLoop + 2), static_cast<uint32_t>(ZYN_STOP_HALT));
      ASSERT_EQ(ZynTrace(h_, 0), 0u);
      check(want.size());
      if (c.event != 0) {
        ASSERT_EQ(ZynRemoveTrigPoint(h_, static_cast<uint32_t>(c.event)), 0u);
      }
    }
  }
}

TEST_F(ZynTriggers, HardwareEventsStopAtTheSamePlaceWithTheTraceOnOrOff) {
  // The store of 100000 is instruction 300000 of the run, 4.6 slices in.
  Load(0x300, kStoreLoop);
  for (int traced : {0, 1}) {
    SCOPED_TRACE(traced);
    ASSERT_EQ(ZynInit(h_), 0u);
    Set(Trig(7, kRamWindow, ZYN_ACCESS_WRITE, 100000, 0, ZYN_SIZE_WORD));
    ASSERT_EQ(ZynTrace(h_, traced), 0u);
    EXPECT_EQ(RunToStop(0x300), static_cast<uint32_t>(ZYN_STOP_HW_EVENT));
    EXPECT_EQ(Reg(ZYN_REG_PC), kLoopBr);
    EXPECT_EQ(Reg(10), 100000u);
    ZynRunInfo info{};
    ASSERT_EQ(ZynInfo(h_, &info), 0u);
    EXPECT_EQ(info.instructions, 300000u);
    uint32_t half_clocks = 0;
    ASSERT_EQ(ZynGetTimer(h_, &half_clocks), 0u);
    EXPECT_EQ(half_clocks, StoreLoopInsn(300000).clock / 2);  // the clocks before the next
    ASSERT_EQ(ZynTrace(h_, 0), 0u);
    auto frames = Frames();
    if (traced) {
      ASSERT_EQ(frames.size(), 32768u);
      EXPECT_EQ(frames.back().fetch_address, kLoopStw);
      EXPECT_EQ(frames.back().access_data, 100000u);
    } else {
      EXPECT_TRUE(frames.empty());
    }
  }
}

TEST_F(ZynTriggers, TraceMemoryHoldsTheNewest32768Frames) {
  Load(0x300, kCountLoop);
  ASSERT_EQ(ZynTrace(h_, 1), 0u);
  SetPc(0x300);
  ASSERT_EQ(ZynRun(h_), 0u);
  ZynRunInfo info{};
  do {
    ASSERT_EQ(ZynInfo(h_, &info), 0u);
  } while (info.instructions < 80000);
  ASSERT_EQ(ZynBreak(h_), 0u);
  ASSERT_EQ(ZynTrace(h_, 0), 0u);
  ZynTracePos pos{32768 - 1, 0};
  ASSERT_EQ(ZynOpenTrace(h_, &pos), 0u);
  pos.frame = 32768;
  EXPECT_EQ(ZynOpenTrace(h_, &pos), static_cast<uint32_t>(ZYN_TRACE_BEYOND));
  auto frames = Frames();
  ASSERT_EQ(frames.size(), 32768u);
  for (size_t i = 0; i < frames.size(); ++i) {
    ASSERT_EQ(frames[i].number, static_cast<int16_t>(i));
    ASSERT_TRUE(frames[i].fetch_address == 0x302 || frames[i].fetch_address == 0x304) << i;
    if (i > 0) {
      ASSERT_NE(frames[i].fetch_address, frames[i - 1].fetch_address) << i;
    }
  }
  // The last frame is the newest: the instruction before the stop PC.
  uint32_t pc = Reg(ZYN_REG_PC);
  EXPECT_EQ(frames.back().fetch_address, pc == 0x302 ? 0x304u : 0x302u);
  // Switching the trace on again empties it.
  ASSERT_EQ(ZynTrace(h_, 1), 0u);
  ASSERT_EQ(ZynTrace(h_, 0), 0u);
  pos.frame = 0;
  EXPECT_EQ(ZynOpenTrace(h_, &pos), static_cast<uint32_t>(ZYN_TRACE_NO_DATA));
  ZynTraceFrame f;
  EXPECT_EQ(ZynReadTrace(h_, &f), static_cast<uint32_t>(ZYN_TRACE_NO_DATA));
}

}  // namespace
}  // namespace zyntest
