// Paged listings: a newline that stops at each screenful for the pause
// prompt while paging is on; Ctrl+C or Esc stops a listing without pauses
// between any two lines.
#pragma once
#include "core/runtime/core_types.h"

// Lines printed since paging started; 0 paging off (no pauses, no count).
// A listing that wants pauses sets it to 1; under an output log it has no
// pauses but the lines are counted.
extern i16 PagingLineCount;
// Set when the user declined to continue.
extern i16 PagingStopFlag;

// 1 when the listing is to stop, else a newline was printed.
int NewLinePaged();
