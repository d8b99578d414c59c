// Stopping a background run for a memory access and running it on. Both do
// nothing unless the target runs in the background (state 1) or was
// suspended (state 4), so callers make the same calls whether it runs or
// not.
#pragma once
#include "core/runtime/core_types.h"

void SuspendTarget();
void ResumeTarget();
