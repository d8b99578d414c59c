// The trace mode: the frames recorded after a trace event (delay) and the
// time-stamp counter's divider with its add or clear counting.
#pragma once
#include "core/runtime/core_types.h"

extern u16 TraceDelayCount;  // 0x4000 after initialisation, at most 0x7FFF
extern u16 TraceTagMode;     // index into the divider names, 0 to 14
extern u16 TraceAddClear;    // 0x80 add, 0 clear
constexpr u16 TraceDelayLimit = 0x7FFF;
constexpr u16 TraceAddFlag = 0x80;
constexpr int TraceDividerCount = 15;

// "1", "2", "4" ... "64K", "256K"; "" outside the table.
const char* TraceDividerName(u16 mode);
// Sends the trace mode record of the current settings.
void EmuSetTraceMode();
// The settings for the trace-mode dialog.
void GetTraceMode(u16* delay, u16* mode, u16* addClear);
// The settings at the core's start.
void ResetTraceMode();

void CmdTraceMode();
