// TD: the trace page by page in the command area, in the data view or the
// instruction view, with jumps and ranges by the frames' shown numbers.
#pragma once
#include "core/runtime/core_types.h"

void SetTraceDisplayStart(u32 frame);

void CmdTraceDisplay();
