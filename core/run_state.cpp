#include "core/run_state.h"

u32 TargetRunState = RunStopped;
u32 ClockTotal = 0;
