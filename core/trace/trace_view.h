// The trace display's state and its frame formatter, shared by TD and the
// History window's requests.
#pragma once
#include "core/runtime/core_types.h"

struct TraceViewState {
  i32 firstIndex;        // display indexes first..end-1 are sampled
  i32 endIndex;
  i32 currentIndex;      // the next frame to print
  i32 nextInstruction;   // the frame whose instruction line is due
  u16 view;              // 0 raw data, 1 instruction view
  u16 viewBits;          // the History window's bits (0x80: no leading newline)
  u16 addedLines;        // symbol and source lines the last frame added
  u16 continuation;      // 2 while a frame still owes its access line
  i32 lastNumber;        // the shown number (+24) of the last frame read
};
extern TraceViewState TraceView;
// 1 while frames follow the current one (the code area's scrolling).
extern u16 TraceMoreFlag;
// The start frame given to TD or by the history offset dialog.
extern u32 TraceOffset;

// Status classes of a frame's status word.
enum : u16 {
  TraceClassUnreadable = 0x01,
  TraceClassFetch = 0x02,
  TraceClassRead = 0x04,
  TraceClassWrite = 0x08,
};
u16 DecodeTraceStatus(u16 status);

// Reads the stored range into TraceView (current and next instruction at
// the first frame); 0 and "Not sampled" when nothing is stored, else 1 and
// the range printed (inside the core, to the command area).
int SetupTraceRange();
// The column header: for the command area with its leading newline and a
// line of dashes, for the History window (history) without them.
void ShowTraceHeader(bool history);
// Prints the current frame in the view and advances: 0, or 1 when the
// index lies outside the range (nothing printed).
int ShowTraceFrame(int view);
// The display index of the frame shown with number.
i32 ConvertTraceFrameNumber(i32 number);
// Prints one more frame in the current view and updates TraceMoreFlag.
void ShowNextTraceFrame();
// True while a capture sink takes the formatter's text (History window).
bool TraceTextCaptured();
// The state at the core's start.
void ResetTraceView();
