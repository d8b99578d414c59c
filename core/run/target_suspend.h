// Stopping a background run for a memory access and running it on. Both do
#pragma once
#include "core/runtime/core_types.h"

void SuspendTarget();
void ResumeTarget();
