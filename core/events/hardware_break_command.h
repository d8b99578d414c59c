// BH: the hardware break events (at most four data-access breaks).
#pragma once
#include "core/runtime/core_types.h"

void CmdHardwareBreak();
