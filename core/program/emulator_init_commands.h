// INIT and RESET: the emulator initialised again, the target reset.
#pragma once
#include "core/runtime/core_types.h"

void CmdReset();
void CmdInit();
