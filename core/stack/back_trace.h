// K and the Back Trace and Stack windows' lines: the call chain as the
// walker finds it, each frame's function with its offset and address.
#pragma once
#include "core/runtime/core_types.h"

void CmdBackTrace();
// The frame of back-trace line n: its PC (a caller's return address) and
// its base; false past the end.
bool GetBacktraceFrame(int n, u32* pc, u32* frameBase);
