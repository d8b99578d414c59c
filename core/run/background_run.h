// A go that runs in the background: polled from the key wait, the macro
// runner and the go command, and finished once its stop was seen.
#pragma once
#include "core/runtime/core_types.h"

// Finishes a background run whose stop was seen: the break point's evaluation
// and the stop display.
void FinishTargetStop();
