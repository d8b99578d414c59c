// The trace-text sink: console output captured as NUL-separated lines for
// the History window, and the test behind the window's trace toggle.
#pragma once
#include "core/runtime/core_types.h"

// Points the sink at buffer (size bytes) with no lines and routes console
// output to it; EndTraceText terminates the text, restores the output and
// returns the number of lines.
void BeginTraceText(char* buffer, u32 size);
u32 EndTraceText();
// The capture hook: TAB to blanks up to the next multiple of 8 columns; LF
// or CR end a non-empty line with a NUL; the highlight marks 0xFE and 0xFF
// are dropped; other characters are stored. A full buffer drops the rest
// of the text.
void TraceTextSink(u8 c);
// Lines and columns written so far.
u32 TraceTextLines();
u32 TraceTextColumn();
