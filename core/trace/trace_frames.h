// The emulator's trace frames as the trace display reads them: a cache of
// 400 frames around the one asked for, and the range of frames stored.
#pragma once
#include "core/runtime/core_types.h"
#include "platform/emulator/zyn4w32.h"

// One frame as ZynReadTrace fills it (40 bytes, little-endian).
using TraceFrameRecord = ZynTraceFrame;

constexpr u32 TraceCacheFrames = 400;
constexpr u16 TraceFrameUnreadable = 0xFFFF;
// Frame numbers of the trace memory wrap at this count.
constexpr u32 TraceFrameModulo = 0x8000;

// Frame n (emulator numbering) into *out: 0, or 0xFFFF for a frame that
// cannot be read (then out->status is 0).
u32 ReadTraceFrame(u32 frame, TraceFrameRecord* out);
// The cache refills at its next read (a new trace may stand).
void InvalidateTraceCache();
// The number of the last stored frame, or 0xFFFF when not even frame 0
// can be opened.
u32 FindLastTraceFrame();
// The first (0) and last stored frame; false when nothing is stored. The
// read position is back at frame 0 afterwards.
bool GetTraceRange(u32* first, u32* last);
