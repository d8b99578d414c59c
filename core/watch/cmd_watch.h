// "W": a watch entry from the command line (a memory range, or "?" and a
// C expression).
#pragma once
#include "core/runtime/core_types.h"

void CmdWatch();
