// ESC, TG and TS: stop a background run, start and stop its trace. Each
// does nothing unless the target runs in the background.
#pragma once
#include "core/runtime/core_types.h"

void CmdTraceStop();
void CmdTraceGo();
void CmdEscape();
