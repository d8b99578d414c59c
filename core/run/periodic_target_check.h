// The periodic check that catches a target that stops answering while run
// control polls it.
#pragma once
#include "core/runtime/core_types.h"

// Run control disarms the check before a run; the next check only arms it.
void DisarmPeriodicCheck();
u32 PeriodicCheckPeriod();
// One check: nothing before the period has passed since arming; re-armed
// without firing when more than the period + 2000 ms passed (the core was
// kept from polling). Otherwise it fires: outside the core it posts message
// 799 and aborts; inside it stops the target and posts 807 (stopped) or 808
// (still running; reset at the next poll). Returns 1 when it fired (the
// latch is cleared), else 0.
int RunPeriodicTargetCheck();

// Sets the period of the check (in milliseconds).
void SetPeriodicCheckPeriod(unsigned ms);
