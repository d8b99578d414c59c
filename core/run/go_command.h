// "G": go from the PC (or a start address) in the background, or in the
// foreground up to a stop address; the Go and Return keys.
#pragma once
#include "core/runtime/core_types.h"

void CmdGo();
