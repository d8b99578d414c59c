// What run control and the go command need of the target's system-call
// service: its entry break address and the service of a stop there.
#pragma once
#include "core/runtime/core_types.h"

// The address of the service's entry break, 0 while the service is off.
extern u32 SystemCallEntry;
// Called at a stop of a go: services a system call when the target stopped
// at the entry; 1 when it did (the target is to run on).
int ServiceSystemCallStop();
