// Checks whether the user asked a busy command to stop.
#pragma once
#include "core/runtime/core_types.h"

// A stop requested by other means than a key (cleared when taken).
extern u16 UserBreakPending;
// The character of a waiting key, or 0 (yields at most every 100 ms).
u8 PollKey();
// 1 when the next polled key is Ctrl+C or Esc, or a stop is pending.
int CheckUserBreak();
