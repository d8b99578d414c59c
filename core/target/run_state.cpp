// Whether the target runs, and the stop and restart around a memory access to a running target.
#include "core/target/run_state.h"

u32 ClockTotal = 0;
