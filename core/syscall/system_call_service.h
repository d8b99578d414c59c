// The target's system calls: a stub in the program stops at an entry
// address with a function code in R1 and an argument in R2; the service
// prints, reads keys and works on host files for it, then lets it run on.
#pragma once
#include "core/runtime/core_types.h"

// The address of the service's entry break, 0 while the service is off.
extern u32 SystemCallEntry;

// Called by run control when a go stops: services a call when the target
// stopped at the entry; 1 when it did and the run is to go on.
int SystemCallService();
// Moves the entry to address (the program loader's "kelvo_syscall", SYSC):
// the old entry's break goes unless a break point needs it, a break is set
// at the new one. 0 turns the service off.
void SetSystemCallEntry(u32 address);
