// Whether the target runs, and the stop and restart around a memory access
// to a running target.
#pragma once
#include "core/runtime/core_types.h"
#include "core/target/target_run_state.h"

enum : u16 { RunStopped = 0, RunRunning = 1, RunStopSeen = 2, RunSuspended = 4, RunResuming = 8 };
inline bool TargetRunning() { return (TargetRunState & 1) != 0; }

// The clock counts of the earlier runs that a go adds up (G with ",/C").
extern u32 ClockTotal;

// Only in state 1: stops the target for a memory access (state 4).
void SuspendTarget();
// Only in state 4: runs the target on (state 1).
void ResumeTarget();
