// The trace memory: a ring of up to 32768 frames.
//
// While sampling, every executed instruction gives a frame with its fetch
// (status bit 11); the instruction's first data access is recorded in the
// same frame (bit 15, bit 14 for a read, size in bits 13-12), every further
// access of the same instruction in a frame of its own without the fetch bit.
// When the ring is full the oldest frame is dropped. Frames are read back by
// position, 0 = the oldest; a frame's number (+24) is its position.
//
// Time stamps count CPU clocks divided by the tag-counter divider (mode index
// 0..14: 1, 2, 4 ... 512, 1K, 4K, 16K, 64K, 256K). In clear mode a stamp is
// the time since the previous frame, in add mode the time since sampling
// started; both wrap below 0xFFFF (0xFFFF means "no stamp").
//
// A trace event (trigger ids 1-5) starts the delay: `delay` further frames
// are recorded, then sampling stops until the trace is switched on again.
#include "emulator/target_state.h"

namespace zyn {
namespace {

// The dividers are powers of two: 1, 2, 4 ... 512, 1K, 4K, 16K, 64K, 256K.
constexpr uint8_t kDividerShifts[15] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 16, 18};

uint16_t SizeBits(unsigned size) {
  switch (size) {
    case 1: return ZYN_TF_SIZE_BYTE << ZYN_TF_SIZE_SHIFT;
    case 2: return ZYN_TF_SIZE_HALF << ZYN_TF_SIZE_SHIFT;
    default: return ZYN_TF_SIZE_WORD << ZYN_TF_SIZE_SHIFT;
  }
}

}  // namespace

TraceBuffer::TraceBuffer() = default;

void TraceBuffer::SetMode(const ZynTraceMode& mode) {
  delay_ = mode.delay;
  shift_ = kDividerShifts[(mode.tag_mode & 0x7F) % 15];
  add_ = (mode.tag_mode & 0x80) != 0;
}

void TraceBuffer::Switch(bool on) {
  if (on) {
    head_ = count_ = 0;
    stopped_ = false;
    delay_left_ = -1;
    last_has_access_ = true;
    clock_base = 0;
    last_clock_ = 0;
    opened_ = false;
  }
  on_ = on;
  last_has_access_ = true;
}

void TraceBuffer::Trigger() {
  if (Sampling() && delay_left_ < 0) {
    delay_left_ = delay_;
    if (delay_left_ == 0) stopped_ = true;
  }
}

namespace {

// The stamp of a frame at clock; last_clock is the previous frame's clock.
inline uint16_t StampAt(uint64_t clock, uint64_t& last_clock, bool add, unsigned shift) {
  uint64_t ticks = (add ? clock : clock - last_clock) >> shift;
  last_clock = clock;
  return static_cast<uint16_t>(add ? ticks % 0xFFFF : (ticks > 0xFFFE ? 0xFFFE : ticks));
}

// The ring slot of a new frame; when the ring is full the oldest frame goes.
inline uint32_t NextSlot(uint32_t& head, uint32_t& count) {
  if (count < ZYN_TRACE_FRAMES) return (head + count++) % ZYN_TRACE_FRAMES;
  uint32_t index = head;
  head = (head + 1) % ZYN_TRACE_FRAMES;
  return index;
}

constexpr uint16_t kFetchStatus = ZYN_TF_FETCH | (ZYN_TF_SIZE_NONE << ZYN_TF_SIZE_SHIFT);

}  // namespace

// Push, Stamp and AfterFrame run for every frame and are used only here:
// inline, so that recording a frame costs no further calls.
inline uint16_t TraceBuffer::Stamp(uint64_t clock) { return StampAt(clock, last_clock_, add_, shift_); }

// The trace memory is taken when the first frame comes.
inline void TraceBuffer::TakeMemory() {
  if (__builtin_expect(frames_.empty(), 0)) frames_.resize(ZYN_TRACE_FRAMES);
}

inline TraceBuffer::Frame& TraceBuffer::Push() {
  TakeMemory();
  opened_ = false;  // positions move
  return frames_[NextSlot(head_, count_)];
}

inline void TraceBuffer::AfterFrame() {
  if (delay_left_ > 0 && --delay_left_ == 0) stopped_ = true;
}

void TraceBuffer::RecordFetch(uint32_t pc, uint32_t fetch, uint64_t clock) {
  last_has_access_ = true;
  if (!Sampling()) return;
  Frame& f = Push();
  f = {pc, fetch, 0, 0, Stamp(clock), kFetchStatus};
  last_has_access_ = false;
  AfterFrame();
}

// RecordFetch and RecordAccess for each record in turn, with the ring's
// state in locals (the frame stores could otherwise overwrite it, as far as
// the compiler knows). An access record belongs to the newest fetch.
void TraceBuffer::RecordFetches(const v850sim::FetchRecord* records, unsigned count) {
  if (!Sampling() && last_has_access_) {
    // Nothing to record, and no fetch frame waits for its access.
    for (unsigned i = 0; i < count; ++i)
      if (records[i].access == 0) fetch_pc_ = records[i].pc;
    return;
  }
  TakeMemory();
  Frame* const frames = frames_.data();
  uint32_t head = head_, stored = count_;
  uint64_t last_clock = last_clock_;
  int32_t delay_left = delay_left_;
  bool sampling = Sampling();
  bool has_access = last_has_access_;
  uint32_t fetch_pc = fetch_pc_;
  bool moved = false, stopped_now = false;
  for (unsigned i = 0; i < count; ++i) {
    const v850sim::FetchRecord& r = records[i];
    if (r.access == 0) {
      fetch_pc = r.pc;
      has_access = true;
      if (!sampling) continue;
      uint16_t stamp = StampAt(clock_base + r.cycles, last_clock, add_, shift_);
      frames[NextSlot(head, stored)] = {r.pc, r.fetch, 0, 0, stamp, kFetchStatus};
      moved = true;
      has_access = false;
    } else {
      const bool write = (r.access & v850sim::kAccessWrite) != 0;
      const uint16_t status =
          static_cast<uint16_t>(ZYN_TF_ACCESS | (write ? 0 : ZYN_TF_READ) | SizeBits(r.access & 7));
      if (!has_access && stored != 0) {
        // The first access of the instruction joins its fetch frame (even
        // when sampling stopped right after that frame).
        Frame& f = frames[(head + stored - 1) % ZYN_TRACE_FRAMES];
        f.access_address = r.addr;
        f.access_data = r.fetch;
        f.status = static_cast<uint16_t>(status | ZYN_TF_FETCH);
        has_access = true;
        continue;
      }
      if (!sampling) continue;
      uint16_t stamp = StampAt(clock_base + r.cycles, last_clock, add_, shift_);
      frames[NextSlot(head, stored)] = {fetch_pc, 0, r.addr, r.fetch, stamp, status};
      moved = true;
    }
    if (delay_left > 0 && --delay_left == 0) sampling = false, stopped_now = true;
  }
  if (stopped_now) stopped_ = true;
  head_ = head;
  count_ = stored;
  last_clock_ = last_clock;
  delay_left_ = delay_left;
  fetch_pc_ = fetch_pc;
  if (moved) opened_ = false;
  last_has_access_ = has_access;
}

void TraceBuffer::RecordAccess(uint32_t pc, uint32_t addr, uint32_t value, unsigned size,
                               bool write, uint64_t clock) {
  uint16_t status = static_cast<uint16_t>(ZYN_TF_ACCESS | (write ? 0 : ZYN_TF_READ) | SizeBits(size));
  if (!last_has_access_ && count_ != 0) {
    // The first access of the instruction joins its fetch frame (even when
    // sampling stopped right after that frame).
    Frame& f = frames_[(head_ + count_ - 1) % ZYN_TRACE_FRAMES];
    f.access_address = addr;
    f.access_data = value;
    f.status = static_cast<uint16_t>(status | ZYN_TF_FETCH);
    last_has_access_ = true;
    return;
  }
  if (!Sampling()) return;
  Frame& f = Push();
  f = {pc, 0, addr, value, Stamp(clock), status};
  AfterFrame();
}

uint32_t TraceBuffer::Open(uint32_t position) {
  if (count_ == 0) return ZYN_TRACE_NO_DATA;
  if (position >= count_) return ZYN_TRACE_BEYOND;
  read_pos_ = position;
  opened_ = true;
  return ZYN_OK;
}

uint32_t TraceBuffer::Read(ZynTraceFrame* out) {
  if (!opened_ || read_pos_ >= count_) return ZYN_TRACE_NO_DATA;
  const Frame& f = frames_[(head_ + read_pos_) % ZYN_TRACE_FRAMES];
  *out = ZynTraceFrame{};
  out->fetch_address = f.fetch_address;
  out->fetch_data = f.fetch_data;
  out->access_address = f.access_address;
  out->access_data = f.access_data;
  out->time_stamp = f.time_stamp;
  out->status = f.status;
  out->number = static_cast<int16_t>(read_pos_);
  ++read_pos_;
  return ZYN_OK;
}

}  // namespace zyn
