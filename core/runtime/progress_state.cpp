// The progress protocol of loads and memory transfers.
#include "core/runtime/progress_state.h"

u16 ProgressState = 0;
u32 ProgressDone = 0;
u32 ProgressTotal = 0;
u16 ProgressCancelled = 0;
