// The paged newline of the console's listings: a listing that turned paging
// on pauses after each screenful and may be stopped there; any listing may
// be stopped with Ctrl+C or Esc.
#pragma once
#include "core/core_types.h"

// Lines printed since paging started; 0 = paging off (no pauses, no count).
extern i16 PagingLineCount;
// Set when the user declined to continue at a pause.
extern i16 PagingStopFlag;

// A newline of a listing; 1 when the listing is to stop.
int NewLinePaged();
