// The trace frame cache and the search for the last stored frame.
#include "core/trace/trace_frames.h"

#include "core/target/emulator_error.h"
#include "core/target/emulator_interface.h"

namespace {
// One block of 400 frames, the emulator number of its first entry and
// whether it holds what the emulator has.
TraceFrameRecord Cache[TraceCacheFrames];
u32 CacheBase = 0;
bool CacheValid = false;

void MarkUnreadableFrom(u32 k) {
  for (; k < TraceCacheFrames; ++k) {
    Cache[k] = TraceFrameRecord{};
    Cache[k].status = TraceFrameUnreadable;
  }
}

void FillCache() {
  CacheValid = true;
  if (OpenTraceAt(CacheBase) != 0) {
    MarkUnreadableFrom(0);
    return;
  }
  for (u32 k = 0; k < TraceCacheFrames; ++k) {
    // Other errors than the end of the data are reported by the wrapper.
    if (EmuReadTrace(&Cache[k]) != 0) {
      MarkUnreadableFrom(k);
      return;
    }
  }
}
}  // namespace

u32 ReadTraceFrame(u32 frame, TraceFrameRecord* out) {
  if (frame < CacheBase || frame >= CacheBase + TraceCacheFrames) {
    CacheBase = frame < TraceCacheFrames / 2 ? 0 : frame - TraceCacheFrames / 2;
    CacheValid = false;
  }
  if (!CacheValid) FillCache();
  *out = Cache[frame - CacheBase];
  if (out->status != TraceFrameUnreadable) return 0;
  out->status = 0;
  return TraceFrameUnreadable;
}

void InvalidateTraceCache() { CacheValid = false; }

u32 FindLastTraceFrame() {
  if (OpenTraceAt(0) != 0) return 0xFFFF;
  u32 low = 0, high = TraceFrameModulo - 1;
  while (low < high) {
    const u32 middle = (low + high + 1) / 2;
    if (OpenTraceAt(middle) == 0)
      low = middle;
    else
      high = middle - 1;
  }
  return low;
}

bool GetTraceRange(u32* first, u32* last) {
  *first = 0;
  *last = 0;
  bool stored = false;
  if (OpenTraceAt(0) == 0) {
    const u32 found = FindLastTraceFrame();
    // A failed search stores nothing rather than a range of 65536 frames.
    if (found != 0xFFFF) {
      *last = found;
      stored = true;
    }
  }
  OpenTraceAt(0);
  return stored;
}
