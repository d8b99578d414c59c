// What the History window asks of the trace display, on the front end's
// stack: the number of frames and the text of one frame or of the header.
#pragma once
#include "core/runtime/core_types.h"

// The 36-byte header the History window passes, its text buffer behind it.
struct TraceRequestHeader {
  u16 viewBits;         // +0 bit 0 instruction view; 0x80 no leading newline
  u16 pad2;
  i32 frameIndex;       // +4 in: relative to the first frame; out: the next
  u32 continuation;     // +8 in (low half) and out
  i32 frameRequest;     // +12 0 the column header, else one frame
  i32 nextInstruction;  // +16 in/out, relative
  i32 endIndex;         // +20 out (count request)
  i32 firstIndex;       // +24 out (count request)
  i32 frameCount;       // +28 out (count request): end - first
  i32 linesAdded;       // +32 out: the lines the frame gave
};
static_assert(sizeof(TraceRequestHeader) == 36);
constexpr u32 TraceRequestTextSize = 2048;
struct TraceTextRequest {
  TraceRequestHeader header;
  char text[TraceRequestTextSize];  // NUL-separated lines
};

// Stops a background trace, sets up the range and fills +20, +24, +28;
// answers end - first + 1, or 1 when nothing is stored.
i32 GetTraceFrameCount(TraceRequestHeader* header);
// One frame (or the column header) as NUL-separated lines; nothing while a
// message waits for the front end. An error inside ends the text.
void GetTraceFrameText(TraceTextRequest* request);

// Trace: whether the target or its trace is stopped; the trace display's
// start frame.
int IsTargetOrTraceStopped();
