// "INS": inspects a C expression (optionally in the scope of an address
// after ',') in an Inspect window.
#pragma once
#include "core/runtime/core_types.h"

void CmdInspect();
