// The "?" and "VAL" commands: a C expression's type and value.
#pragma once
#include "core/runtime/core_types.h"

void CmdEvaluate();
