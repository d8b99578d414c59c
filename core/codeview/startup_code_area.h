// The code area as start-up leaves it: disassembly mode, drawn from the PC.
#pragma once
#include "core/runtime/core_types.h"

void DrawInitialCodeArea();
