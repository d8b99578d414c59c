// A go that runs in the background: polled from the key wait, the macro
// runner and the go command, and finished once its stop was seen.
#pragma once
#include "core/runtime/core_types.h"

// Finishes the stop of a background run once the command loop is back.
void FinishTargetStop();
