// "INS": inspects a C expression (optionally in the scope of an address
#pragma once
#include "core/runtime/core_types.h"

void CmdInspect();
