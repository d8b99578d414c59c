// Paged listings: a newline that stops at each screenful for the pause
// prompt.
#pragma once
#include "core/core_types.h"

// Lines printed since paging started; 0 paging off.
extern i16 PagingLineCount;
// Set when the user declined to continue.
extern i16 PagingStopFlag;

// 1 when the listing is to stop, else a newline was printed.
int NewLinePaged();
