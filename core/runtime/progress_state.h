// The progress protocol of loads and memory transfers.
#pragma once
#include "core/runtime/core_types.h"

// 1 when the front end wants a progress display, 2 while it is open.
extern u16 ProgressState;
extern u32 ProgressDone;
extern u32 ProgressTotal;
// Set by ESC in the progress display: the transfer block calls are skipped.
extern u16 ProgressCancelled;
