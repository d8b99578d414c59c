// "H": one or two values in every radix, as characters and as IEEE floats.
#pragma once
#include "core/runtime/core_types.h"

void CmdCalculate();
