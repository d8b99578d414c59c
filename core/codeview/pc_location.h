// Bringing the PC into the code area after a stop: the row that already
#pragma once
#include "core/runtime/core_types.h"

void ShowPcLocation();
