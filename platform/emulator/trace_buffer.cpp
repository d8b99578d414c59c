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
//
// Sampling itself only keeps records of eight bytes: a fetch (PC, first
// halfwords, cost in clocks), an access (address, value, kind) or a clock
// now and then, in a ring of its own that holds the records of more than
// 32768 frames. Records become frames when the trace is read (or its tag
// mode changes): only the frames that are read cost their stamps and joins.
// While nothing but a trace event can end sampling, the CPU writes the
// records itself; otherwise they come one by one, counted into frames as
// they come so that the delay can end.
#include <algorithm>

#include "emulator/target_state.h"

namespace zyn {
namespace {

// The dividers are powers of two: 1, 2, 4 ... 512, 1K, 4K, 16K, 64K, 256K.
constexpr uint8_t kDividerShifts[15] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 16, 18};

using v850sim::TraceRecord;

// The status bits of an access frame (without the fetch bit); kind as
// FetchRecord's `access`.
uint16_t AccessStatus(uint8_t kind) {
  uint16_t size = 0;
  switch (kind & 7) {
    case 1: size = ZYN_TF_SIZE_BYTE << ZYN_TF_SIZE_SHIFT; break;
    case 2: size = ZYN_TF_SIZE_HALF << ZYN_TF_SIZE_SHIFT; break;
    default: size = ZYN_TF_SIZE_WORD << ZYN_TF_SIZE_SHIFT; break;
  }
  return static_cast<uint16_t>(ZYN_TF_ACCESS | ((kind & v850sim::kAccessWrite) ? 0 : ZYN_TF_READ) | size);
}

constexpr uint16_t kFetchStatus = ZYN_TF_FETCH | (ZYN_TF_SIZE_NONE << ZYN_TF_SIZE_SHIFT);

// Only a fetch takes a joining access.
inline bool IsFetch(const TraceRecord& r) { return v850sim::RecordTag(r) < v850sim::kFirstAccessTag; }

// Records before the oldest one made into frames that tell the state it
// starts in: they reach back to a clock record, and so to the fetch an
// access belongs to.
constexpr size_t kContext = size_t{v850sim::kMaxInsnsBetweenClocks} * v850sim::kMaxRecordsPerInsn + 2;
// Frames are at least a third of the records (a record without a frame of
// its own is an access joining the fetch just before it, or a clock record
// before a fetch), so the newest kRecordSlots - kContext records always make
// a whole ring of frames.
constexpr size_t kRecordSlots = 3 * ZYN_TRACE_FRAMES + 2 * kContext;

}  // namespace

TraceBuffer::TraceBuffer() = default;

void TraceBuffer::SetMode(const ZynTraceMode& mode) {
  MakeFrames();  // the frames so far keep the stamps of the mode they were sampled in
  delay_ = mode.delay;
  shift_ = kDividerShifts[(mode.tag_mode & 0x7F) % 15];
  add_ = (mode.tag_mode & 0x80) != 0;
}

void TraceBuffer::Switch(bool on) {
  if (on) {
    write_ = 0;
    recorded_ = framed_ = 0;
    head_ = count_ = 0;
    stopped_ = false;
    delay_left_ = -1;
    frame_has_access_ = true;
    fetch_pc_ = 0;
    clock_base = 0;
    last_clock_ = 0;
    record_clock_ = {};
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

inline void TraceBuffer::AfterFrame() {
  if (delay_left_ > 0 && --delay_left_ == 0) stopped_ = true;
}

// ---- Recording ---------------------------------------------------------------

// The record memory is taken when the first record comes.
inline void TraceBuffer::Append(const TraceRecord& record) {
  if (__builtin_expect(records_.empty(), 0)) records_.resize(kRecordSlots + v850sim::kMaxRecordsPerInsn);
  records_[write_] = record;
  if (++write_ == kRecordSlots) write_ = 0;
  ++recorded_;
  opened_ = false;  // positions move
}

// A fetch heard of alone comes with its clock, not its cost: its record
// costs nothing and follows a clock record.
void TraceBuffer::RecordFetch(uint32_t pc, uint32_t fetch, uint64_t clock) {
  last_has_access_ = true;
  if (!Sampling()) return;
  Append(v850sim::ClockRecord(clock));
  Append({pc & v850sim::kRecordAddressMask, fetch});
  last_has_access_ = false;
  AfterFrame();
}

// The first access of an instruction joins its fetch's frame (even when
// sampling stopped right after that frame); every further one is a frame of
// its own.
// An access is at its fetch's clock.
void TraceBuffer::RecordAccess(uint32_t addr, uint32_t value, uint8_t kind) {
  const bool joins = !last_has_access_;
  if (!joins && !Sampling()) return;
  last_has_access_ = true;
  Append({(addr & v850sim::kRecordAddressMask) | uint32_t{v850sim::AccessTag(kind)} << v850sim::kRecordTagShift,
          value});
  if (!joins) AfterFrame();
}

void TraceBuffer::RecordFetches(const v850sim::FetchRecord* records, unsigned count) {
  for (unsigned i = 0; i < count; ++i) {
    const v850sim::FetchRecord& r = records[i];
    if (r.access == 0) RecordFetch(r.pc, r.fetch, clock_base + r.cycles);
    else RecordAccess(r.addr, r.fetch, r.access);
  }
}

// The CPU writes from write_ on, up to kMaxRecordsPerInsn records past the
// ring's end; those go round to its start when handed over.
v850sim::RecordWindow TraceBuffer::Window() const {
  TraceRecord* base = const_cast<TraceRecord*>(records_.data());
  return {base + write_, base + kRecordSlots + v850sim::kMaxRecordsPerInsn, clock_base};
}

void TraceBuffer::Published(size_t end) {
  if (end == write_) return;
  recorded_ += end - write_;
  if (end >= kRecordSlots) {
    std::copy(records_.begin() + kRecordSlots, records_.begin() + static_cast<ptrdiff_t>(end), records_.begin());
    end -= kRecordSlots;
  }
  write_ = end;
  last_has_access_ = !IsFetch(records_[(write_ + kRecordSlots - 1) % kRecordSlots]);
  opened_ = false;  // positions move
}

v850sim::RecordWindow TraceBuffer::OpenRecords() {
  if (records_.empty()) records_.resize(kRecordSlots + v850sim::kMaxRecordsPerInsn);
  return Window();
}

v850sim::RecordWindow TraceBuffer::MoreRecords(TraceRecord* up_to) {
  Published(static_cast<size_t>(up_to - records_.data()));
  return Window();
}

void TraceBuffer::CloseRecords(TraceRecord* up_to) { Published(static_cast<size_t>(up_to - records_.data())); }

// ---- Frames ------------------------------------------------------------------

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

}  // namespace

// Makes the records not yet made into frames into frames.
void TraceBuffer::MakeFrames() {
  if (framed_ == recorded_) return;
  if (frames_.empty()) frames_.resize(ZYN_TRACE_FRAMES);
  auto at = [this](uint64_t i) -> const TraceRecord& { return records_[i % kRecordSlots]; };
  uint64_t from = framed_;
  if (recorded_ - from > kRecordSlots - kContext) {
    // Some of them were written over: the newest alone fill the ring of
    // frames, starting from the state the records before them leave, read
    // from the last clock record before them on.
    from = recorded_ - (kRecordSlots - kContext);
    head_ = count_ = 0;
    uint64_t start = from - 1;
    while (start > 0 && from - start < kContext && v850sim::RecordTag(at(start)) != v850sim::kClockTag) --start;
    for (uint64_t i = start; i < from; ++i) {
      if (record_clock_.Read(at(i)) == 0) fetch_pc_ = at(i).word & v850sim::kRecordAddressMask;
    }
    last_clock_ = record_clock_.fetch;
    frame_has_access_ = !IsFetch(at(from - 1));
  }
  for (uint64_t i = from; i < recorded_; ++i) {
    const TraceRecord& r = at(i);
    const uint8_t kind = record_clock_.Read(r);
    if (kind == v850sim::kClockTag) continue;
    const uint64_t clock = record_clock_.fetch;
    const uint32_t word = r.word & v850sim::kRecordAddressMask;
    if (kind == 0) {
      fetch_pc_ = word;
      frames_[NextSlot(head_, count_)] = {word, r.data, 0, 0, StampAt(clock, last_clock_, add_, shift_), kFetchStatus};
      frame_has_access_ = false;
    } else if (!frame_has_access_) {
      frame_has_access_ = true;
      if (count_ == 0) continue;  // its fetch's frame was written over
      Frame& f = frames_[(head_ + count_ - 1) % ZYN_TRACE_FRAMES];
      f.access_address = word;
      f.access_data = r.data;
      f.status = static_cast<uint16_t>(AccessStatus(kind) | ZYN_TF_FETCH);
    } else {
      frames_[NextSlot(head_, count_)] = {fetch_pc_, 0, word, r.data, StampAt(clock, last_clock_, add_, shift_),
                                          AccessStatus(kind)};
    }
  }
  framed_ = recorded_;
}

uint32_t TraceBuffer::Count() {
  MakeFrames();
  return count_;
}

uint32_t TraceBuffer::Open(uint32_t position) {
  MakeFrames();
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
