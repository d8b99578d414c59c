// "G": go from the PC (or a start address) in the background, or in the
#pragma once
#include "core/runtime/core_types.h"

void CmdGo();
