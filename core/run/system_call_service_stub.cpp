// Stand-in for the system-call service until it is built: the service is
// off, so no stop is ever serviced.
#include "core/run/system_call_service.h"

u32 SystemCallEntry = 0;

int ServiceSystemCallStop() { return 0; }
