/*
 * Holds the clock total that run control adds to, starting at zero.
 */
#include "core/run_state.h"

u32 ClockTotal = 0;
