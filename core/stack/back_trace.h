// K and the Back Trace and Stack windows' lines: the call chain as the
// walker finds it, each frame's function with its offset and address.
#pragma once
#include "core/runtime/core_types.h"

void CmdBackTrace();
