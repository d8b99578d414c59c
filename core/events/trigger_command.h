// TRG: the trace events that start the trace delay (at most five: two
// execution events, two access events and one with a comparison or range).
#pragma once
#include "core/runtime/core_types.h"

void CmdTrigger();
