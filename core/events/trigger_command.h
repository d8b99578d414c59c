// TRG: the trace events that start the trace delay (at most five: two
#pragma once
#include "core/runtime/core_types.h"

void CmdTrigger();
