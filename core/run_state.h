// Whether the target runs, and the stop and restart around a memory access
// to a running target.
#pragma once
#include "core/core_types.h"

// 0 stopped; 1 running; 2 stop seen, not yet reported; 4 suspended for a
// memory access; 8 resuming. Bit 0 set: the target runs.
extern u32 TargetRunState;
enum : u32 { RunStopped = 0, RunRunning = 1, RunStopSeen = 2, RunSuspended = 4, RunResuming = 8 };
// The clock counts of the earlier runs that a go adds up (G with ",/C").
extern u32 ClockTotal;

inline bool TargetRunning() { return (TargetRunState & 1) != 0; }

// Only in state 1: stops the target for a memory access (state 4).
void SuspendTarget();
// Only in state 4: runs the target on (state 1).
void ResumeTarget();
