// TD: the trace page by page in the command area, in the data view or the
#pragma once
#include "core/runtime/core_types.h"

void SetTraceDisplayStart(u32 frame);

void CmdTraceDisplay();
