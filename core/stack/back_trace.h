// K and the Back Trace and Stack windows' lines: the call chain as the
#pragma once
#include "core/runtime/core_types.h"

void CmdBackTrace();
